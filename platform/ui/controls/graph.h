// XY graph: plots of point arrays, points, arcs and rectangles, each with its styles; axes fixed or
// scaled to the plots; cursors the program places. Every plot is recorded as the program drew it.
#pragma once

#include <list>
#include <map>
#include <span>
#include <vector>

#include "platform/ui/controls/control.h"
#include "platform/ui/controls/plotlook.h"

class QCustomPlot;
class QCPAbstractPlottable;
class QCPAbstractItem;

namespace plat::detail {

class GraphControl : public Control {
  public:
    ~GraphControl() override;
    const char* KindName() const override { return "graph"; }
    bool Read(DefReader& r) override;
    void Create(QWidget* parent) override;
    void Refresh() override;

    int SetAttr(int attr, const std::string& v) override;
    int GetAttr(int attr, std::string& v) const override;

    int AddPlot(PlotRecord rec);
    int DeletePlot(int handle);
    int AppendToPlot(int handle, std::span<const double> x, std::span<const double> y);
    std::vector<PlotRecord> Plots() const { return {plots_.begin(), plots_.end()}; }
    int SetAxis(int axis, int mode, double min, double max);
    int GetAxis(int axis, int* mode, double* min, double* max) const;
    int SetCursor(int cursor, double x, double y);
    int GetCursor(int cursor, double* x, double* y) const;
    int SetCursorAttr(int cursor, int attr, int value);
    int GetCursorAttr(int cursor, int attr, int& value) const;

  private:
    struct Cursor {
        double x = 0, y = 0;
        bool placed = false;
        int color = 0xC00000;
        int pointStyle = VAL_EMPTY_CIRCLE;
        int crossHair = VAL_LONG_CROSS;
        QCPAbstractItem* vertical = nullptr;
        QCPAbstractItem* horizontal = nullptr;
        QCPAbstractPlottable* point = nullptr;
    };
    struct Drawn {
        std::vector<QCPAbstractPlottable*> plottables;
        std::vector<QCPAbstractItem*> items;
        bool curveSorted = true;  // the x of a line still drawn as one curve never went back
    };
    QCustomPlot* Plot() const;
    void Draw(const PlotRecord& rec);
    void DrawCursor(Cursor& c);
    void MoveCursor(Cursor& c);
    void Rescale();
    void Extend(const PlotRecord& rec);
    void ReplotSoon();
    void ReplotCursorsSoon();

    AxisState axes_[2];
    int cursorCount_ = 0;
    int cursorColor_ = 0xC00000;
    bool squarePlotArea_ = false;  // the axis rect is kept as tall as it is wide
    // A record stays where it is while it lives: the pieces of a line the program extends draw
    // from its arrays, which hold each point once.
    std::list<PlotRecord> plots_;
    std::map<int, Drawn> drawn_;
    std::vector<Cursor> cursors_;
    int nextPlot_ = 1;
    QPointer<LateReplot> late_;
    // bounds of all plots, for autoscaled axes
    bool haveBounds_ = false;
    double lo_[2] = {0, 0}, hi_[2] = {0, 0};
};

}  // namespace plat::detail
