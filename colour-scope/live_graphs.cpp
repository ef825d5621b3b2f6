// The data panel's graphs: per live frame the view SOURCE selects (RGB strip chart, cursor of the XY
// graph, intensity strip chart, or the zoomed view with the intensity bar), and their static content
// (boundary line, tolerance rings, the band of the selected teach row).
#include <span>

#include "colour-scope/qvhuex.h"

namespace colourscope {

namespace {

constexpr int kPointsPerScreen = 101;
constexpr int kBoundaryColour = 0xA0A0A0;
constexpr int kBandColour = 0x408080;

void ShowGraphData2() {
    const ZoomRanges z = ZoomedView(S.ctt, S.calcmode, S.dataX, S.dataY);
    plat::SetAxisScalingMode(S.datapanel, DATAP_ZOOMGRAPH, plat::VAL_XAXIS, plat::VAL_MANUAL, z.x.min,
                             z.x.max);
    plat::SetAxisScalingMode(S.datapanel, DATAP_ZOOMGRAPH, plat::VAL_LEFT_YAXIS, plat::VAL_MANUAL, z.y.min,
                             z.y.max);
    plat::SetGraphCursor(S.datapanel, DATAP_ZOOMGRAPH, 1, S.dataX, S.dataY);
    plat::SetGraphCursor(S.datapanel, DATAP_INTBAR, 1, S.dataINT, 50);
}

void PlotBuffer(int chart, const GraphBuffer& buf) {
    plat::SetCtrlAttribute(S.datapanel, chart, plat::ATTR_POINTS_PER_SCREEN, kPointsPerScreen);
    plat::PlotStripChart(S.datapanel, chart, std::span<const double>(buf));
}

void PlotCircle(int panel, int graph, const Box& b, int colour) {
    plat::PlotArc(panel, graph, b.left, b.bottom, b.right, b.top, 0, 3600, colour, plat::VAL_TRANSPARENT);
}

}  // namespace

// The band of the selected teach row in the intensity bar.
void InitGraphInt2() {
    plat::GetCtrlVal(S.parapanel, PARAP_CALCMODE, S.calcmode);
    int row = 0;
    plat::GetCtrlVal(S.ttpanel, TTP_NO, row);
    plat::DeleteGraphPlot(S.datapanel, DATAP_INTBAR, -1, plat::VAL_IMMEDIATE_DRAW);
    const auto cols = BandColumnsFor(S.calcmode);
    if (!cols || !IsTeachRow(row)) return;
    int c = 0, t = 0;
    plat::GetTableCellVal(S.ttpanel, TTP_TABLE, plat::MakePoint(cols->intensity, row + 1), c);
    plat::GetTableCellVal(S.ttpanel, TTP_TABLE, plat::MakePoint(cols->tolerance, row + 1), t);
    const IntensityBand band =
        IntensityBandOf(static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(t), kBarBandCap);
    plat::PlotRectangle(S.datapanel, DATAP_INTBAR, band.lower, 0.0, band.upper, 100.0, kBandColour,
                        kBandColour);
}

void InitGraphs() {
    InitGraphInt2();
    for (int g : {DATAP_XYGRAPH, DATAP_ZOOMGRAPH})
        plat::DeleteGraphPlot(S.datapanel, g, -1, plat::VAL_IMMEDIATE_DRAW);
    for (int g : {P3SIDESVIEW_XY, P3SIDESVIEW_XINT, P3SIDESVIEW_YINT})
        plat::DeleteGraphPlot(S.p3sidesview, g, -1, plat::VAL_IMMEDIATE_DRAW);
    plat::GetCtrlVal(S.parapanel, PARAP_CALCMODE, S.calcmode);
    if (!LayoutOf(S.calcmode)) return;
    // The boundary is a plain grey line: a dot drawn on each of its 4096 points looks the same but
    // made every repaint of the XY graph (each frame of SOURCE 1) take about 20 ms.
    if (!IsSiFamily(S.calcmode))
        plat::PlotXY(S.datapanel, DATAP_XYGRAPH, S.xramp.data(), S.yramp.data(),
                     static_cast<int>(S.xramp.size()), plat::VAL_FAT_LINE, plat::VAL_NO_POINT,
                     plat::VAL_SOLID, 1, kBoundaryColour);
    const bool threeD = LayoutOf(S.calcmode) == TableLayout::ThreeD;
    const int p = TolerancePosition(S.calcmode);
    for (int i = 0; i < kAnzVec; ++i) {
        const int colour = S.qvhuexarr[static_cast<std::size_t>(i)];
        if (threeD) {
            const ThreeSidesCircles c = ThreeSidesCirclesOf(S.ctt, i);
            PlotCircle(S.p3sidesview, P3SIDESVIEW_XY, c.xy, colour);
            PlotCircle(S.p3sidesview, P3SIDESVIEW_XINT, c.xint, colour);
            PlotCircle(S.p3sidesview, P3SIDESVIEW_YINT, c.yint, colour);
        }
        const TeachRow row = GetTeachRow(S.ctt, i);
        for (const Box& b : ToleranceRing(row[0], row[1], row[static_cast<std::size_t>(p)]))
            PlotCircle(S.datapanel, DATAP_ZOOMGRAPH, b, colour);
    }
}

void ShowGraph() {
    switch (S.source) {
        case 0:
            PlotBuffer(DATAP_RGBCHART, S.graph.rawbuf);
            break;
        case 1:
            plat::SetGraphCursor(S.datapanel, DATAP_XYGRAPH, 1, S.dataX, S.dataY);
            break;
        case 2:
            PlotBuffer(DATAP_INTCHART, S.graph.intbuf);
            break;
        case 3:
            ShowGraphData2();
            break;
        default:
            break;
    }
}

}  // namespace colourscope
