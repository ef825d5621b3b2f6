#include "platform/ui/controls/minmaxgraph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace plat::detail {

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
}  // namespace

// A plain line (no points, fill or selection) is drawn from the plan of its last drawing while
// neither its points nor the axes changed; drawn so a second time, it is kept as a picture that is
// laid over the graph from then on. A piece the line no longer grows (the line wrapped round and
// goes on over it) then costs that alone.
void MinMaxGraph::draw(QCPPainter* painter) {
    const bool handedAnew = Hand();
    QCPAxis* key = keyAxis();
    QCPAxis* value = valueAxis();
    if (key == nullptr || value == nullptr || !Plain()) {
        plan_.reset();
        QCPGraph::draw(painter);
        return;
    }
    if (key->range().size() <= 0 || points_.empty()) return;
    const View now{key->range(),           value->range(),   key->axisRect()->rect(), key->rangeReversed(),
                   value->rangeReversed(), key->scaleType(), value->scaleType()};
    if (handedAnew || !plan_ || !(now == view_)) {
        view_ = now;
        pixels_.resize(static_cast<qsizetype>(points_.size()));
        if (key->scaleType() == QCPAxis::stLinear && value->scaleType() == QCPAxis::stLinear) {
            // the axes' own mapping, taken once: from the pixel of the range's lower end, a step per
            // unit
            auto mapping = [](const QCPAxis* a) {
                const QCPRange r = a->range();
                const double from = a->coordToPixel(r.lower);
                return std::array<double, 3>{r.lower, from, (a->coordToPixel(r.upper) - from) / r.size()};
            };
            const auto mx = mapping(key), my = mapping(value);
            for (std::size_t i = 0; i < points_.size(); ++i)
                pixels_[static_cast<qsizetype>(i)] =
                    QPointF(mx[1] + (points_[i].x - mx[0]) * mx[2], my[1] + (points_[i].y - my[0]) * my[2]);
        } else {
            for (std::size_t i = 0; i < points_.size(); ++i)
                pixels_[static_cast<qsizetype>(i)] =
                    QPointF(key->coordToPixel(points_[i].x), value->coordToPixel(points_[i].y));
        }
        plan_ = Plan(pixels_);
        painted_ = 0;
        kept_ = QImage();
    }
    if (!plan_) {
        QCPGraph::draw(painter);
        return;
    }
    painter->setBrush(Qt::NoBrush);
    painter->setPen(pen());
    const QRect area = clipRect();
    const bool keepable = InPixels(painter) && painter->device()->devicePixelRatio() == 1 && !area.isEmpty();
    if (!keepable || ++painted_ < 2) {
        Paint(painter, *plan_);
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
        Paint(&p, *plan_);
        keptPen_ = pen();
    }
    painter->setAntialiasing(false);  // which also undoes the half pixel a smoothing painter shifts by
    painter->drawImage(area.topLeft(), kept_);
}

// Where a pixel column holds three points or more, or two a few rows apart, what the line draws in
// it is the run from the lowest to the highest of them: an upright bar a pixel wide, which smoothing
// would not change and which costs a fraction of drawing the line up and down it. (A column whose
// points rise or fall all the way across it is handed as its first and last point: two, drawn as
// the same bar.) Where the line steps from one bar to the bar beside it, the step is drawn as a
// steep line is at this resolution: its upper half in one column, its lower half in the other, each
// bar reaching to the middle. The line between other columns is drawn as it goes, smoothed.
void MinMaxGraph::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const {
    const std::optional<LinePlan> plan = Bars(painter->pen()) ? Plan(lines) : std::nullopt;
    if (!plan) {
        QCPGraph::drawLinePlot(painter, lines);
        return;
    }
    Paint(painter, *plan);
}

// The pen draws thin solid lines across a horizontal key axis: the lines that bars can show.
bool MinMaxGraph::Bars(const QPen& pen) const {
    return keyAxis()->orientation() == Qt::Horizontal && pen.style() == Qt::SolidLine && pen.widthF() <= 1 &&
           pen.color().alpha() > 0;
}

// The painter paints pixels one to one (not scaled, not into a vector format), so a picture laid
// over the graph looks as what it shows painted directly.
bool MinMaxGraph::InPixels(QCPPainter* painter) {
    return painter->transform().type() <= QTransform::TxTranslate &&
           !painter->modes().testFlag(QCPPainter::pmVectorized) &&
           !painter->modes().testFlag(QCPPainter::pmNoCaching);
}

bool MinMaxGraph::Plain() const {
    return lineStyle() == lsLine && scatterStyle().isNone() && brush().style() == Qt::NoBrush &&
           selection().isEmpty() && Bars(pen());
}

// Splits the line into smoothed pieces and bars, and chooses how the bars are filled; none where a
// point is not finite (a gap), which only the graph's own drawing handles.
std::optional<MinMaxGraph::LinePlan> MinMaxGraph::Plan(const QVector<QPointF>& lines) const {
    if (!std::all_of(lines.begin(), lines.end(),
                     [](const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }))
        return std::nullopt;
    LinePlan plan;
    QVector<QPointF> path;
    auto flush = [&] {
        if (path.size() == 2)
            plan.joins.append(QLineF(path[0], path[1]));
        else if (path.size() > 2)
            plan.polylines.append(path);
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
                ColumnBar& last = plan.columns.back();
                last.top = std::min(last.top, row(middle));
                last.bottom = std::max(last.bottom, row(middle));
                lo = std::min(lo, middle);
                hi = std::max(hi, middle);
                path.clear();
            } else {
                path.append(lines[i]);
                flush();
            }
            plan.columns.push_back({static_cast<int>(column), row(lo), row(hi)});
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
    if (plan.columns.empty()) return plan;
    // The bars as rectangles, which the painter fills one by one and row by row, where they are
    // few; else set in a picture laid over the graph in one go, which costs little more for many
    // small rectangles than for a few large ones.
    BarRects(plan.columns, plan.rects);
    long rows = 0;
    for (const PixelRect& r : plan.rects)
        rows += r.height;
    QRect area(plan.columns.front().x, plan.columns.front().top, 1, 1);
    for (const ColumnBar& b : plan.columns)
        area |= QRect(b.x, b.top, 1, b.bottom - b.top + 1);
    plan.barArea = area;
    plan.inPicture =
        long(plan.rects.size()) * kPixelsPerRect + rows * kPixelsPerRow > long(area.width()) * area.height();
    return plan;
}

// Draws a plan with the painter's pen.
void MinMaxGraph::Paint(QCPPainter* painter, const LinePlan& plan) const {
    const QPen pen = painter->pen();
    applyDefaultAntialiasingHint(painter);
    for (const QVector<QPointF>& p : plan.polylines)
        drawPolyline(painter, p);
    if (!plan.joins.isEmpty()) painter->drawLines(plan.joins);
    if (plan.columns.empty()) return;
    painter->setAntialiasing(false);
    if (plan.inPicture && InPixels(painter)) {
        QImage& picture = BarPicture();
        const QRect& area = plan.barArea;
        const int width = area.width(), height = area.height();
        if (picture.width() < width || picture.height() < height)
            picture = QImage(std::max(width, picture.width()), std::max(height, picture.height()),
                             QImage::Format_ARGB32_Premultiplied);
        uchar* bits = picture.bits();
        const qsizetype stride = picture.bytesPerLine();
        for (int y = 0; y < height; ++y)
            std::memset(bits + y * stride, 0, static_cast<std::size_t>(width) * sizeof(QRgb));
        const QRgb ink = qPremultiply(pen.color().rgba());
        for (const PixelRect& r : plan.rects) {
            uchar* p = bits + (r.y - area.top()) * stride + (r.x - area.left()) * qsizetype(sizeof(QRgb));
            if (r.width == 1) {
                for (int y = 0; y < r.height; ++y, p += stride)
                    *reinterpret_cast<QRgb*>(p) = ink;
            } else {
                for (int y = 0; y < r.height; ++y, p += stride)
                    std::fill_n(reinterpret_cast<QRgb*>(p), r.width, ink);
            }
        }
        painter->drawImage(area.topLeft(), picture, QRect(0, 0, width, height));
    } else {
        QVector<QRect> fill;
        fill.reserve(static_cast<qsizetype>(plan.rects.size()));
        for (const PixelRect& r : plan.rects)
            fill.append(QRect(r.x, r.y, r.width, r.height));
        painter->setPen(Qt::NoPen);
        painter->setBrush(pen.color());
        painter->drawRects(fill);
        painter->setBrush(Qt::NoBrush);
    }
    painter->setPen(pen);
}

// Hands the graph the points that show the line over the key axis's pixel columns; true when they
// are new, false when the line and the axis are as when they were last handed.
bool MinMaxGraph::Hand() {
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

}  // namespace plat::detail
