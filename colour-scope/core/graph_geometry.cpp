/*
 * Computes plot geometry from the teach table's 75 cells, five per row: boxes for the tolerance
 * circles and axis ranges for the zoomed XY view and the three 3-sides projections. Both views
 * follow one scheme. They collect, per dimension, the extent of centre ± tolerance over the taught
 * rows and stretch it to reach the current measurement. Then each pair of axes is made equally
 * wide around its own centre, plus a 25-unit margin.
 */
#include "colour-scope/core/graph_geometry.h"

#include "colour-scope/core/teach_table.h"

#include <algorithm>
#include <utility>

namespace colourscope {

namespace {

constexpr int kEmptyBelow = 10;  // rows with X and Y both at most 10 count as empty
constexpr int kMargin = 25;

// The extent of the taught rows in one dimension.
struct Extent {
    // Starts inverted so the first Extend sets both ends. If no row is taught, the bounds stay at
    // 10000 and 0.
    int min = 10000, max = 0;
    void Extend(int centre, int t) {
        min = std::min(min, centre - t);
        max = std::max(max, centre + t);
    }
    // With no taught row, min 10000 exceeds max 0, and the swap turns this into the box 0..10000.
    void SwapIfEmpty() {
        if (max < min) std::swap(min, max);
    }
};

struct Span {
    int span = 0, centre = 0;
};

// A value outside the box stretches the span from the box's far edge to the value.
Span SpanOf(const Extent& e, int v) {
    Span s;
    // With a box of 100..300, v 400 gives span 300 and centre 250, and v 50 gives span 250 and
    // centre 175.
    if (v > e.max) {
        s.span = v - e.min;
        s.centre = e.min + s.span / 2;
    } else if (v < e.min) {
        s.span = e.max - v;
        s.centre = v + s.span / 2;
    } else {
        s.span = e.max - e.min;
        s.centre = e.min + s.span / 2;
    }
    return s;
}

ZoomRanges Square(const Span& a, const Span& b) {
    // Both axes use half of the larger span, which makes the view square in data units. Spans 300
    // and 100 with centres 250 and 500 give x 75..425 and y 325..675.
    const int half = std::max(a.span, b.span) / 2;
    return ZoomRanges{{a.centre - half - kMargin, a.centre + half + kMargin},
                      {b.centre - half - kMargin, b.centre + half + kMargin}};
}

int Cell(const std::array<std::uint16_t, kCttWords>& ctt, int row, int pos) {
    // Row-major: row r's cells are ctt[5r .. 5r + 4].
    return ctt[static_cast<std::size_t>(kTeachValues * row + pos)];
}

bool RowIsTaught(const std::array<std::uint16_t, kCttWords>& ctt, int row) {
    return Cell(ctt, row, 0) > kEmptyBelow || Cell(ctt, row, 1) > kEmptyBelow;
}

}  // namespace

BoundaryLine MakeBoundaryLine() {
    BoundaryLine b{};
    for (int i = 0; i < kRampPoints; ++i) {
        b.xramp[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
        // The points (i, 4095 - i) trace X + Y = 4095 from (0, 4095) to (4095, 0).
        b.yramp[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(4095 - i);
    }
    return b;
}

Box CircleBox(int x, int y, int t) {
    return Box{double(x - t), double(y - t), double(x + t), double(y + t)};
}

std::array<Box, 3> ToleranceRing(int x, int y, int t) {
    const Box b = CircleBox(x, y, t);
    return {b, Box{b.left + 0.025, b.bottom + 0.025, b.right + 0.025, b.top + 0.025},
            Box{b.left + 0.05, b.bottom + 0.05, b.right + 0.005, b.top + 0.005}};
}

ThreeSidesCircles ThreeSidesCirclesOf(const std::array<std::uint16_t, kCttWords>& ctt, int row) {
    // A row that IsTeachRow rejects yields three default, all-zero boxes.
    if (!IsTeachRow(row)) return {};
    const int x = Cell(ctt, row, 0), y = Cell(ctt, row, 1), in = Cell(ctt, row, 2), t = Cell(ctt, row, 3);
    // In the X/INT and Y/INT boxes, INT takes the vertical axis, and all three boxes share the
    // radius from cell 3.
    return ThreeSidesCircles{CircleBox(x, y, t), CircleBox(x, in, t), CircleBox(y, in, t)};
}

ZoomRanges ZoomedView(const std::array<std::uint16_t, kCttWords>& ctt, std::uint16_t calcmode,
                      std::uint16_t dataX, std::uint16_t dataY) {
    // Which cell holds the tolerance depends on the calculation mode.
    const int p = TolerancePosition(calcmode);
    Extent ex, ey;
    for (int r = 0; r < kAnzVec; ++r) {
        if (!RowIsTaught(ctt, r)) continue;
        const int t = Cell(ctt, r, p);
        ex.Extend(Cell(ctt, r, 0), t);
        ey.Extend(Cell(ctt, r, 1), t);
    }
    ex.SwapIfEmpty();
    ey.SwapIfEmpty();
    return Square(SpanOf(ex, dataX), SpanOf(ey, dataY));
}

ThreeSidesRanges ThreeSidesView(const std::array<std::uint16_t, kCttWords>& ctt, std::uint16_t dataX,
                                std::uint16_t dataY, std::uint16_t dataINT) {
    Extent ex, ey, ei;
    for (int r = 0; r < kAnzVec; ++r) {
        if (!RowIsTaught(ctt, r)) continue;
        // Unlike ZoomedView, the tolerance here is always cell 3, whatever the calculation mode.
        const int t = Cell(ctt, r, 3);
        ex.Extend(Cell(ctt, r, 0), t);
        ey.Extend(Cell(ctt, r, 1), t);
        ei.Extend(Cell(ctt, r, 2), t);
    }
    ex.SwapIfEmpty();
    ey.SwapIfEmpty();
    ei.SwapIfEmpty();
    const Span sx = SpanOf(ex, dataX), sy = SpanOf(ey, dataY), si = SpanOf(ei, dataINT);
    return ThreeSidesRanges{Square(sx, sy), Square(sx, si), Square(sy, si)};
}

AxisRange StripChartRange(const GraphBuffer& rawbuf) {
    int lo = 4096, hi = 0;
    for (const double v : rawbuf) {
        // Clamping to ±1e9 before the cast keeps the conversion within the range of int.
        const int i = static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
        lo = std::min(lo, i);
        hi = std::max(hi, i);
    }
    // Values spanning 200..900 give 185..915, and a low of 10 gives 0 rather than -5.
    return AxisRange{std::max(lo - 15, 0), hi + 15};
}

}  // namespace colourscope
