#include "platform/ui/controls/graph.h"

#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/ui/controls/minmaxline.h"

namespace plat::detail {

bool GraphControl::Read(DefReader& r) {
    axes_[VAL_XAXIS] = AxisState{};
    axes_[VAL_LEFT_YAXIS] = AxisState{};
    if (!ReadAxis(r, "xAxis", axes_[VAL_XAXIS], true) || !ReadAxis(r, "yAxis", axes_[VAL_LEFT_YAXIS], true))
        return false;
    r.Int("cursors", cursorCount_, 0, kMaxCursors);
    r.Color("cursorColor", cursorColor_, false);
    return r.ok();
}

namespace {
constexpr const char* kCursorLayer = "cursors";
}  // namespace

QCustomPlot* GraphControl::Plot() const {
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
        g->addLayer(kCursorLayer, g->layer("main"), QCustomPlot::limAbove);
        g->layer(kCursorLayer)->setMode(QCPLayer::lmBuffered);
    }
    late_ = new LateReplot(g, cursorCount_ > 0 ? g->layer(kCursorLayer) : nullptr);
    ApplyAxis(g->xAxis, axes_[VAL_XAXIS]);
    ApplyAxis(g->yAxis, axes_[VAL_LEFT_YAXIS]);
    cursors_.assign(static_cast<std::size_t>(cursorCount_), Cursor{});
    for (Cursor& c : cursors_) {
        c.color = cursorColor_;
        DrawCursor(c);
    }
}

void GraphControl::ReplotSoon() {
    if (late_) late_->Request();
}

void GraphControl::ReplotCursorsSoon() {
    if (late_) late_->RequestCursors();
}

void GraphControl::Refresh() {
    if (!Plot()) return;
    if (late_) late_->Cancel();
    Plot()->replot(QCustomPlot::rpImmediateRefresh);
}

namespace {
// Points along the ellipse inscribed in the rectangle, from `begin` over `sweep` (tenths of a degree).
void ArcPoints(const PlotRecord& rec, QVector<double>& xs, QVector<double>& ys) {
    const double cx = (rec.x[0] + rec.x[1]) / 2, cy = (rec.y[0] + rec.y[1]) / 2;
    const double rx = std::abs(rec.x[1] - rec.x[0]) / 2, ry = std::abs(rec.y[1] - rec.y[0]) / 2;
    const double sweep = std::clamp(rec.arcAngle, -3600, 3600) / 10.0;
    const int steps = std::max(8, static_cast<int>(std::abs(sweep) / 3.0));
    for (int i = 0; i <= steps; ++i) {
        const double a = (rec.beginAngle / 10.0 + sweep * i / steps) * std::numbers::pi / 180.0;
        xs.push_back(cx + rx * std::cos(a));
        ys.push_back(cy + ry * std::sin(a));
    }
}
}  // namespace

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
            if (rec.kind == PlotKind::Point || rec.plotStyle == VAL_SCATTER)
                curve->setLineStyle(QCPCurve::lsNone);
            d.plottables.push_back(curve);
            d.curveSorted = std::is_sorted(rec.x.begin(), rec.x.end());
            break;
        }
        case PlotKind::Arc: {
            QVector<double> xs, ys;
            ArcPoints(rec, xs, ys);
            auto* curve = new QCPCurve(g->xAxis, g->yAxis);
            curve->setData(xs, ys);
            curve->setPen(QPen(color, 1));
            if (rec.fillColor != VAL_TRANSPARENT && std::abs(rec.arcAngle) >= 3600)
                curve->setBrush(QBrush(ToQColor(rec.fillColor)));
            d.plottables.push_back(curve);
            break;
        }
        case PlotKind::Rectangle: {
            auto* rect = new QCPItemRect(g);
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

void GraphControl::Rescale() {
    QCPAxis* axes[2] = {Plot()->xAxis, Plot()->yAxis};
    for (int a = 0; a < 2; ++a) {
        if (axes_[a].mode == VAL_MANUAL) {
            axes[a]->setRange(axes_[a].min, axes_[a].max);
        } else if (haveBounds_) {
            double lo = lo_[a], hi = hi_[a];
            if (hi - lo == 0) {
                lo -= 1;
                hi += 1;
            }
            const double pad = (hi - lo) * 0.05;
            axes[a]->setRange(lo - pad, hi + pad);
        }
    }
}

int GraphControl::AddPlot(PlotRecord rec) {
    rec.handle = nextPlot_++;
    Draw(rec);
    Extend(rec);
    plots_.push_back(std::move(rec));
    Rescale();
    ReplotSoon();
    return plots_.back().handle;
}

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
    haveBounds_ = false;
    for (const auto& p : plots_)
        Extend(p);
    Rescale();
    ReplotSoon();
    return 0;
}

namespace {
// A column of two points is drawn as a bar when they are at least this many rows apart: the line
// between them is steep enough that smoothing leaves it a pixel wide.
constexpr double kBarRows = 2;
// What filling the bars' rectangles costs the painter beyond setting their pixels in a picture,
// against clearing the picture and laying it over the graph, in pixels of the picture: a rectangle
// costs about as much as 175 pixels, each of its rows 20.
constexpr long kPixelsPerRect = 175, kPixelsPerRow = 20;

// The picture the bars of a line are set in, shared by all lines: one is drawn at a time.
QImage& BarPicture() {
    static QImage picture;
    return picture;
}

// A piece of a line the program extends, x never going back. It keeps its points itself and hands
// the graph beneath, at each drawing, only what the pixel columns can show: in each column the
// lowest and the highest point (and the first and last, which join the neighbours), or the points
// themselves where a column holds a few. Drawing costs the same however long the line grows, and
// no spike is lost.
class MinMaxGraph : public QCPGraph {
  public:
    MinMaxGraph(QCPAxis* key, QCPAxis* value) : QCPGraph(key, value) {
        setAdaptiveSampling(false);  // what is handed over is already per column
    }
    void Add(double x, double y) { line_.Add(x, y); }

  protected:
    // A plain line (no points, fill or selection) is drawn from the plan of its last drawing while
    // neither its points nor the axes changed; drawn so a second time, it is kept as a picture that
    // is laid over the graph from then on. A piece the line no longer grows (the line wrapped round
    // and goes on over it) then costs that alone.
    void draw(QCPPainter* painter) override {
        const bool handedAnew = Hand();
        QCPAxis* key = keyAxis();
        QCPAxis* value = valueAxis();
        if (key == nullptr || value == nullptr || !Plain()) {
            planned_ = false;
            QCPGraph::draw(painter);
            return;
        }
        if (key->range().size() <= 0 || points_.empty()) return;
        const View now{key->range(),         value->range(),         key->axisRect()->rect(),
                       key->rangeReversed(), value->rangeReversed(), key->scaleType(),
                       value->scaleType()};
        if (handedAnew || !planned_ || !(now == view_)) {
            view_ = now;
            pixels_.resize(static_cast<qsizetype>(points_.size()));
            if (key->scaleType() == QCPAxis::stLinear && value->scaleType() == QCPAxis::stLinear) {
                // the axes' own mapping, taken once: from the pixel of the range's lower end, a step
                // per unit
                auto mapping = [](const QCPAxis* a) {
                    const QCPRange r = a->range();
                    const double from = a->coordToPixel(r.lower);
                    return std::array<double, 3>{r.lower, from, (a->coordToPixel(r.upper) - from) / r.size()};
                };
                const auto mx = mapping(key), my = mapping(value);
                for (std::size_t i = 0; i < points_.size(); ++i)
                    pixels_[static_cast<qsizetype>(i)] = QPointF(mx[1] + (points_[i].x - mx[0]) * mx[2],
                                                                 my[1] + (points_[i].y - my[0]) * my[2]);
            } else {
                for (std::size_t i = 0; i < points_.size(); ++i)
                    pixels_[static_cast<qsizetype>(i)] =
                        QPointF(key->coordToPixel(points_[i].x), value->coordToPixel(points_[i].y));
            }
            planned_ = Plan(pixels_);
            painted_ = 0;
            kept_ = QImage();
        }
        if (!planned_) {
            QCPGraph::draw(painter);
            return;
        }
        painter->setBrush(Qt::NoBrush);
        painter->setPen(pen());
        const QRect area = clipRect();
        const bool keepable =
            InPixels(painter) && painter->device()->devicePixelRatio() == 1 && !area.isEmpty();
        if (!keepable || ++painted_ < 2) {
            Paint(painter);
            return;
        }
        if (kept_.isNull() || keptPen_ != pen()) {
            kept_ = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
            kept_.fill(Qt::transparent);
            QCPPainter p(&kept_);
            p.setRenderHints(painter->renderHints());
            p.setModes(painter->modes());
            p.translate(-area.topLeft());
            p.setPen(pen());
            Paint(&p);
            keptPen_ = pen();
        }
        painter->setAntialiasing(false);  // which also undoes the half pixel a smoothing painter shifts by
        painter->drawImage(area.topLeft(), kept_);
    }

    // Where a pixel column holds three points or more, or two a few rows apart, what the line draws
    // in it is the run from the lowest to the highest of them: an upright bar a pixel wide, which
    // smoothing would not change and which costs a fraction of drawing the line up and down it. (A
    // column whose points rise or fall all the way across it is handed as its first and last point:
    // two, drawn as the same bar.) Where the line steps from one bar to the bar beside it, the step
    // is drawn as a steep line is at this resolution: its upper half in one column, its lower half
    // in the other, each bar reaching to the middle. The line between other columns is drawn as it
    // goes, smoothed.
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override {
        if (!Bars(painter->pen()) || !Plan(lines)) {
            QCPGraph::drawLinePlot(painter, lines);
            return;
        }
        Paint(painter);
    }

  private:
    // The pen draws thin solid lines across a horizontal key axis: the lines that bars can show.
    bool Bars(const QPen& pen) const {
        return keyAxis()->orientation() == Qt::Horizontal && pen.style() == Qt::SolidLine &&
               pen.widthF() <= 1 && pen.color().alpha() > 0;
    }
    // The painter paints pixels one to one (not scaled, not into a vector format), so a picture
    // laid over the graph looks as what it shows painted directly.
    static bool InPixels(QCPPainter* painter) {
        return painter->transform().type() <= QTransform::TxTranslate &&
               !painter->modes().testFlag(QCPPainter::pmVectorized) &&
               !painter->modes().testFlag(QCPPainter::pmNoCaching);
    }
    bool Plain() const {
        return lineStyle() == lsLine && scatterStyle().isNone() && brush().style() == Qt::NoBrush &&
               selection().isEmpty() && Bars(pen());
    }

    // Splits the line into smoothed pieces and bars, and chooses how the bars are filled; false
    // where a point is not finite (a gap), which only the graph's own drawing handles.
    bool Plan(const QVector<QPointF>& lines) const {
        polylines_.clear();
        joins_.clear();
        columns_.clear();
        if (!std::all_of(lines.begin(), lines.end(),
                         [](const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }))
            return false;
        QVector<QPointF> path;
        auto flush = [&] {
            if (path.size() == 2)
                joins_.append(QLineF(path[0], path[1]));
            else if (path.size() > 2)
                polylines_.append(path);
            path.clear();
        };
        // Bars lie within the clip; the rows of one are kept to just beyond it.
        const QRect clip = clipRect();
        auto row = [&clip](double y) {
            return qRound(std::clamp(y, double(clip.top() - 1), double(clip.bottom() + 1)));
        };
        double lastColumn = 0;
        bool lastBar = false;
        for (qsizetype i = 0; i < lines.size();) {
            const double column = std::floor(lines[i].x());
            qsizetype j = i + 1;
            double lo = lines[i].y(), hi = lo;
            for (; j < lines.size() && std::floor(lines[j].x()) == column; ++j) {
                lo = std::min(lo, lines[j].y());
                hi = std::max(hi, lines[j].y());
            }
            const bool bar = (j - i >= 3 || (j - i == 2 && hi - lo >= kBarRows)) && column >= clip.left() &&
                             column <= clip.right();
            if (bar) {
                if (lastBar && path.size() == 1 && column == lastColumn + 1) {
                    const double middle = (path.back().y() + lines[i].y()) / 2;
                    ColumnBar& last = columns_.back();
                    last.top = std::min(last.top, row(middle));
                    last.bottom = std::max(last.bottom, row(middle));
                    lo = std::min(lo, middle);
                    hi = std::max(hi, middle);
                    path.clear();
                } else {
                    path.append(lines[i]);
                    flush();
                }
                columns_.push_back({static_cast<int>(column), row(lo), row(hi)});
                path.append(lines[j - 1]);
            } else {
                for (qsizetype k = i; k < j; ++k)
                    path.append(lines[k]);
            }
            lastBar = bar;
            lastColumn = column;
            i = j;
        }
        flush();
        if (columns_.empty()) return true;
        // The bars as rectangles, which the painter fills one by one and row by row, where they are
        // few; else set in a picture laid over the graph in one go, which costs little more for
        // many small rectangles than for a few large ones.
        BarRects(columns_, rects_);
        long rows = 0;
        for (const PixelRect& r : rects_)
            rows += r.height;
        QRect area(columns_.front().x, columns_.front().top, 1, 1);
        for (const ColumnBar& b : columns_)
            area |= QRect(b.x, b.top, 1, b.bottom - b.top + 1);
        barArea_ = area;
        inPicture_ = long(rects_.size()) * kPixelsPerRect + rows * kPixelsPerRow >
                     long(barArea_.width()) * barArea_.height();
        return true;
    }

    // Draws what Plan() made, with the painter's pen.
    void Paint(QCPPainter* painter) const {
        const QPen pen = painter->pen();
        applyDefaultAntialiasingHint(painter);
        for (const QVector<QPointF>& p : polylines_)
            drawPolyline(painter, p);
        if (!joins_.isEmpty()) painter->drawLines(joins_);
        if (columns_.empty()) return;
        painter->setAntialiasing(false);
        if (inPicture_ && InPixels(painter)) {
            QImage& picture = BarPicture();
            const int width = barArea_.width(), height = barArea_.height();
            if (picture.width() < width || picture.height() < height)
                picture = QImage(std::max(width, picture.width()), std::max(height, picture.height()),
                                 QImage::Format_ARGB32_Premultiplied);
            uchar* bits = picture.bits();
            const qsizetype stride = picture.bytesPerLine();
            for (int y = 0; y < height; ++y)
                std::memset(bits + y * stride, 0, static_cast<std::size_t>(width) * sizeof(QRgb));
            const QRgb ink = qPremultiply(pen.color().rgba());
            for (const PixelRect& r : rects_) {
                uchar* p = bits + (r.y - barArea_.top()) * stride +
                           (r.x - barArea_.left()) * qsizetype(sizeof(QRgb));
                if (r.width == 1) {
                    for (int y = 0; y < r.height; ++y, p += stride)
                        *reinterpret_cast<QRgb*>(p) = ink;
                } else {
                    for (int y = 0; y < r.height; ++y, p += stride)
                        std::fill_n(reinterpret_cast<QRgb*>(p), r.width, ink);
                }
            }
            painter->drawImage(barArea_.topLeft(), picture, QRect(0, 0, width, height));
        } else {
            QVector<QRect> fill;
            fill.reserve(static_cast<qsizetype>(rects_.size()));
            for (const PixelRect& r : rects_)
                fill.append(QRect(r.x, r.y, r.width, r.height));
            painter->setPen(Qt::NoPen);
            painter->setBrush(pen.color());
            painter->drawRects(fill);
            painter->setBrush(Qt::NoBrush);
        }
        painter->setPen(pen);
    }

    // Hands the graph the points that show the line over the key axis's pixel columns; true when
    // they are new, false when the line and the axis are as when they were last handed.
    bool Hand() {
        QCPAxis* key = keyAxis();
        if (key == nullptr || key->axisRect() == nullptr) return false;
        const QRect r = key->axisRect()->rect();
        const bool across = key->orientation() == Qt::Horizontal;
        const int from = across ? r.left() : r.top(), columns = across ? r.width() : r.height();
        const double a = key->pixelToCoord(from), b = key->pixelToCoord(from + columns);
        const Handed now{line_.Size(), std::min(a, b), std::abs(b - a) / std::max(columns, 1), columns};
        if (now == handed_) return false;  // a piece the line no longer grows, seen as before
        handed_ = now;
        line_.Columns(now.left, now.width, now.columns, points_);
        QVector<QCPGraphData> points;
        points.reserve(static_cast<qsizetype>(points_.size()));
        for (const MinMaxLine::Point& p : points_)
            points.append(QCPGraphData(p.x, p.y));
        data()->set(points, true);
        return true;
    }
    struct Handed {
        std::size_t points = 0;
        double left = 0, width = 0;
        int columns = -1;
        friend bool operator==(const Handed&, const Handed&) = default;
    };
    // What places the points in pixels.
    struct View {
        QCPRange key, value;
        QRect area;
        bool keyReversed = false, valueReversed = false;
        QCPAxis::ScaleType keyScale = QCPAxis::stLinear, valueScale = QCPAxis::stLinear;
        friend bool operator==(const View& a, const View& b) {
            return a.key.lower == b.key.lower && a.key.upper == b.key.upper &&
                   a.value.lower == b.value.lower && a.value.upper == b.value.upper && a.area == b.area &&
                   a.keyReversed == b.keyReversed && a.valueReversed == b.valueReversed &&
                   a.keyScale == b.keyScale && a.valueScale == b.valueScale;
        }
    };
    MinMaxLine line_;
    std::vector<MinMaxLine::Point> points_;
    Handed handed_;  // what the points handed to the graph were made from
    // the plan of the last drawing: the points in pixels, and what they were placed by
    QVector<QPointF> pixels_;
    View view_;
    bool planned_ = false;
    int painted_ = 0;  // times the plan was painted
    QImage kept_;      // the plan painted over the clip, once it is painted a second time
    QPen keptPen_;
    mutable QList<QVector<QPointF>> polylines_;
    mutable QVector<QLineF> joins_;  // two-point pieces of the line, drawn together
    mutable std::vector<ColumnBar> columns_;
    mutable std::vector<PixelRect> rects_;
    mutable QRect barArea_;  // the pixels the bars lie in
    mutable bool inPicture_ = false;
};
}  // namespace

// A line the program extends is drawn in pieces whose x never goes back, each a graph (sorted keys)
// rather than a curve: a graph paints only what the pixels can show, so painting stays as fast when
// the line grows long. Where x goes back (a line number that wrapped round), a short curve joins one
// piece to the next. The curve a line starts as grows on while its x never went back, and becomes a
// graph once it is more than a few points: a curve draws every point at every drawing.
constexpr std::size_t kSortedLineFrom = 64;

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
    const QPen pen = curve ? curve->pen() : line->pen();
    const QCPScatterStyle points = curve ? curve->scatterStyle() : line->scatterStyle();
    const bool lines = curve ? curve->lineStyle() != QCPCurve::lsNone : line->lineStyle() != QCPGraph::lsNone;
    const std::size_t n = std::min(x.size(), y.size());
    PlotRecord added;
    for (std::size_t i = 0; i < n; ++i) {
        const bool any = !rec->x.empty();
        const bool back = any && x[i] < rec->x.back();
        if ((line != nullptr && back) || (curve != nullptr && (back || !dr.curveSorted))) {
            if (back && lines) {
                auto* join = new QCPCurve(g->xAxis, g->yAxis);
                join->setData(QVector<double>{rec->x.back(), x[i]}, QVector<double>{rec->y.back(), y[i]});
                join->setPen(pen);
                dr.plottables.push_back(join);
            }
            auto* next = new MinMaxGraph(g->xAxis, g->yAxis);
            next->setPen(pen);
            next->setScatterStyle(points);
            if (!lines) next->setLineStyle(QCPGraph::lsNone);
            if (!back && any) next->Add(rec->x.back(), rec->y.back());  // joined to the last point
            dr.plottables.push_back(next);
            curve = nullptr;
            line = next;
        }
        rec->x.push_back(x[i]);
        rec->y.push_back(y[i]);
        added.x.push_back(x[i]);
        added.y.push_back(y[i]);
        if (line != nullptr)
            line->Add(x[i], y[i]);
        else
            curve->addData(x[i], y[i]);
    }
    if (curve != nullptr && rec->x.size() >= kSortedLineFrom) {
        auto* graph = new MinMaxGraph(g->xAxis, g->yAxis);
        for (std::size_t i = 0; i < rec->x.size(); ++i)
            graph->Add(rec->x[i], rec->y[i]);
        graph->setPen(pen);
        graph->setScatterStyle(points);
        if (!lines) graph->setLineStyle(QCPGraph::lsNone);
        g->removePlottable(curve);
        dr.plottables.back() = graph;
    }
    Extend(added);
    Rescale();
    if (late_) late_->RequestUnhurried();
    return 0;
}

int GraphControl::SetAxis(int axis, int mode, double min, double max) {
    if (axis != VAL_XAXIS && axis != VAL_LEFT_YAXIS) return UIE_INDEX;
    if (mode == VAL_NO_CHANGE) return 0;
    if (mode != VAL_MANUAL && mode != VAL_AUTOSCALE) return UIE_INDEX;
    if (mode == VAL_MANUAL) {
        if (!std::isfinite(min) || !std::isfinite(max) || !(min < max)) return UIE_INDEX;
        axes_[axis].min = min;
        axes_[axis].max = max;
    }
    axes_[axis].mode = mode;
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
    if (min) *min = manual ? axes_[axis].min : r.lower;
    if (max) *max = manual ? axes_[axis].max : r.upper;
    return 0;
}

void GraphControl::DrawCursor(Cursor& c) {
    QCustomPlot* g = Plot();
    if (c.vertical) g->removeItem(c.vertical);
    if (c.horizontal) g->removeItem(c.horizontal);
    if (c.point) g->removePlottable(c.point);
    c.vertical = c.horizontal = nullptr;
    c.point = nullptr;
    if (!c.placed) return;
    const QColor color = ToQColor(c.color);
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
    const int style =
        c.crossHair == VAL_SHORT_CROSS && c.pointStyle == VAL_NO_POINT ? VAL_CROSS : c.pointStyle;
    auto* p = new QCPCurve(g->xAxis, g->yAxis);
    p->setData(QVector<double>{c.x}, QVector<double>{c.y});
    p->setLineStyle(QCPCurve::lsNone);
    QCPScatterStyle s = ScatterFor(style, color);
    s.setSize(s.size() + 4);
    p->setScatterStyle(s);
    p->setLayer(kCursorLayer);
    c.point = p;
}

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
    if (cursor < 1 || cursor > static_cast<int>(cursors_.size())) return UIE_INDEX;
    Cursor& c = cursors_[static_cast<std::size_t>(cursor - 1)];
    c.x = x;
    c.y = y;
    c.placed = true;
    MoveCursor(c);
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

int DeleteGraphPlot(int panel, int control, int plotHandle, int) {
    int err = 0;
    GraphControl* g = FindKind<GraphControl>(panel, control, err);
    if (!g) return err;
    return g->DeletePlot(plotHandle);
}

std::vector<PlotRecord> GetGraphPlots(int panel, int control) {
    int err = 0;
    GraphControl* g = FindKind<GraphControl>(panel, control, err);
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
