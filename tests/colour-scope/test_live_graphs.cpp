// Live data: derived values, the ring buffers, the per-mode names and ranges, the graph panel's
// segments, and the geometry of the zoomed view and the 3-sides view.

#include "colour-scope/core/graph_geometry.h"
#include "colour-scope/core/live_data.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace colourscope;

using Ctt = std::array<std::uint16_t, kCttWords>;

// Writes the five words of row r at ctt[5r..5r+4]; ctt is taken by value and returned, so calls
// chain to fill several rows.
Ctt WithRow(int r, std::array<std::uint16_t, 5> v, Ctt ctt = {}) {
    for (int k = 0; k < 5; ++k)
        ctt[static_cast<std::size_t>(5 * r + k)] = v[static_cast<std::size_t>(k)];
    return ctt;
}

TEST(LiveData, MeasuredColour) {
    // The results match dividing each component by 16 and limiting it to 255: 4095 gives 0xFF, 16
    // gives 0x01, 15 gives 0x00, and 65535 and 4096 both give 0xFF; red is the high byte.
    EXPECT_EQ(RgbColor(4095, 0, 16), 0xFF0001);
    EXPECT_EQ(RgbColor(15, 32, 4080), 0x0002FF);
    EXPECT_EQ(RgbColor(65535, 4096, 8000), 0xFFFFFF);  // components above 255 are limited
}

TEST(LiveData, OutputLeds) {
    // Each flag follows one bit of the value, lowest first: 5 lights the first and third, 10 the
    // second and fourth, and 16 and 255 light all four.
    EXPECT_EQ(OutputLedsFor(0), (OutputLeds{false, false, false, false}));
    EXPECT_EQ(OutputLedsFor(5), (OutputLeds{true, false, true, false}));
    EXPECT_EQ(OutputLedsFor(10), (OutputLeds{false, true, false, true}));
    EXPECT_EQ(OutputLedsFor(15), (OutputLeds{true, true, true, true}));
    EXPECT_EQ(OutputLedsFor(255), (OutputLeds{true, true, true, true}));
    EXPECT_EQ(OutputLedsFor(16), (OutputLeds{true, true, true, true}));
}

TEST(LiveData, IntensityBand) {
    // The band is value + tolerance limited to the cap, 4095 for strips and 4096 for bars, and
    // value - tolerance held at 0: 100 and 300 give 400 and 0.
    EXPECT_EQ(IntensityBandOf(4000, 200, kStripBandCap), (IntensityBand{4095, 3800}));
    EXPECT_EQ(IntensityBandOf(4000, 200, kBarBandCap), (IntensityBand{4096, 3800}));
    EXPECT_EQ(IntensityBandOf(100, 300, kStripBandCap), (IntensityBand{400, 0}));
    EXPECT_EQ(IntensityBandOf(65535, 65535, kStripBandCap), (IntensityBand{4095, 0}));
    // Modes 0..3 have band columns; mode 4 has none.
    EXPECT_EQ(BandColumnsFor(0)->intensity, 4);
    EXPECT_EQ(BandColumnsFor(1)->tolerance, 5);
    EXPECT_EQ(BandColumnsFor(2)->intensity, 3);
    EXPECT_EQ(BandColumnsFor(3)->tolerance, 4);
    EXPECT_FALSE(BandColumnsFor(4));
}

TEST(LiveData, RingBuffersKeepTheLast100Frames) {
    // rawbuf holds R, G and B per frame and intbuf holds INT and the band's upper and lower edge,
    // three slots each for 100 frames; the newest frame sits in slots 297..299 and older frames
    // move toward slot 0.
    GraphBuffers g;
    for (int f = 1; f <= 101; ++f) {
        Measurement m;
        m.dataR = static_cast<std::uint16_t>(f);
        m.dataG = static_cast<std::uint16_t>(1000 + f);
        m.dataB = static_cast<std::uint16_t>(2000 + f);
        m.dataINT = static_cast<std::uint16_t>(3000 + f);
        g.Append(m, IntensityBand{f + 1, f - 1});
        if (f == 1) {
            // After one frame every slot before the newest is still zero.
            EXPECT_EQ(g.rawbuf[296], 0.0);
            EXPECT_EQ(g.rawbuf[297], 1.0);
            EXPECT_EQ(g.rawbuf[0], 0.0);
        }
    }
    // After 101 frames, slots 0..2 hold frame 2.
    EXPECT_EQ(g.rawbuf[0], 2.0);  // frame 1 dropped out
    EXPECT_EQ(g.rawbuf[1], 1002.0);
    EXPECT_EQ(g.rawbuf[2], 2002.0);
    EXPECT_EQ(g.rawbuf[297], 101.0);
    EXPECT_EQ(g.rawbuf[299], 2101.0);
    EXPECT_EQ(g.intbuf[297], 3101.0);
    EXPECT_EQ(g.intbuf[298], 102.0);
    EXPECT_EQ(g.intbuf[299], 100.0);
}

TEST(LiveData, SourceVisibility) {
    // Each calculation mode 0..3 has its own set of visible sources; mode 4 has none.
    EXPECT_EQ(*SourceVisibilityFor(0), (SourceVisibility{true, false, true, false, false, false, false}));
    EXPECT_EQ(*SourceVisibilityFor(1), (SourceVisibility{false, true, false, true, false, false, false}));
    EXPECT_EQ(*SourceVisibilityFor(2), (SourceVisibility{false, true, false, false, true, false, false}));
    EXPECT_EQ(*SourceVisibilityFor(3), (SourceVisibility{false, true, false, false, false, true, true}));
    EXPECT_FALSE(SourceVisibilityFor(4));
}

TEST(LiveData, NamesAndRangesPerCalculationMode) {
    // Modes 0 and 2 share labels, colours and a 0..4096 range on every axis; modes 1 and 3 share
    // another set.
    for (std::uint16_t mode : {0, 2}) {
        const DisplayNames n = *DisplayNamesFor(mode);
        EXPECT_STREQ(n.labels[0], "X");
        EXPECT_STREQ(n.labels[2], "INT");
        EXPECT_EQ(n.labelBackground, (std::array<int, 2>{0xE0E0E0, 0xE0E0E0}));
        EXPECT_EQ(n.textBackground, (std::array<int, 2>{0xFF0000, 0x00FF00}));
        EXPECT_EQ(n.xyGraphY, (AxisRange{0, 4096}));
        EXPECT_EQ(n.xyGraphX, (AxisRange{0, 4096}));
        EXPECT_EQ(n.intChartY, (AxisRange{0, 4096}));
        EXPECT_EQ(n.intBarX, (AxisRange{0, 4096}));
    }
    for (std::uint16_t mode : {1, 3}) {
        const DisplayNames n = *DisplayNamesFor(mode);
        EXPECT_STREQ(n.labels[1], "i");
        EXPECT_STREQ(n.labels[2], "M");
        EXPECT_EQ(n.labelBackground, (std::array<int, 2>{0x00FF00, 0x80FFFF}));
        EXPECT_EQ(n.textBackground, (std::array<int, 2>{0xFF0000, 0xFFFF00}));
        EXPECT_EQ(n.xyGraphY, (AxisRange{0, 4000}));
        EXPECT_EQ(n.xyGraphX, (AxisRange{0, 10000}));
        EXPECT_EQ(n.intChartY, (AxisRange{0, 1200}));
        EXPECT_EQ(n.intBarX, (AxisRange{0, 1200}));
    }
    EXPECT_FALSE(DisplayNamesFor(4));

    EXPECT_STREQ(CalcModeItemsFor(0)->sourceItems[2], "X/Y INT");
    EXPECT_FALSE(CalcModeItemsFor(0)->threeSidesShown);
    EXPECT_STREQ(CalcModeItemsFor(1)->sourceItems[0], "s/i");
    EXPECT_STREQ(CalcModeItemsFor(2)->sourceItems[2], "X/Y/INT");
    EXPECT_TRUE(CalcModeItemsFor(2)->threeSidesShown);
    EXPECT_STREQ(CalcModeItemsFor(2)->threeSidesLabels[1], "X/INT");
    EXPECT_STREQ(CalcModeItemsFor(3)->threeSidesLabels[2], "i/M");
    EXPECT_FALSE(CalcModeItemsFor(4));
}

TEST(PanelGraph, SegmentsAndTheWrap) {
    PanelGraph g;
    PanelValues v{};
    v.fill(7);
    // Init sets the previous values to 7, yet the first Add draws a zero-length line at the new
    // values, so the Init values do not appear in the buffer.
    g.Init(v);
    v.fill(10);
    g.Add(v);  // first line: no length, at x 0
    EXPECT_EQ(g.bufcnt, (std::array<std::uint16_t, 2>{0, 0}));
    EXPECT_EQ(g.buf[0], (std::array<std::uint16_t, 2>{10, 10}));
    v.fill(20);
    // From the second Add on, a segment runs from the last x to the next, each signal going from
    // its old value to its new one; buf[6] holds 10 then 20.
    g.Add(v);
    EXPECT_EQ(g.bufcnt, (std::array<std::uint16_t, 2>{0, 1}));
    EXPECT_EQ(g.buf[6], (std::array<std::uint16_t, 2>{10, 20}));

    // graphcnt is a 16-bit count, so the Add after 65535 wraps it to 0.
    g.graphcnt = 65535;
    v.fill(30);
    g.Add(v);
    EXPECT_EQ(g.graphcnt, 0);
    v.fill(40);
    g.Add(v);  // from x 65535 to x 0, both ends at its own values
    EXPECT_EQ(g.bufcnt, (std::array<std::uint16_t, 2>{65535, 0}));
    EXPECT_EQ(g.buf[3], (std::array<std::uint16_t, 2>{40, 40}));

    Measurement m;
    m.dataTemp = 5;
    m.dataINT = 6;
    // Panel slot 6 takes dataTemp and slot 5 takes dataINT.
    EXPECT_EQ(PanelValuesOf(m)[6], 5);
    EXPECT_EQ(PanelValuesOf(m)[5], 6);
    EXPECT_EQ(kPanelSignalColours[5], 0x008080);
}

// ---- geometry ----

TEST(Geometry, BoundaryLine) {
    // The ramp runs from x 0, y 4095 to x 4095, y 0, with x + y equal to 4095 at every point.
    const BoundaryLine b = MakeBoundaryLine();
    EXPECT_EQ(b.xramp[0], 0);
    EXPECT_EQ(b.yramp[0], 4095);
    EXPECT_EQ(b.xramp[4095], 4095);
    EXPECT_EQ(b.yramp[4095], 0);
    for (int i = 0; i < kRampPoints; ++i)
        EXPECT_EQ(b.xramp[static_cast<std::size_t>(i)] + b.yramp[static_cast<std::size_t>(i)], 4095);
}

TEST(Geometry, ToleranceRing) {
    // Ring 0 is centre ± radius; ring 1 moves all four edges by 0.025, and ring 2 moves left and
    // top by 0.05 but right and bottom only by 0.005.
    const auto ring = ToleranceRing(1000, 800, 200);
    EXPECT_EQ(ring[0], (Box{800, 600, 1200, 1000}));
    EXPECT_EQ(ring[1], (Box{800.025, 600.025, 1200.025, 1000.025}));
    EXPECT_EQ(ring[2], (Box{800.05, 600.05, 1200.005, 1000.005}));
    EXPECT_EQ(ToleranceRing(1, 1, 1)[0], (Box{0, 0, 2, 2}));
    EXPECT_EQ(CircleBox(10, 20, 50), (Box{-40, -30, 60, 70}));

    // Row 4's fourth word, 100, is the radius: XY is boxed around (2000,1500), X/INT around
    // (2000,3000) and Y/INT around (1500,3000), each ± 100.
    const Ctt ctt = WithRow(4, {2000, 1500, 3000, 100, 1});
    const ThreeSidesCircles c = ThreeSidesCirclesOf(ctt, 4);
    EXPECT_EQ(c.xy, (Box{1900, 1400, 2100, 1600}));
    EXPECT_EQ(c.xint, (Box{1900, 2900, 2100, 3100}));
    EXPECT_EQ(c.yint, (Box{1400, 2900, 1600, 3100}));
}

TEST(Geometry, ZoomedViewOfOneRow) {
    const Ctt ctt = WithRow(0, {1000, 1200, 50, 3000, 100});
    // Row 0's box is 950..1050 by 1150..1250; with the point at (1100,1200) the x span 950..1100
    // is 150, wider than y's 100, so both axes get 150 around their centres, 950..1100 and
    // 1125..1275, then 25 more on each side.
    const ZoomRanges z = ZoomedView(ctt, 0, 1100, 1200);
    EXPECT_EQ(z.x, (AxisRange{925, 1125}));
    EXPECT_EQ(z.y, (AxisRange{1100, 1300}));
    // the same row in a three-dimensional mode takes its tolerance from position 3
    const Ctt ctt3 = WithRow(0, {1000, 1200, 3000, 50, 1});
    EXPECT_EQ(ZoomedView(ctt3, 2, 1100, 1200), z);
}

TEST(Geometry, ZoomedViewOfAnEmptyTable) {
    Ctt reset{};
    reset.fill(1);
    // Both tables give the fixed view, 0..10000 widened by the same 25 margin.
    EXPECT_EQ(ZoomedView(reset, 0, 5000, 42), (ZoomRanges{{-25, 10025}, {-25, 10025}}));
    EXPECT_EQ(ZoomedView(WithRow(3, {10, 10, 5000, 5000, 5000}), 0, 1, 1),
              (ZoomRanges{{-25, 10025}, {-25, 10025}}));
}

TEST(Geometry, ZoomedViewEdges) {
    // A tolerance larger than the coordinate: negative box edge and axis start.
    const ZoomRanges neg = ZoomedView(WithRow(0, {100, 100, 300, 0, 0}), 0, 100, 100);
    EXPECT_EQ(neg.x, (AxisRange{-225, 425}));
    // Odd spans are halved with truncation: box 100..201, point inside.
    Ctt ctt = WithRow(0, {150, 150, 50, 0, 0});
    ctt = WithRow(1, {151, 151, 50, 0, 0}, ctt);
    // Rows 0 and 1 together span 100..201, 101 wide; the half truncates to 50, so the axis is 150
    // ± 50, then ± 25.
    EXPECT_EQ(ZoomedView(ctt, 1, 120, 120).x, (AxisRange{75, 225}));
    // A point below the box stretches from the point to the box's top.
    const ZoomRanges below = ZoomedView(WithRow(0, {1000, 1000, 100, 0, 0}), 0, 500, 1000);
    // x runs 500..1100, 600 wide, so the y axis also gets 600 around its centre 1000.
    EXPECT_EQ(below.x, (AxisRange{500 - 25, 1100 + 25}));
    EXPECT_EQ(below.y, (AxisRange{1000 - 300 - 25, 1000 + 300 + 25}));
}

TEST(Geometry, ThreeSidesView) {
    const Ctt ctt = WithRow(2, {2000, 1500, 3000, 100, 1});
    // Tolerance 100 around (2000,1500,3000) gives a 200 span on each axis, with 25 added on each
    // side.
    const ThreeSidesRanges r = ThreeSidesView(ctt, 2000, 1500, 3000);
    EXPECT_EQ(r.xy, (ZoomRanges{{1875, 2125}, {1375, 1625}}));
    EXPECT_EQ(r.xint, (ZoomRanges{{1875, 2125}, {2875, 3125}}));
    EXPECT_EQ(r.yint, (ZoomRanges{{1375, 1625}, {2875, 3125}}));

    // A zero table gives the fixed view in all three projections.
    const ThreeSidesRanges empty = ThreeSidesView(Ctt{}, 10, 20, 30);
    for (const ZoomRanges& z : {empty.xy, empty.xint, empty.yint})
        EXPECT_EQ(z, (ZoomRanges{{-25, 10025}, {-25, 10025}}));

    // Each projection takes the larger span of its two dimensions.
    const ThreeSidesRanges wide = ThreeSidesView(ctt, 2000, 1500, 4000);  // INT above the box
    // INT 4000 stretches the INT span to 2900..4000, 1100 wide around 3450, and x in this
    // projection gets the same 1100.
    EXPECT_EQ(wide.xint.y, (AxisRange{3450 - 550 - 25, 3450 + 550 + 25}));
    EXPECT_EQ(wide.xint.x, (AxisRange{2000 - 550 - 25, 2000 + 550 + 25}));
    EXPECT_EQ(wide.xy, r.xy);
}

TEST(Geometry, StripChartRange) {
    GraphBuffer buf{};
    // In each case the top is the largest value plus 15; a low value of 3 gives a start of 0 and
    // 100.7 gives 85.
    EXPECT_EQ(StripChartRange(buf), (AxisRange{0, 15}));
    buf.fill(5000);
    EXPECT_EQ(StripChartRange(buf), (AxisRange{4081, 5015}));
    buf[10] = 100.7;
    EXPECT_EQ(StripChartRange(buf), (AxisRange{85, 5015}));
    buf[11] = 3;
    EXPECT_EQ(StripChartRange(buf), (AxisRange{0, 5015}));
}

}  // namespace
