/*
 * Implements the graph control on a QCustomPlot widget, and the plat functions that find it by
 * panel and control. Each plot the program adds is kept as a PlotRecord in plots_. It is drawn
 * into plottables or items that drawn_ holds under the plot's handle. Its finite points widen the
 * lo_/hi_ bounds, which Rescale turns into ranges for autoscaled axes. Appending to an XY plot
 * grows its record in place and may split the drawing into MinMaxGraph pieces that read the
 * record's arrays. Cursors are drawn on a layer of their own. Redraws are requested through
 * LateReplot, except in Refresh.
 */
#include "platform/ui/controls/graph.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/controls/minmaxgraph.h"

namespace plat::detail {

// Both axes are reset before reading, so nothing from an earlier read carries over; a failed axis
// read stops at once. The cursor count is read with 0 and kMaxCursors as its bounds.
bool GraphControl::Read(DefReader& r) {
    axes_[VAL_XAXIS] = AxisState{};
    axes_[VAL_LEFT_YAXIS] = AxisState{};
    if (!ReadAxis(r, "xAxis", axes_[VAL_XAXIS], true) || !ReadAxis(r, "yAxis", axes_[VAL_LEFT_YAXIS], true))
        return false;
    r.Int("cursors", cursorCount_, 0, kMaxCursors);
    r.Color("cursorColor", cursorColor_, false);
    r.Bool("squarePlotArea", squarePlotArea_);
    return r.ok();
}

namespace {
// Create adds this layer only when the control has cursors, and DrawCursor puts every cursor part
// on it.
constexpr const char* kCursorLayer = "cursors";

// Makes the axis rect square within the place the layout gave it, for a view whose axes have the
// same span, where a circle is to look round: the width beyond its height is left free on the
// right (the y axis and its title keep their place), the height beyond its width below. The axes,
// their tick labels and titles go with the rect; their ranges are left as they are.
void KeepPlotAreaSquare(QCPAxisRect* a) {
    const QRect r = a->rect();
    const int spare = r.width() - r.height();
    // Nothing to do when the rect is already square or the layout gave it no area. For example, a
    // 500×300 rect has spare 200, so the right margin grows by 200.
    if (spare == 0 || r.width() <= 0 || r.height() <= 0) return;
    QMargins m = a->margins();
    if (spare > 0)
        m.setRight(m.right() + spare);
    else
        m.setBottom(m.bottom() - spare);
    a->setMargins(m);
    a->update(QCPLayoutElement::upLayout);  // what is laid inside the rect follows it
}
}  // namespace

QCustomPlot* GraphControl::Plot() const {
    // The cast relies on Create having put a QCustomPlot in widget.
    return static_cast<QCustomPlot*>(widget.data());
}

void GraphControl::Create(QWidget* parent) {
    auto* g = new QCustomPlot(parent);
    widget = g;
    StylePlot(g);
    // Each buffered layer is a picture of the whole widget, cleared at every drawing and laid over
    // the others at every paint: that, not the plots, is most of what drawing a graph costs. The
    // overlay (a selection rectangle, which no graph here has) needs none of its own.
    g->layer("overlay")->setMode(QCPLayer::lmLogical);
    // The cursors live on a layer of their own: a cursor that follows the live data redraws only
    // that layer, not the plots beneath it (a boundary line of thousands of points, rings).
    if (cursorCount_ > 0) {
        // The layer is placed just above "main", so cursors paint over the plots.
        g->addLayer(kCursorLayer, g->layer("main"), QCustomPlot::limAbove);
        g->layer(kCursorLayer)->setMode(QCPLayer::lmBuffered);
    }
    // LateReplot is given the cursor layer, or null when there are no cursors, so a cursor-only
    // request has a layer to redraw.
    late_ = new LateReplot(g, cursorCount_ > 0 ? g->layer(kCursorLayer) : nullptr);
    // The layout gives the axis rect its margins anew at every drawing (the tick labels take the
    // room they need); the rect is made square after that, each time.
    if (squarePlotArea_)
        QObject::connect(g, &QCustomPlot::afterLayout, g, [g] { KeepPlotAreaSquare(g->axisRect()); });
    ApplyAxis(g->xAxis, axes_[VAL_XAXIS]);
    ApplyAxis(g->yAxis, axes_[VAL_LEFT_YAXIS]);
    // Every cursor starts unplaced, so DrawCursor draws nothing yet. The loop only gives each
    // cursor the colour read from the panel file.
    cursors_.assign(static_cast<std::size_t>(cursorCount_), Cursor{});
    for (Cursor& c : cursors_) {
        c.color = cursorColor_;
        DrawCursor(c);
    }
}

GraphControl::~GraphControl() {
    // The widget goes later; its lines must not be drawn from records that are gone.
    if (late_) late_->Cancel();
    // The plottables are removed while this control still exists, before the widget outlives it.
    if (Plot()) Plot()->clearPlottables();
}

void GraphControl::ReplotSoon() {
    if (late_) late_->Request();
}

void GraphControl::ReplotCursorsSoon() {
    if (late_) late_->RequestCursors();
}

// Pending requests are cancelled first, so a queued replot does not repeat the redraw done here at
// once.
void GraphControl::Refresh() {
    if (!Plot()) return;
    if (late_) late_->Cancel();
    Plot()->replot(QCustomPlot::rpImmediateRefresh);
}

namespace {
// Points along the ellipse inscribed in the rectangle, from `begin` over `sweep` (tenths of a degree).
void ArcPoints(const PlotRecord& rec, QVector<double>& xs, QVector<double>& ys) {
    // The ellipse's centre and radii come from the two corners in either order. For example,
    // corners (0,0) and (4,2) give centre (2,1), rx 2 and ry 1.
    const double cx = (rec.x[0] + rec.x[1]) / 2, cy = (rec.y[0] + rec.y[1]) / 2;
    const double rx = std::abs(rec.x[1] - rec.x[0]) / 2, ry = std::abs(rec.y[1] - rec.y[0]) / 2;
    // The sweep is held to one turn either way and turned from tenths into degrees: 900 becomes
    // 90°.
    const double sweep = std::clamp(rec.arcAngle, -3600, 3600) / 10.0;
    // There is about one step per 3 degrees, and at least 8 steps. A 90° sweep gives 30 steps (31
    // points); a 10° sweep still gives 8 steps.
    const int steps = std::max(8, static_cast<int>(std::abs(sweep) / 3.0));
    for (int i = 0; i <= steps; ++i) {
        // The angle runs from beginAngle over the sweep and is converted to radians. A negative
        // sweep goes the other way round.
        const double a = (rec.beginAngle / 10.0 + sweep * i / steps) * std::numbers::pi / 180.0;
        xs.push_back(cx + rx * std::cos(a));
        ys.push_back(cy + ry * std::sin(a));
    }
}
}  // namespace

// Each record becomes a single plottable or item. It is filed under the record's handle, replacing
// whatever was there for that handle.
void GraphControl::Draw(const PlotRecord& rec) {
    QCustomPlot* g = Plot();
    Drawn d;
    const QColor color = ToQColor(rec.color);
    switch (rec.kind) {
        case PlotKind::XY:
        case PlotKind::Point: {
            auto* curve = new QCPCurve(g->xAxis, g->yAxis);
            curve->setData(QVector<double>(rec.x.begin(), rec.x.end()),
                           QVector<double>(rec.y.begin(), rec.y.end()));
            curve->setPen(PenFor(rec.plotStyle, rec.lineStyle, color));
            curve->setScatterStyle(ScatterFor(rec.pointStyle, color));
            // A point, or a plot in scatter style, shows only its markers and no connecting line.
            if (rec.kind == PlotKind::Point || rec.plotStyle == VAL_SCATTER)
                curve->setLineStyle(QCPCurve::lsNone);
            d.plottables.push_back(curve);
            // AppendToPlot reads this flag: only a curve whose x never went back may keep growing
            // as a curve.
            d.curveSorted = std::is_sorted(rec.x.begin(), rec.x.end());
            break;
        }
        case PlotKind::Arc: {
            QVector<double> xs, ys;
            ArcPoints(rec, xs, ys);
            auto* curve = new QCPCurve(g->xAxis, g->yAxis);
            curve->setData(xs, ys);
            curve->setPen(QPen(color, 1));
            // The fill is applied only to a full turn (3600 tenths). A partial arc stays an open
            // line.
            if (rec.fillColor != VAL_TRANSPARENT && std::abs(rec.arcAngle) >= 3600)
                curve->setBrush(QBrush(ToQColor(rec.fillColor)));
            d.plottables.push_back(curve);
            break;
        }
        case PlotKind::Rectangle: {
            auto* rect = new QCPItemRect(g);
            // The corners are normalised, so the two points may be given in any order.
            rect->topLeft->setCoords(std::min(rec.x[0], rec.x[1]), std::max(rec.y[0], rec.y[1]));
            rect->bottomRight->setCoords(std::max(rec.x[0], rec.x[1]), std::min(rec.y[0], rec.y[1]));
            rect->setPen(QPen(color, 1));
            rect->setBrush(rec.fillColor == VAL_TRANSPARENT ? QBrush(Qt::NoBrush)
                                                            : QBrush(ToQColor(rec.fillColor)));
            d.items.push_back(rect);
            break;
        }
    }
    drawn_[rec.handle] = std::move(d);
}

// Points beyond the shorter array are ignored, as are those with a NaN or infinite coordinate. The
// first finite point sets both bounds, and later points only widen them.
void GraphControl::Extend(const PlotRecord& rec) {
    for (std::size_t i = 0; i < rec.x.size() && i < rec.y.size(); ++i) {
        const double p[2] = {rec.x[i], rec.y[i]};
        if (!std::isfinite(p[0]) || !std::isfinite(p[1])) continue;
        for (int a = 0; a < 2; ++a) {
            lo_[a] = haveBounds_ ? std::min(lo_[a], p[a]) : p[a];
            hi_[a] = haveBounds_ ? std::max(hi_[a], p[a]) : p[a];
        }
        haveBounds_ = true;
    }
}

// A manual axis gets its stored range. An autoscaled axis follows the plot bounds, and keeps its
// current range while there are none.
void GraphControl::Rescale() {
    QCPAxis* axes[2] = {Plot()->xAxis, Plot()->yAxis};
    for (int a = 0; a < 2; ++a) {
        if (axes_[a].mode == VAL_MANUAL) {
            axes[a]->setRange(axes_[a].min, axes_[a].max);
        } else if (haveBounds_) {
            double lo = lo_[a], hi = hi_[a];
            // A zero span is widened by 1 on each side. If all x are 5, the bounds become 4..6
            // and, with padding, 3.9..6.1.
            if (hi - lo == 0) {
                lo -= 1;
                hi += 1;
            }
            // 5% of the span is added at each end: bounds 0..100 give the range -5..105.
            const double pad = (hi - lo) * 0.05;
            axes[a]->setRange(lo - pad, hi + pad);
        }
    }
}

// The handle is set before Draw so the drawn_ key matches the record. Handles count up from 1 and
// are not reused. The record is moved into the list afterwards, so the handle is read back from
// there.
int GraphControl::AddPlot(PlotRecord rec) {
    rec.handle = nextPlot_++;
    Draw(rec);
    Extend(rec);
    plots_.push_back(std::move(rec));
    Rescale();
    ReplotSoon();
    return plots_.back().handle;
}

// A handle of -1 removes every plot. An unknown handle returns UIE_INDEX and changes nothing.
int GraphControl::DeletePlot(int handle) {
    QCustomPlot* g = Plot();
    auto drop = [g](Drawn& d) {
        for (auto* p : d.plottables)
            g->removePlottable(p);
        for (auto* i : d.items)
            g->removeItem(i);
    };
    if (handle == -1) {
        for (auto& [h, d] : drawn_)
            drop(d);
        drawn_.clear();
        plots_.clear();
    } else {
        auto it = drawn_.find(handle);
        if (it == drawn_.end()) return UIE_INDEX;
        drop(it->second);
        drawn_.erase(it);
        std::erase_if(plots_, [handle](const PlotRecord& p) { return p.handle == handle; });
    }
    // Minimum and maximum cannot be undone, so the bounds are rebuilt from the records left. With
    // none left, autoscaled axes keep their last range.
    haveBounds_ = false;
    for (const auto& p : plots_)
        Extend(p);
    Rescale();
    ReplotSoon();
    return 0;
}

// A line the program extends is drawn in pieces whose x never goes back, each a graph (sorted keys)
// rather than a curve: a graph paints only what the pixels can show, so painting stays as fast when
// the line grows long. Where x goes back (a line number that wrapped round), a short curve joins one
// piece to the next. The curve a line starts as grows on while its x never went back, and becomes a
// graph once it is more than a few points: a curve draws every point at every drawing.
constexpr std::size_t kSortedLineFrom = 64;

// Only an XY plot can be extended. The last plottable in its Drawn entry is the piece still
// growing, because join curves are always pushed before the piece that follows them.
int GraphControl::AppendToPlot(int handle, std::span<const double> x, std::span<const double> y) {
    auto rec = std::find_if(plots_.rbegin(), plots_.rend(),
                            [handle](const PlotRecord& p) { return p.handle == handle; });
    if (rec == plots_.rend() || rec->kind != PlotKind::XY) return UIE_INDEX;
    auto d = drawn_.find(handle);
    if (d == drawn_.end() || d->second.plottables.empty()) return UIE_INDEX;
    Drawn& dr = d->second;
    auto* curve = qobject_cast<QCPCurve*>(dr.plottables.back());
    auto* line = dynamic_cast<MinMaxGraph*>(dr.plottables.back());
    if (curve == nullptr && line == nullptr) return UIE_INDEX;
    QCustomPlot* g = Plot();
    // The pen, markers and line style are taken from the current piece, so every later piece looks
    // the same.
    const QPen pen = curve ? curve->pen() : line->pen();
    const QCPScatterStyle points = curve ? curve->scatterStyle() : line->scatterStyle();
    const bool lines = curve ? curve->lineStyle() != QCPCurve::lsNone : line->lineStyle() != QCPGraph::lsNone;
    const std::size_t n = std::min(x.size(), y.size());
    PlotRecord added;
    for (std::size_t i = 0; i < n; ++i) {
        const bool any = !rec->x.empty();
        // back means this x is smaller than the last stored x.
        const bool back = any && x[i] < rec->x.back();
        // A new graph piece starts when x goes back, or on the first appended point of a curve
        // whose x was already unsorted when it was drawn.
        if ((line != nullptr && back) || (curve != nullptr && (back || !dr.curveSorted))) {
            // A join is drawn only when the plot draws lines; a markers-only plot needs none.
            if (back && lines) {
                auto* join = new QCPCurve(g->xAxis, g->yAxis);
                join->setData(QVector<double>{rec->x.back(), x[i]}, QVector<double>{rec->y.back(), y[i]});
                join->setPen(pen);
                dr.plottables.push_back(join);
            }
            // a piece whose x goes on from the last point starts at it, joined to it
            const std::size_t from = rec->x.size() - (!back && any ? 1 : 0);
            auto* next = new MinMaxGraph(g->xAxis, g->yAxis, rec->x, rec->y, from);
            // This takes in the one stored point the piece starts at; the new point is taken in
            // below.
            if (from < rec->x.size()) next->Grow();
            next->setPen(pen);
            next->setScatterStyle(points);
            if (!lines) next->setLineStyle(QCPGraph::lsNone);
            dr.plottables.push_back(next);
            curve = nullptr;
            line = next;
        }
        // The record grows before Grow, because the piece reads its points from these arrays.
        rec->x.push_back(x[i]);
        rec->y.push_back(y[i]);
        added.x.push_back(x[i]);
        added.y.push_back(y[i]);
        if (line != nullptr)
            line->Grow();
        else
            curve->addData(x[i], y[i]);
    }
    // A curve whose x never went back is replaced, once it holds 64 points, by one graph over all
    // of them. The graph is grown once per point and takes the curve's place at the end of the
    // list.
    if (curve != nullptr && rec->x.size() >= kSortedLineFrom) {
        auto* graph = new MinMaxGraph(g->xAxis, g->yAxis, rec->x, rec->y, 0);
        for (std::size_t i = 0; i < rec->x.size(); ++i)
            graph->Grow();
        graph->setPen(pen);
        graph->setScatterStyle(points);
        if (!lines) graph->setLineStyle(QCPGraph::lsNone);
        g->removePlottable(curve);
        dr.plottables.back() = graph;
    }
    // Only the new points are added to the bounds, since appending can only widen them.
    Extend(added);
    Rescale();
    if (late_) late_->RequestUnhurried();
    return 0;
}

int GraphControl::SetAxis(int axis, int mode, double min, double max) {
    // VAL_NO_CHANGE succeeds without looking at min or max. A manual range must be finite with min
    // below max, and !(min < max) also rejects NaN.
    if (axis != VAL_XAXIS && axis != VAL_LEFT_YAXIS) return UIE_INDEX;
    if (mode == VAL_NO_CHANGE) return 0;
    if (mode != VAL_MANUAL && mode != VAL_AUTOSCALE) return UIE_INDEX;
    if (mode == VAL_MANUAL) {
        if (!std::isfinite(min) || !std::isfinite(max) || !(min < max)) return UIE_INDEX;
        axes_[axis].min = min;
        axes_[axis].max = max;
    }
    axes_[axis].mode = mode;
    // The ranges are noted before Rescale, so a replot is requested only when one of them really
    // changed.
    const QCPRange x = Plot()->xAxis->range(), y = Plot()->yAxis->range();
    Rescale();
    // a view that follows the live data sets the same range frame after frame
    if (Plot()->xAxis->range() != x || Plot()->yAxis->range() != y) ReplotSoon();
    return 0;
}

int GraphControl::GetAxis(int axis, int* mode, double* min, double* max) const {
    if (axis != VAL_XAXIS && axis != VAL_LEFT_YAXIS) return UIE_INDEX;
    const QCPRange r = axis == VAL_XAXIS ? Plot()->xAxis->range() : Plot()->yAxis->range();
    const bool manual = axes_[axis].mode == VAL_MANUAL;
    if (mode) *mode = axes_[axis].mode;
    // A manual axis reports its stored range; an autoscaled axis reports the range currently
    // shown. Each output pointer may be null.
    if (min) *min = manual ? axes_[axis].min : r.lower;
    if (max) *max = manual ? axes_[axis].max : r.upper;
    return 0;
}

// The cursor's earlier parts are removed and built again. An unplaced cursor ends with none.
void GraphControl::DrawCursor(Cursor& c) {
    QCustomPlot* g = Plot();
    if (c.vertical) g->removeItem(c.vertical);
    if (c.horizontal) g->removeItem(c.horizontal);
    if (c.point) g->removePlottable(c.point);
    c.vertical = c.horizontal = nullptr;
    c.point = nullptr;
    if (!c.placed) return;
    const QColor color = ToQColor(c.color);
    // Each line is a straight line through two points with the same x, or the same y, so it spans
    // the whole plot area.
    if (c.crossHair == VAL_LONG_CROSS) {
        auto* v = new QCPItemStraightLine(g);
        v->point1->setCoords(c.x, 0);
        v->point2->setCoords(c.x, 1);
        auto* h = new QCPItemStraightLine(g);
        h->point1->setCoords(0, c.y);
        h->point2->setCoords(1, c.y);
        v->setPen(QPen(color, 1, Qt::DotLine));
        h->setPen(QPen(color, 1, Qt::DotLine));
        v->setLayer(kCursorLayer);
        h->setLayer(kCursorLayer);
        c.vertical = v;
        c.horizontal = h;
    }
    // A short cross with no point style is drawn as a cross marker, so the cursor still shows.
    const int style =
        c.crossHair == VAL_SHORT_CROSS && c.pointStyle == VAL_NO_POINT ? VAL_CROSS : c.pointStyle;
    auto* p = new QCPCurve(g->xAxis, g->yAxis);
    p->setData(QVector<double>{c.x}, QVector<double>{c.y});
    p->setLineStyle(QCPCurve::lsNone);
    QCPScatterStyle s = ScatterFor(style, color);
    // The marker is drawn 4 pixels larger than the same style on a plot.
    s.setSize(s.size() + 4);
    p->setScatterStyle(s);
    p->setLayer(kCursorLayer);
    c.point = p;
}

// The parts already built are moved rather than rebuilt. The casts rely on DrawCursor having made
// exactly these types.
void GraphControl::MoveCursor(Cursor& c) {
    if (!c.point) {
        DrawCursor(c);
        return;
    }
    if (auto* v = static_cast<QCPItemStraightLine*>(c.vertical)) {
        v->point1->setCoords(c.x, 0);
        v->point2->setCoords(c.x, 1);
    }
    if (auto* h = static_cast<QCPItemStraightLine*>(c.horizontal)) {
        h->point1->setCoords(0, c.y);
        h->point2->setCoords(1, c.y);
    }
    static_cast<QCPCurve*>(c.point)->setData(QVector<double>{c.x}, QVector<double>{c.y});
}

int GraphControl::SetCursor(int cursor, double x, double y) {
    // Cursors are numbered from 1.
    if (cursor < 1 || cursor > static_cast<int>(cursors_.size())) return UIE_INDEX;
    Cursor& c = cursors_[static_cast<std::size_t>(cursor - 1)];
    c.x = x;
    c.y = y;
    c.placed = true;
    MoveCursor(c);
    // Only the cursor layer needs redrawing for a move.
    ReplotCursorsSoon();
    return 0;
}

int GraphControl::GetCursor(int cursor, double* x, double* y) const {
    if (cursor < 1 || cursor > static_cast<int>(cursors_.size())) return UIE_INDEX;
    const Cursor& c = cursors_[static_cast<std::size_t>(cursor - 1)];
    if (x) *x = c.x;
    if (y) *y = c.y;
    return 0;
}

int GraphControl::SetCursorAttr(int cursor, int attr, int value) {
    if (cursor < 1 || cursor > static_cast<int>(cursors_.size())) return UIE_INDEX;
    Cursor& c = cursors_[static_cast<std::size_t>(cursor - 1)];
    switch (attr) {
        case ATTR_CURSOR_COLOR:
            // Colours are 24-bit RGB values.
            if (value < 0 || value > 0xFFFFFF) return UIE_INDEX;
            c.color = value;
            break;
        case ATTR_CURSOR_POINT_STYLE:
            if (!ValidPointStyle(value)) return UIE_INDEX;
            c.pointStyle = value;
            break;
        case ATTR_CROSS_HAIR_STYLE:
            if (value != VAL_LONG_CROSS && value != VAL_SHORT_CROSS && value != VAL_NO_CROSS)
                return UIE_INDEX;
            c.crossHair = value;
            break;
        default:
            return UIE_WRONG_KIND;
    }
    // The cursor is rebuilt even when unplaced, so the new style is ready when it is placed. A
    // full replot follows, not just the cursor layer.
    DrawCursor(c);
    ReplotSoon();
    return 0;
}

int GraphControl::GetCursorAttr(int cursor, int attr, int& value) const {
    if (cursor < 1 || cursor > static_cast<int>(cursors_.size())) return UIE_INDEX;
    const Cursor& c = cursors_[static_cast<std::size_t>(cursor - 1)];
    switch (attr) {
        case ATTR_CURSOR_COLOR:
            value = c.color;
            return 0;
        case ATTR_CURSOR_POINT_STYLE:
            value = c.pointStyle;
            return 0;
        case ATTR_CROSS_HAIR_STYLE:
            value = c.crossHair;
            return 0;
        default:
            return UIE_WRONG_KIND;
    }
}

int GraphControl::SetAttr(int attr, const std::string& v) {
    if (attr == ATTR_XNAME || attr == ATTR_YNAME) {
        // The axis name is stored in axes_, which is what GetAttr returns, and also set as the
        // axis title.
        AxisState& a = axes_[attr == ATTR_XNAME ? VAL_XAXIS : VAL_LEFT_YAXIS];
        a.label = v;
        SetAxisTitle(attr == ATTR_XNAME ? Plot()->xAxis : Plot()->yAxis, v);
        ReplotSoon();
        return 0;
    }
    return Control::SetAttr(attr, v);
}

int GraphControl::GetAttr(int attr, std::string& v) const {
    if (attr == ATTR_XNAME || attr == ATTR_YNAME) {
        v = axes_[attr == ATTR_XNAME ? VAL_XAXIS : VAL_LEFT_YAXIS].label;
        return 0;
    }
    return Control::GetAttr(attr, v);
}

}  // namespace plat::detail

// ---- the API ----
namespace plat {
using namespace detail;

// Returns the new plot handle or an error. Both arrays are cut to the shorter one. pointFrequency
// has no effect.
int PlotXY(int panel, int control, std::span<const double> x, std::span<const double> y, int plotStyle,
           int pointStyle, int lineStyle, int pointFrequency, int color) {
    int err = 0;
    GraphControl* g = FindKind<GraphControl>(panel, control, err);
    if (!g) return err;
    (void)pointFrequency;
    PlotRecord rec;
    rec.kind = PlotKind::XY;
    const std::size_t n = std::min(x.size(), y.size());
    rec.x.assign(x.begin(), x.begin() + static_cast<long>(n));
    rec.y.assign(y.begin(), y.begin() + static_cast<long>(n));
    rec.plotStyle = plotStyle;
    rec.pointStyle = pointStyle;
    rec.lineStyle = lineStyle;
    // The colour is masked to 24 bits: 0x01FF0000 becomes 0xFF0000.
    rec.color = color & 0xFFFFFF;
    return g->AddPlot(std::move(rec));
}

int PlotPoint(int panel, int control, double x, double y, int pointStyle, int color) {
    int err = 0;
    GraphControl* g = FindKind<GraphControl>(panel, control, err);
    if (!g) return err;
    PlotRecord rec;
    rec.kind = PlotKind::Point;
    rec.x = {x};
    rec.y = {y};
    rec.pointStyle = pointStyle;
    rec.color = color & 0xFFFFFF;
    return g->AddPlot(std::move(rec));
}

int PlotArc(int panel, int control, double x1, double y1, double x2, double y2, int beginAngle, int arcAngle,
            int color, int fillColor) {
    int err = 0;
    GraphControl* g = FindKind<GraphControl>(panel, control, err);
    if (!g) return err;
    PlotRecord rec;
    rec.kind = PlotKind::Arc;
    rec.x = {x1, x2};
    rec.y = {y1, y2};
    rec.beginAngle = beginAngle;
    rec.arcAngle = arcAngle;
    rec.color = color & 0xFFFFFF;
    // VAL_TRANSPARENT is kept unmasked, so Draw can still recognise it.
    rec.fillColor = fillColor == VAL_TRANSPARENT ? VAL_TRANSPARENT : (fillColor & 0xFFFFFF);
    return g->AddPlot(std::move(rec));
}

int PlotRectangle(int panel, int control, double x1, double y1, double x2, double y2, int color,
                  int fillColor) {
    int err = 0;
    GraphControl* g = FindKind<GraphControl>(panel, control, err);
    if (!g) return err;
    PlotRecord rec;
    rec.kind = PlotKind::Rectangle;
    rec.x = {x1, x2};
    rec.y = {y1, y2};
    rec.color = color & 0xFFFFFF;
    rec.fillColor = fillColor == VAL_TRANSPARENT ? VAL_TRANSPARENT : (fillColor & 0xFFFFFF);
    return g->AddPlot(std::move(rec));
}

int AppendToGraphPlot(int panel, int control, int plotHandle, std::span<const double> x,
                      std::span<const double> y) {
    int err = 0;
    GraphControl* g = FindKind<GraphControl>(panel, control, err);
    if (!g) return err;
    return g->AppendToPlot(plotHandle, x, y);
}

// The last argument has no effect.
int DeleteGraphPlot(int panel, int control, int plotHandle, int) {
    int err = 0;
    GraphControl* g = FindKind<GraphControl>(panel, control, err);
    if (!g) return err;
    return g->DeletePlot(plotHandle);
}

std::vector<PlotRecord> GetGraphPlots(int panel, int control) {
    int err = 0;
    GraphControl* g = FindKind<GraphControl>(panel, control, err);
    // Returns a copy of the records, or an empty list when the control is not found.
    return g ? g->Plots() : std::vector<PlotRecord>{};
}

int SetGraphCursor(int panel, int control, int cursor, double x, double y) {
    int err = 0;
    GraphControl* g = FindKind<GraphControl>(panel, control, err);
    return g ? g->SetCursor(cursor, x, y) : err;
}

int GetGraphCursor(int panel, int control, int cursor, double* x, double* y) {
    int err = 0;
    GraphControl* g = FindKind<GraphControl>(panel, control, err);
    return g ? g->GetCursor(cursor, x, y) : err;
}

int SetCursorAttribute(int panel, int control, int cursor, int attribute, int value) {
    int err = 0;
    GraphControl* g = FindKind<GraphControl>(panel, control, err);
    return g ? g->SetCursorAttr(cursor, attribute, value) : err;
}

int GetCursorAttribute(int panel, int control, int cursor, int attribute, int& value) {
    int err = 0;
    GraphControl* g = FindKind<GraphControl>(panel, control, err);
    return g ? g->GetCursorAttr(cursor, attribute, value) : err;
}

}  // namespace plat
