// The graph panel in the data panel's place: the recorded signals as seven line graphs over the
// recorded lines, one shown at a time, and the newest values.
#include <span>

#include "colour-scope/qvhuex.h"

namespace colourscope {

namespace {

// The graph of each signal, in SIGNAL order: red, green, blue, X, Y, INT, temperature.
constexpr std::array<int, kPanelSignals> kSignalGraphs = {
    GRAPHP_GRAPHRED, GRAPHP_GRAPHGREEN, GRAPHP_GRAPHBLUE, GRAPHP_GRAPHX,
    GRAPHP_GRAPHY,   GRAPHP_GRAPHINT,   GRAPHP_GRAPHTEMP};
constexpr std::array<int, kPanelSignals> kSignalDisplays = {GRAPHP_RED, GRAPHP_GREEN, GRAPHP_BLUE, GRAPHP_X,
                                                            GRAPHP_Y,   GRAPHP_INT,   GRAPHP_TEMP};

}  // namespace

void InitPanelGraph() {
    for (int g : kSignalGraphs)
        plat::DeleteGraphPlot(S.graphpanel, g, -1, plat::VAL_IMMEDIATE_DRAW);
    for (PanelLine& l : S.panelLines)
        l.Clear();
    S.panelLinePlot.fill(0);
    S.panelGraph.Init(PanelValuesOf(S));
}

void SetPanelGraphData() {
    const PanelValues v = PanelValuesOf(S);
    for (std::size_t s = 0; s < kPanelSignals; ++s)
        plat::SetCtrlVal(S.graphpanel, kSignalDisplays[s], static_cast<int>(v[s]));
    S.panelGraph.Add(v);
    const PanelGraph& pg = S.panelGraph;
    for (std::size_t s = 0; s < kPanelSignals; ++s) {
        const LinePoint from{static_cast<double>(pg.bufcnt[0]), static_cast<double>(pg.buf[s][0])};
        const LinePoint to{static_cast<double>(pg.bufcnt[1]), static_cast<double>(pg.buf[s][1])};
        const int graph = kSignalGraphs[s];
        int& plot = S.panelLinePlot[s];
        // A segment that goes on from the last one extends its line; the picture is the same as a
        // separate segment, without a plot per recorded line.
        if (S.panelLines[s].Add(from, to) == PanelLine::Step::Extend && plot > 0 &&
            plat::AppendToGraphPlot(S.graphpanel, graph, plot, std::span<const double>(&to.x, 1),
                                    std::span<const double>(&to.y, 1)) == 0)
            continue;
        const double xs[2] = {from.x, to.x}, ys[2] = {from.y, to.y};
        plot = plat::PlotXY(S.graphpanel, graph, std::span<const double>(xs), std::span<const double>(ys),
                            plat::VAL_CONNECTED_POINTS, plat::VAL_NO_POINT, plat::VAL_SOLID, 1,
                            kPanelSignalColours[s]);
    }
}

void SetGraphVisible() {
    int signal = 0;
    plat::GetCtrlVal(S.graphpanel, GRAPHP_SIGNAL, signal);
    for (int g : kSignalGraphs)
        plat::SetCtrlAttribute(S.graphpanel, g, plat::ATTR_VISIBLE, 0);
    const int shown = signal >= 0 && signal < kPanelSignals ? kSignalGraphs[static_cast<std::size_t>(signal)]
                                                            : GRAPHP_GRAPHRED;
    plat::SetCtrlAttribute(S.graphpanel, shown, plat::ATTR_VISIBLE, 1);
}

int CBF_ButtonShowGraph(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] {
        plat::DisplayPanel(S.graphpanel);
        plat::HidePanel(S.datapanel);
    });
}

int CBF_ButtonGpClose(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] {
        plat::DisplayPanel(S.datapanel);
        plat::HidePanel(S.graphpanel);
    });
}

int CBF_EditSignal(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, SetGraphVisible);
}

}  // namespace colourscope
