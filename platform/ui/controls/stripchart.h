// Strip chart: several traces that scroll; values come interleaved (one for each trace in turn) and
// each trace shows, and keeps, its last points-per-screen values. The x axis numbers the values
// received since the chart was cleared, or, for a chart that is given its whole screen at every
// plot (panel file "xNumbers": "screen"), the places on the screen from 0 on the left.
#pragma once

#include <deque>
#include <span>
#include <vector>

#include "platform/ui/controls/control.h"
#include "platform/ui/controls/plotlook.h"

class QCustomPlot;

namespace plat::detail {

class StripChartControl : public Control {
  public:
    const char* KindName() const override { return "stripchart"; }
    bool Read(DefReader& r) override;
    void Create(QWidget* parent) override;
    void Refresh() override;

    int SetAttr(int attr, int v) override;
    int GetAttr(int attr, int& v) const override;
    int SetAttr(int attr, const std::string& v) override;
    int GetAttr(int attr, std::string& v) const override;

    void Append(std::span<const double> values, int start, int skip);
    void Clear();
    std::vector<std::vector<double>> History() const;
    long long Count() const;
    int SetTraceAttr(int trace, int attr, const std::string& value);
    int GetTraceAttr(int trace, int attr, std::string& value) const;
    int SetAxis(int axis, int mode, double min, double max);
    int GetAxis(int axis, int* mode, double* min, double* max) const;

  private:
    struct Trace {
        std::string label;
        int color = 0;
        std::deque<double> values;
        long long count = 0;  // values received since the last clear
    };
    QCustomPlot* Plot() const;
    void Redraw();
    void ShowLegend();
    std::vector<Trace> traces_;
    int pointsPerScreen_ = 100;
    bool screenPlaces_ = false;  // x numbers the places on the screen, not the values received
    std::size_t next_ = 0;       // the trace the next value goes to
    AxisState yAxis_, xAxis_;
    QPointer<LateReplot> late_;
};

}  // namespace plat::detail
