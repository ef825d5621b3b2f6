// What graphs and strip charts share: the plot widget's look, the styles the programs pass, and an
// axis as the panel file gives it.
#pragma once

#include <qcustomplot.h>

#include <QPointer>
#include <QTimer>
#include <string>

#include "platform/ui/panelfile.h"

namespace plat::detail {

struct AxisState {
    std::string label;
    int mode = 0;  // VAL_MANUAL or VAL_AUTOSCALE
    double min = 0, max = 100;
};

// Reads an axis object {"label", "min", "max", "auto"} (absent: the defaults given in `axis`).
bool ReadAxis(DefReader& r, const char* key, AxisState& axis, bool rangeKeys);
void StylePlot(QCustomPlot* plot);
void ApplyAxis(QCPAxis* axis, const AxisState& state);
// The axis's title; a y axis's title of a single letter stands upright beside the axis.
void SetAxisTitle(QCPAxis* axis, const std::string& title);
QCPScatterStyle ScatterFor(int pointStyle, const QColor& color);
QPen PenFor(int plotStyle, int lineStyle, const QColor& color);
bool ValidPointStyle(int style);

// A plot is not drawn anew at each change: the requests are gathered and carried out a few
// milliseconds after the first, at the next processing of events. In a live loop that is while the
// program waits for the sensor's next reply, not between a reply and the next request, where the
// drawing would hold up the line. A plot painted before then (shown, exposed, grabbed) is drawn
// anew first, so what is painted is always current; a plot not on screen waits until it is.
class LateReplot : public QObject {
  public:
    // cursorLayer: a buffered layer that can be drawn anew on its own (nullptr: none)
    LateReplot(QCustomPlot* plot, QCPLayer* cursorLayer);
    ~LateReplot() override;
    void Request();           // everything
    void RequestUnhurried();  // everything, but a line that grows by the frame may wait longer
    void RequestCursors();    // only what lies on the cursor layer changed
    void Now();               // carries out what is pending (on a plot on screen)
    void Cancel();            // the plot was just drawn anew by other means
    static void NowForAll();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    enum class Pending { None, Cursors, All };
    void Schedule(Pending p, int delayMs);
    void Run(bool insidePaint);

    QCustomPlot* plot_;
    QCPLayer* layer_;
    QTimer timer_;
    Pending pending_ = Pending::None;
};

}  // namespace plat::detail
