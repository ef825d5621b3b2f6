// The 3-sides view of the calculation modes 2 and 3: the colour and intensity space from three
// sides, each projection zoomed to the taught colours and the current point, and a strip chart of
// the raw red, green and blue values.
#include <span>

#include "colour-scope/core/graph_geometry.h"
#include "colour-scope/qvhuex.h"

namespace colourscope {

namespace {

constexpr int kStripPointsPerScreen = 101;

void SetRanges(int graph, const ZoomRanges& r) {
    plat::SetAxisScalingMode(S.p3sidesview, graph, plat::VAL_XAXIS, plat::VAL_MANUAL, r.x.min, r.x.max);
    plat::SetAxisScalingMode(S.p3sidesview, graph, plat::VAL_LEFT_YAXIS, plat::VAL_MANUAL, r.y.min, r.y.max);
}

}  // namespace

void ShowGraph3SidesView() {
    const ThreeSidesRanges r = ThreeSidesView(S.ctt, S.dataX, S.dataY, S.dataINT);
    SetRanges(P3SIDESVIEW_XY, r.xy);
    SetRanges(P3SIDESVIEW_XINT, r.xint);
    SetRanges(P3SIDESVIEW_YINT, r.yint);
    const AxisRange strip = StripChartRange(S.graph.rawbuf);
    plat::SetAxisScalingMode(S.p3sidesview, P3SIDESVIEW_RGBCHART, plat::VAL_LEFT_YAXIS, plat::VAL_MANUAL,
                             strip.min, strip.max);
    plat::SetGraphCursor(S.p3sidesview, P3SIDESVIEW_XY, 1, S.dataX, S.dataY);
    plat::SetGraphCursor(S.p3sidesview, P3SIDESVIEW_XINT, 1, S.dataX, S.dataINT);
    plat::SetGraphCursor(S.p3sidesview, P3SIDESVIEW_YINT, 1, S.dataY, S.dataINT);
    plat::SetCtrlAttribute(S.p3sidesview, P3SIDESVIEW_RGBCHART, plat::ATTR_POINTS_PER_SCREEN,
                           kStripPointsPerScreen);
    plat::PlotStripChart(S.p3sidesview, P3SIDESVIEW_RGBCHART, std::span<const double>(S.graph.rawbuf));
}

void ShowGraph3SidesViewInCalcModes() {
    if (S.calcmode == 2 || S.calcmode == 3) ShowGraph3SidesView();
}

int CBF_P3SIDESVIEW(int panel, int event, void*, int, int) {
    if (event == plat::EVENT_CLOSE) plat::HidePanel(panel);
    return 0;
}

}  // namespace colourscope
