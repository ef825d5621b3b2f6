#pragma once
// Geometry of the live graphs: the boundary line X + Y = 4095, the tolerance circles of the teach
// rows, the zoomed view that fits itself to the taught colours and the current point, the three
// projections of the 3-sides view, and the range of its raw-value strip chart.

#include "colour-scope/core/frames.h"
#include "colour-scope/core/live_data.h"

#include <array>
#include <cstdint>

namespace colourscope {

// xramp[i] = i and yramp[i] = 4095 - i for i = 0..4095.
inline constexpr int kRampPoints = 4096;
using Ramp = std::array<std::uint16_t, kRampPoints>;
struct BoundaryLine {
    Ramp xramp, yramp;
};
BoundaryLine MakeBoundaryLine();

// The rectangle a circle (an ellipse arc of 3600 tenths of a degree) is drawn in.
struct Box {
    double left = 0, bottom = 0, right = 0, top = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

// One circle of radius t around (x, y): (x - t, y - t) .. (x + t, y + t).
Box CircleBox(int x, int y, int t);
// A row's tolerance ring, three circles: the circle; the same box with 0.025 added to all four
// coordinates; the lower-left corner moved by 0.05 and the upper-right by 0.005.
std::array<Box, 3> ToleranceRing(int x, int y, int t);

// The circles of teach row r in the three projections of the 3-sides view (X/Y, X/INT, Y/INT),
// with X, Y, INT and TOL at positions 0, 1, 2 and 3 of the row.
struct ThreeSidesCircles {
    Box xy, xint, yint;
};
ThreeSidesCircles ThreeSidesCirclesOf(const std::array<std::uint16_t, kCttWords>& ctt, int row);

// The zoomed XY view (SOURCE 3): both axes with the same width, square in data units.
struct ZoomRanges {
    AxisRange x, y;
    friend bool operator==(const ZoomRanges&, const ZoomRanges&) = default;
};
ZoomRanges ZoomedView(const std::array<std::uint16_t, kCttWords>& ctt, std::uint16_t calcmode,
                      std::uint16_t dataX, std::uint16_t dataY);

// The three projections of the 3-sides view: X/Y, X/INT, Y/INT, each square in data units.
struct ThreeSidesRanges {
    ZoomRanges xy, xint, yint;
};
ThreeSidesRanges ThreeSidesView(const std::array<std::uint16_t, kCttWords>& ctt, std::uint16_t dataX,
                                std::uint16_t dataY, std::uint16_t dataINT);

// The y range of the 3-sides view's strip chart: the smallest and largest buffered value (as
// integers, starting from 4096 and 0) widened by 15, not below 0.
AxisRange StripChartRange(const GraphBuffer& rawbuf);

}  // namespace colourscope
