/*
 * Implements the strip chart control. Read parses the panel definition into traces, points per
 * screen, x numbering and the two axes, and Create builds a QCustomPlot with one graph per trace.
 * Append deals interleaved values to the traces in turn and trims each trace's deque to
 * pointsPerScreen_. Redraw then rebuilds every graph's data and both ranges, and asks late_ for a
 * deferred replot, which Refresh can force at once. The plat functions look the control up by
 * panel and control and pass the call on; the axis functions try a graph first and turn to a strip
 * chart only when that lookup reports the wrong kind.
 */
#include "platform/ui/controls/stripchart.h"

#include "platform/ui/controls/graph.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace plat::detail {

namespace {
// Trace i takes entry i % 6 as its default, so trace 6 reuses the first colour.
constexpr int kDefaultTraceColors[] = {0xFF0000, 0x00C000, 0x0000FF, 0x000000, 0x808000, 0x008080};
}

bool StripChartControl::Read(DefReader& r) {
    QJsonArray traces;
    // "traces" must be present, and Array caps its length at kMaxTraces.
    if (!r.Require("traces") || !r.Array("traces", traces, kMaxTraces)) return false;
    if (traces.isEmpty()) {
        r.Fail("a strip chart needs at least one trace");
        return false;
    }
    for (int i = 0; i < traces.size(); ++i) {
        DefReader t = r.Sub(traces.at(i), "trace " + std::to_string(i));
        if (!t.isObject()) return false;
        Trace tr;
        // The default is set before "color" is read, so a trace without one keeps it; for trace 7
        // that is entry 1.
        tr.color = kDefaultTraceColors[i % 6];
        t.String("label", tr.label, 200);
        t.Color("color", tr.color, false);
        if (!t.Finish()) return false;
        traces_.push_back(std::move(tr));
    }
    r.Int("pointsPerScreen", pointsPerScreen_, 1, kMaxPointsPerScreen);
    std::string numbers = "count";
    r.String("xNumbers", numbers, 20);
    // A bad value fails the reader, but screenPlaces_ is still set below; the final r.ok() makes
    // Read return false.
    if (numbers != "count" && numbers != "screen") r.Fail("xNumbers is \"count\" or \"screen\"");
    screenPlaces_ = numbers == "screen";
    // Gives the y axis a maximum of 100 before ReadAxis reads "yAxis".
    yAxis_.max = 100;
    if (!ReadAxis(r, "yAxis", yAxis_, true) || !ReadAxis(r, "xAxis", xAxis_, false)) return false;
    return r.ok();
}

QCustomPlot* StripChartControl::Plot() const {
    return static_cast<QCustomPlot*>(widget.data());
}

void StripChartControl::Create(QWidget* parent) {
    auto* g = new QCustomPlot(parent);
    widget = g;
    StylePlot(g);
    // late_ is a QPointer, so Redraw, Refresh and SetTraceAttr skip it once the LateReplot is
    // gone.
    late_ = new LateReplot(g, nullptr);
    g->xAxis->setLabel(QString::fromStdString(xAxis_.label));
    ApplyAxis(g->yAxis, yAxis_);
    for (const Trace& t : traces_) {
        QCPGraph* gr = g->addGraph();
        // A one-pixel pen is drawn by the rasteriser's fast path; at 1.5 pixels every frame of a
        // chart of three traces took several milliseconds to paint.
        gr->setPen(QPen(ToQColor(t.color), 1));
        gr->setName(QString::fromStdString(t.label));
    }
    QFont f = g->font();
    f.setPointSize(7);
    g->legend->setFont(f);
    g->legend->setRowSpacing(0);
    ShowLegend();
    Redraw();
}

// A chart shows its legend when a trace has a name.
void StripChartControl::ShowLegend() {
    bool labels = false;
    for (const Trace& t : traces_)
        labels = labels || !t.label.empty();
    Plot()->legend->setVisible(labels);
}

void StripChartControl::Append(std::span<const double> values, int start, int skip) {
    // Takes values[start], values[start+skip+1] and so on. With three traces, start 1, skip 1 and
    // seven values, indices 1, 3 and 5 go to traces next_, next_+1 and next_+2.
    const std::size_t step = static_cast<std::size_t>(skip) + 1;
    for (std::size_t i = static_cast<std::size_t>(start); i < values.size(); i += step) {
        // next_ lasts across calls, so a batch that ends partway through a round goes on at the
        // next trace. Counts can therefore differ by at most one between traces.
        Trace& t = traces_[next_];
        t.values.push_back(values[i]);
        // count keeps rising past pointsPerScreen_ while the deque keeps only the newest values;
        // Redraw uses the difference to number them.
        ++t.count;
        while (static_cast<int>(t.values.size()) > pointsPerScreen_)
            t.values.pop_front();
        next_ = (next_ + 1) % traces_.size();
    }
    // Runs even when start is past the end and nothing was added.
    Redraw();
}

void StripChartControl::Clear() {
    for (Trace& t : traces_) {
        t.values.clear();
        t.count = 0;
    }
    next_ = 0;
    Redraw();
}

// Gives only the retained values, one vector per trace in trace order.
std::vector<std::vector<double>> StripChartControl::History() const {
    std::vector<std::vector<double>> h;
    for (const Trace& t : traces_)
        h.emplace_back(t.values.begin(), t.values.end());
    return h;
}

// The largest count is that of the trace that received the most values since the last Clear.
long long StripChartControl::Count() const {
    long long n = 0;
    for (const Trace& t : traces_)
        n = std::max(n, t.count);
    return n;
}

void StripChartControl::Redraw() {
    QCustomPlot* g = Plot();
    if (!g) return;
    // x is the number of the value in its trace, so the chart scrolls as values arrive; or the
    // value's place on the screen, for a chart whose program gives it a whole screen at every plot
    // and where a running count would mean nothing.
    const long long end = screenPlaces_ ? 0 : Count();
    bool found = false;
    double lo = 0, hi = 0;
    for (std::size_t k = 0; k < traces_.size(); ++k) {
        const Trace& t = traces_[k];
        QVector<double> xs, ys;
        xs.reserve(static_cast<int>(t.values.size()));
        ys.reserve(static_cast<int>(t.values.size()));
        // With count 250 and 100 kept values, x runs from 150 to 249. In screen mode it runs from
        // 0.
        const long long first = screenPlaces_ ? 0 : t.count - static_cast<long long>(t.values.size());
        for (std::size_t i = 0; i < t.values.size(); ++i) {
            xs.push_back(static_cast<double>(first + static_cast<long long>(i)));
            ys.push_back(t.values[i]);
            // NaN and infinite values are still plotted but do not widen the autoscaled range.
            if (std::isfinite(t.values[i])) {
                lo = found ? std::min(lo, t.values[i]) : t.values[i];
                hi = found ? std::max(hi, t.values[i]) : t.values[i];
                found = true;
            }
        }
        g->graph(static_cast<int>(k))->setData(xs, ys, true);
    }
    // With end 250 and 100 points per screen the axis spans 150 to 249, the same x values the
    // newest points carry. Until 100 values arrive, or in screen mode, it spans 0 to 99.
    const double left = static_cast<double>(std::max<long long>(0, end - pointsPerScreen_));
    g->xAxis->setRange(left, left + std::max(1, pointsPerScreen_ - 1));
    if (yAxis_.mode == VAL_MANUAL) {
        g->yAxis->setRange(yAxis_.min, yAxis_.max);
    } else if (found) {
        // A flat trace gets one unit of room on each side. All values 5 give 4 to 6, which the 5%
        // pad makes 3.9 to 6.1.
        if (hi - lo == 0) {
            lo -= 1;
            hi += 1;
        }
        const double pad = (hi - lo) * 0.05;
        g->yAxis->setRange(lo - pad, hi + pad);
    }
    // Redraw never repaints at once; it only requests a later replot.
    if (late_) late_->Request();
}

void StripChartControl::Refresh() {
    if (!Plot()) return;
    // The immediate replot below shows the current data, so the pending request is dropped.
    if (late_) late_->Cancel();
    Plot()->replot(QCustomPlot::rpImmediateRefresh);
}

int StripChartControl::SetTraceAttr(int trace, int attr, const std::string& value) {
    // Trace numbers start at 1: trace 1 is traces_[0] and graph 0.
    if (trace < 1 || trace > static_cast<int>(traces_.size())) return UIE_INDEX;
    if (attr != ATTR_TRACE_LG_TEXT) return UIE_WRONG_KIND;
    traces_[static_cast<std::size_t>(trace - 1)].label = value;
    Plot()->graph(trace - 1)->setName(QString::fromStdString(value));
    ShowLegend();
    if (late_) late_->Request();
    return 0;
}

int StripChartControl::GetTraceAttr(int trace, int attr, std::string& value) const {
    if (trace < 1 || trace > static_cast<int>(traces_.size())) return UIE_INDEX;
    if (attr != ATTR_TRACE_LG_TEXT) return UIE_WRONG_KIND;
    value = traces_[static_cast<std::size_t>(trace - 1)].label;
    return 0;
}

int StripChartControl::SetAxis(int axis, int mode, double min, double max) {
    if (axis != VAL_LEFT_YAXIS) return UIE_INDEX;
    // VAL_NO_CHANGE succeeds before any other check, whatever min and max hold.
    if (mode == VAL_NO_CHANGE) return 0;
    if (mode != VAL_MANUAL && mode != VAL_AUTOSCALE) return UIE_INDEX;
    if (mode == VAL_MANUAL) {
        // A manual range needs finite bounds with min strictly below max; min equal to max is
        // refused.
        if (!std::isfinite(min) || !std::isfinite(max) || !(min < max)) return UIE_INDEX;
        yAxis_.min = min;
        yAxis_.max = max;
    }
    yAxis_.mode = mode;
    Redraw();
    return 0;
}

int StripChartControl::GetAxis(int axis, int* mode, double* min, double* max) const {
    if (axis != VAL_LEFT_YAXIS) return UIE_INDEX;
    const QCPRange r = Plot()->yAxis->range();
    const bool manual = yAxis_.mode == VAL_MANUAL;
    if (mode) *mode = yAxis_.mode;
    // In autoscale mode the bounds reported are the range the plot currently shows, set by the
    // last Redraw.
    if (min) *min = manual ? yAxis_.min : r.lower;
    if (max) *max = manual ? yAxis_.max : r.upper;
    return 0;
}

int StripChartControl::SetAttr(int attr, int v) {
    if (attr == ATTR_POINTS_PER_SCREEN) {
        if (v < 1 || v > kMaxPointsPerScreen) return UIE_INDEX;
        if (v == pointsPerScreen_) return 0;  // set again before every plot of the live data
        pointsPerScreen_ = v;
        // Shrinking drops the oldest values but leaves counts as they are, so the x numbers go on
        // from where they were.
        for (Trace& t : traces_)
            while (static_cast<int>(t.values.size()) > pointsPerScreen_)
                t.values.pop_front();
        Redraw();
        return 0;
    }
    return Control::SetAttr(attr, v);
}

int StripChartControl::GetAttr(int attr, int& v) const {
    if (attr == ATTR_POINTS_PER_SCREEN) {
        v = pointsPerScreen_;
        return 0;
    }
    return Control::GetAttr(attr, v);
}

int StripChartControl::SetAttr(int attr, const std::string& v) {
    if (attr == ATTR_XNAME || attr == ATTR_YNAME) {
        (attr == ATTR_XNAME ? xAxis_ : yAxis_).label = v;
        SetAxisTitle(attr == ATTR_XNAME ? Plot()->xAxis : Plot()->yAxis, v);
        Redraw();
        return 0;
    }
    return Control::SetAttr(attr, v);
}

int StripChartControl::GetAttr(int attr, std::string& v) const {
    if (attr == ATTR_XNAME || attr == ATTR_YNAME) {
        v = (attr == ATTR_XNAME ? xAxis_ : yAxis_).label;
        return 0;
    }
    return Control::GetAttr(attr, v);
}

}  // namespace plat::detail

namespace plat {
using namespace detail;

int PlotStripChart(int panel, int control, std::span<const double> values, int startingIndex, int skipCount) {
    int err = 0;
    StripChartControl* s = FindKind<StripChartControl>(panel, control, err);
    if (!s) return err;
    // The lookup comes first, so an unknown panel or control reports its own error before a bad
    // index does.
    if (startingIndex < 0 || skipCount < 0) return UIE_INDEX;
    s->Append(values, startingIndex, skipCount);
    return 0;
}

int ClearStripChart(int panel, int control) {
    int err = 0;
    StripChartControl* s = FindKind<StripChartControl>(panel, control, err);
    if (!s) return err;
    s->Clear();
    return 0;
}

std::vector<std::vector<double>> GetStripChartHistory(int panel, int control) {
    int err = 0;
    StripChartControl* s = FindKind<StripChartControl>(panel, control, err);
    // A failed lookup gives an empty history, and the error code is dropped.
    return s ? s->History() : std::vector<std::vector<double>>{};
}

long long GetStripChartCount(int panel, int control) {
    int err = 0;
    StripChartControl* s = FindKind<StripChartControl>(panel, control, err);
    return s ? s->Count() : 0;
}

int SetTraceAttribute(int panel, int control, int trace, int attribute, const std::string& value) {
    int err = 0;
    StripChartControl* s = FindKind<StripChartControl>(panel, control, err);
    return s ? s->SetTraceAttr(trace, attribute, value) : err;
}

int GetTraceAttribute(int panel, int control, int trace, int attribute, std::string& value) {
    int err = 0;
    StripChartControl* s = FindKind<StripChartControl>(panel, control, err);
    return s ? s->GetTraceAttr(trace, attribute, value) : err;
}

// Axes of graphs and strip charts.
int SetAxisScalingMode(int panel, int control, int axis, int mode, double min, double max) {
    int err = 0;
    if (auto* g = FindKind<GraphControl>(panel, control, err)) return g->SetAxis(axis, mode, min, max);
    // Only a wrong-kind error moves on to the strip chart lookup; any other lookup error is
    // returned as it is.
    if (err != UIE_WRONG_KIND) return err;
    if (auto* s = FindKind<StripChartControl>(panel, control, err)) return s->SetAxis(axis, mode, min, max);
    return err;
}

int GetAxisScalingMode(int panel, int control, int axis, int* mode, double* min, double* max) {
    int err = 0;
    if (auto* g = FindKind<GraphControl>(panel, control, err)) return g->GetAxis(axis, mode, min, max);
    if (err != UIE_WRONG_KIND) return err;
    if (auto* s = FindKind<StripChartControl>(panel, control, err)) return s->GetAxis(axis, mode, min, max);
    return err;
}

int SetAxisRange(int panel, int control, int xMode, double xMin, double xMax, int yMode, double yMin,
                 double yMax) {
    int err = 0;
    // A graph gets both of its axes set; a strip chart only accepts a y axis change.
    if (auto* g = FindKind<GraphControl>(panel, control, err)) {
        // Both axes are checked before either changes.
        for (auto [mode, lo, hi] : {std::tuple{xMode, xMin, xMax}, std::tuple{yMode, yMin, yMax}})
            if (mode != VAL_NO_CHANGE && mode != VAL_AUTOSCALE &&
                (mode != VAL_MANUAL || !std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi)))
                return UIE_INDEX;
        g->SetAxis(VAL_XAXIS, xMode, xMin, xMax);
        return g->SetAxis(VAL_LEFT_YAXIS, yMode, yMin, yMax);
    }
    if (err != UIE_WRONG_KIND) return err;
    if (auto* s = FindKind<StripChartControl>(panel, control, err)) {
        if (xMode != VAL_NO_CHANGE) return UIE_INDEX;  // a strip chart's x axis scrolls by itself
        return s->SetAxis(VAL_LEFT_YAXIS, yMode, yMin, yMax);
    }
    return err;
}

}  // namespace plat
