// The data panel per live frame: the values, the big displays, the measured colour, the output
// LEDs of the four-output mode and the ring buffers behind the strip charts; which graph SOURCE
// shows, and the names and ranges of the displays per calculation mode.
#include "colour-scope/qvhuex.h"

namespace colourscope {

namespace {
// Sets a control's visibility attribute to 1 or 0, the numeric form the platform expects.
void Show(int panel, int control, bool visible) {
    plat::SetCtrlAttribute(panel, control, plat::ATTR_VISIBLE, visible ? 1 : 0);
}
// Widens a 16-bit frame value to int before it goes to the control.
void Put(int panel, int control, std::uint16_t v) {
    plat::SetCtrlVal(panel, control, static_cast<int>(v));
}
}  // namespace

// Runs once per live frame, so every call also appends one entry to the strip-chart rings through
// InitGraphBuffers at the end.
void SetPanelData() {
    const int dp = S.datapanel;
    Put(dp, DATAP_RED, S.dataR);
    Put(dp, DATAP_GREEN, S.dataG);
    Put(dp, DATAP_BLUE, S.dataB);
    // The chart displays beside the RGB chart show the same values as the main red, green and blue
    // displays; which set is visible is decided in DispVis.
    Put(dp, DATAP_CHARTRED, S.dataR);
    Put(dp, DATAP_CHARTGREEN, S.dataG);
    Put(dp, DATAP_CHARTBLUE, S.dataB);
    Put(dp, DATAP_X, S.dataX);
    Put(dp, DATAP_Y, S.dataY);
    Put(dp, DATAP_INT, S.dataINT);
    Put(dp, DATAP_COLNO, S.dataCOL);
    Put(dp, DATAP_TEMP, S.dataTemp);
    Put(dp, DATAP_GROUP, S.dataGroup);
    Put(dp, DATAP_TRIGGER, S.dataTrigger);
    Put(S.colbigpanel, COLBIGP_COLNO, S.dataCOL);
    Put(S.grpbigpanel, GRPBIGP_GROUP, S.dataGroup);
    // The colour box shows the measured colour through its frame colour, not its value, so the
    // packed colour is kept in S.rgbcolor.
    S.rgbcolor = RgbColor(S.dataR, S.dataG, S.dataB);
    plat::SetCtrlAttribute(dp, DATAP_COLORBOX, plat::ATTR_FRAME_COLOR, S.rgbcolor);
    // The four output LEDs are only updated in the four-output evaluation mode; in other modes
    // they keep whatever they last showed.
    if (S.evalmode == kEvalFourOutputs) {
        const OutputLeds leds = OutputLedsFor(S.dataCOL);
        // Each LED field is named after the control number it drives: led17 goes to DATAP_OUT3
        // (17), led13 to DATAP_OUT0 (13).
        plat::SetCtrlVal(dp, DATAP_OUT3, leds.led17 ? 1 : 0);
        plat::SetCtrlVal(dp, DATAP_OUT2, leds.led15 ? 1 : 0);
        plat::SetCtrlVal(dp, DATAP_OUT1, leds.led14 ? 1 : 0);
        plat::SetCtrlVal(dp, DATAP_OUT0, leds.led13 ? 1 : 0);
    }
    InitGraphBuffers();
}

void InitGraphBuffers() {
    // The calculation mode and teach-table row are read afresh on each call, so a change on PARAP
    // or TTP takes effect at the next frame.
    plat::GetCtrlVal(S.parapanel, PARAP_CALCMODE, S.calcmode);
    int row = 0;
    plat::GetCtrlVal(S.ttpanel, TTP_NO, row);
    IntensityBand band;
    // The band is read from the teach table only when the calculation mode has band columns and
    // the row is a teach row; otherwise the default-constructed band is appended.
    if (const auto cols = BandColumnsFor(S.calcmode); cols && IsTeachRow(row)) {
        int c = 0, t = 0;
        // Table rows are 1-based while TTP_NO counts from 0, so row 0 reads table row 1.
        plat::GetTableCellVal(S.ttpanel, TTP_TABLE, plat::MakePoint(cols->intensity, row + 1), c);
        plat::GetTableCellVal(S.ttpanel, TTP_TABLE, plat::MakePoint(cols->tolerance, row + 1), t);
        // The cell values are narrowed to 16 bits and the band is limited by kStripBandCap.
        band = IntensityBandOf(static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(t), kStripBandCap);
    }
    S.graph.Append(S, band);
}

void DispVis() {
    plat::GetCtrlVal(S.datapanel, DATAP_SOURCE, S.source);
    // Source 3 is the zoomed view; in a three-dimensional calculation layout it also opens the
    // 3-sides view panel.
    if (S.source == 3) {
        plat::GetCtrlVal(S.parapanel, PARAP_CALCMODE, S.calcmode);
        if (LayoutOf(S.calcmode) == TableLayout::ThreeD) plat::DisplayPanel(S.p3sidesview);
    }
    const auto vis = SourceVisibilityFor(S.source);
    // When SourceVisibilityFor has no entry for this source, every display keeps its current
    // visibility.
    if (!vis) return;
    const int dp = S.datapanel;
    for (int c : {DATAP_CHARTRED, DATAP_CHARTGREEN, DATAP_CHARTBLUE})
        Show(dp, c, vis->rgbDisplays);
    for (int c : {DATAP_X, DATAP_Y, DATAP_INT})
        Show(dp, c, vis->xyDisplays);
    Show(dp, DATAP_RGBCHART, vis->rgbChart);
    Show(dp, DATAP_XYGRAPH, vis->xyGraph);
    Show(dp, DATAP_INTCHART, vis->intChart);
    Show(dp, DATAP_ZOOMGRAPH, vis->zoomedGraph);
    Show(dp, DATAP_INTBAR, vis->intBar);
}

// Renames and rescales the displays and graphs for the current calculation mode, on DATAP,
// P3SIDESVIEW and GRAPHP alike.
void SetDispNames() {
    plat::GetCtrlVal(S.parapanel, PARAP_CALCMODE, S.calcmode);
    const auto names = DisplayNamesFor(S.calcmode);
    if (!names) return;
    const int dp = S.datapanel;
    const int displays[3] = {DATAP_X, DATAP_Y, DATAP_INT};
    for (int k = 0; k < 3; ++k)
        plat::SetCtrlAttribute(dp, displays[k], plat::ATTR_LABEL_TEXT,
                               std::string(names->labels[static_cast<std::size_t>(k)]));
    // Only X and Y take mode-specific label and text backgrounds; INT keeps its own.
    for (int k = 0; k < 2; ++k) {
        plat::SetCtrlAttribute(dp, displays[k], plat::ATTR_LABEL_BGCOLOR,
                               names->labelBackground[static_cast<std::size_t>(k)]);
        plat::SetCtrlAttribute(dp, displays[k], plat::ATTR_TEXT_BGCOLOR,
                               names->textBackground[static_cast<std::size_t>(k)]);
    }
    // Plot handle -1 deletes every plot, so points drawn under the old mode's ranges do not stay
    // on the rescaled graphs.
    for (int g : {DATAP_XYGRAPH, DATAP_ZOOMGRAPH, DATAP_INTBAR})
        plat::DeleteGraphPlot(dp, g, -1, plat::VAL_IMMEDIATE_DRAW);
    for (int g : {P3SIDESVIEW_XY, P3SIDESVIEW_XINT, P3SIDESVIEW_YINT})
        plat::DeleteGraphPlot(S.p3sidesview, g, -1, plat::VAL_IMMEDIATE_DRAW);
    // Manual scaling fixes each axis to the mode's range instead of letting the graph autoscale to
    // the data.
    plat::SetAxisScalingMode(dp, DATAP_XYGRAPH, plat::VAL_LEFT_YAXIS, plat::VAL_MANUAL, names->xyGraphY.min,
                             names->xyGraphY.max);
    plat::SetAxisScalingMode(dp, DATAP_XYGRAPH, plat::VAL_XAXIS, plat::VAL_MANUAL, names->xyGraphX.min,
                             names->xyGraphX.max);
    plat::SetAxisScalingMode(dp, DATAP_INTCHART, plat::VAL_LEFT_YAXIS, plat::VAL_MANUAL, names->intChartY.min,
                             names->intChartY.max);
    plat::SetAxisScalingMode(dp, DATAP_INTBAR, plat::VAL_XAXIS, plat::VAL_MANUAL, names->intBarX.min,
                             names->intBarX.max);
    // The graphs' axis titles, and the intensity chart's legend, name the same values as the
    // displays beside them.
    const std::string x = names->labels[0], y = names->labels[1], intensity = names->labels[2];
    for (int g : {DATAP_XYGRAPH, DATAP_ZOOMGRAPH}) {
        plat::SetCtrlAttribute(dp, g, plat::ATTR_XNAME, x);
        plat::SetCtrlAttribute(dp, g, plat::ATTR_YNAME, y);
    }
    plat::SetCtrlAttribute(dp, DATAP_INTBAR, plat::ATTR_XNAME, intensity);
    plat::SetCtrlAttribute(dp, DATAP_INTCHART, plat::ATTR_YNAME, intensity);
    plat::SetTraceAttribute(dp, DATAP_INTCHART, 1, plat::ATTR_TRACE_LG_TEXT, intensity);
    // The graph panel names them alike: the newest values, the SIGNAL ring and the graphs' titles.
    const int graphLabels[3] = {GRAPHP_X, GRAPHP_Y, GRAPHP_INT};
    const int signalGraphs[3] = {GRAPHP_GRAPHX, GRAPHP_GRAPHY, GRAPHP_GRAPHINT};
    for (int k = 0; k < 3; ++k) {
        const std::string label = names->labels[static_cast<std::size_t>(k)];
        plat::SetCtrlAttribute(S.graphpanel, graphLabels[k], plat::ATTR_LABEL_TEXT, label);
        // SIGNAL items 3, 4 and 5 are renamed in place with their values 3 to 5 kept, so a SIGNAL
        // selection still picks the same signal.
        plat::ReplaceListItem(S.graphpanel, GRAPHP_SIGNAL, 3 + k, label, 3 + k);
        plat::SetCtrlAttribute(S.graphpanel, signalGraphs[k], plat::ATTR_YNAME, label);
    }
}

// Shows the raw red, green and blue values both as numbers and as bars, together with the delta
// that DeltaRaw computes from the three.
void SetPanelCalibData() {
    const int cp = S.calibpanel;
    Put(cp, CALIBP_RAWRED, S.dataRawR);
    Put(cp, CALIBP_RAWGREEN, S.dataRawG);
    Put(cp, CALIBP_RAWBLUE, S.dataRawB);
    Put(cp, CALIBP_BARRED, S.dataRawR);
    Put(cp, CALIBP_BARGREEN, S.dataRawG);
    Put(cp, CALIBP_BARBLUE, S.dataRawB);
    Put(cp, CALIBP_DELTARAW, DeltaRaw(S.dataRawR, S.dataRawG, S.dataRawB));
}

// ---- callbacks of the data panel and the big displays ----

int CBF_SelectSource(int panel, int control, int event, void*, int, int) {
    // DispVis runs through OnCommit, which receives the panel, control and event.
    return OnCommit(panel, control, event, DispVis);
}

// A double click opens the big colour-number display; a right click shows the control's help text
// instead.
int CBF_DispCOL(int panel, int control, int event, void*, int, int) {
    if (event == plat::EVENT_LEFT_DOUBLE_CLICK)
        plat::DisplayPanel(S.colbigpanel);
    else if (event == plat::EVENT_RIGHT_CLICK)
        ShowHelp(panel, control);
    return 0;
}

// Same as CBF_DispCOL, for the colour group and its big display.
int CBF_DispGroup(int panel, int control, int event, void*, int, int) {
    if (event == plat::EVENT_LEFT_DOUBLE_CLICK)
        plat::DisplayPanel(S.grpbigpanel);
    else if (event == plat::EVENT_RIGHT_CLICK)
        ShowHelp(panel, control);
    return 0;
}

// A right click anywhere on a big display hides it: on its number or its sensor identification
// here, on the panel around them through the panel callbacks below.
int CBF_BigDisplay(int panel, int, int event, void*, int, int) {
    if (event == plat::EVENT_RIGHT_CLICK) plat::HidePanel(panel);
    return 0;
}

// The panel is hidden rather than discarded on a right click or close, so a later double click on
// DATAP_COLNO can show it again.
int CBF_COLBIGP(int panel, int event, void*, int, int) {
    if (event == plat::EVENT_RIGHT_CLICK || event == plat::EVENT_CLOSE) plat::HidePanel(panel);
    return 0;
}

// Same as CBF_COLBIGP, for the big group display.
int CBF_GRPBIGP(int panel, int event, void*, int, int) {
    if (event == plat::EVENT_RIGHT_CLICK || event == plat::EVENT_CLOSE) plat::HidePanel(panel);
    return 0;
}

}  // namespace colourscope
