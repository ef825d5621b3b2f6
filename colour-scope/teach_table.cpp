// The teach-table panel: TEACH DATA TO puts the current measurement with default tolerances into the
// selected row, APPLY FROM ALL draws every row's tolerance ring into the XY graph, RESET TABLE sets the
// value cells to 1; an edit in the grid ends the live loop.
#include "colour-scope/qvhuex.h"

namespace colourscope {

namespace {

int CellOf(int column, int row) {
    int v = 0;
    plat::GetTableCellVal(S.ttpanel, TTP_TABLE, plat::MakePoint(column, row), v);
    return v;
}

TeachRow PanelTeachRow(int tableRow) {
    TeachRow r{};
    for (int c = 1; c <= kTeachValues; ++c)
        r[static_cast<std::size_t>(c - 1)] = static_cast<std::uint16_t>(CellOf(c, tableRow));
    return r;
}

void SetPanelTeachRow(int tableRow, const TeachRow& r) {
    for (int c = 1; c <= kTeachValues; ++c)
        plat::SetTableCellVal(S.ttpanel, TTP_TABLE, plat::MakePoint(c, tableRow),
                              static_cast<int>(r[static_cast<std::size_t>(c - 1)]));
}

}  // namespace

void TeachDataTo() {
    plat::GetCtrlVal(S.datapanel, DATAP_X, S.dataX);
    plat::GetCtrlVal(S.datapanel, DATAP_Y, S.dataY);
    int r = 0;
    plat::GetCtrlVal(S.ttpanel, TTP_NO, r);
    if (!IsTeachRow(r)) return;  // the row number indexes the table and the colours
    plat::GetCtrlVal(S.parapanel, PARAP_CALCMODE, S.calcmode);
    plat::GetCtrlVal(S.parapanel, PARAP_EVALMODE, S.evalmode);
    plat::GetCtrlVal(S.parapanel, PARAP_PMODE, S.pmode);
    SetPanelTeachRow(r + 1, TeachDataToRow(PanelTeachRow(r + 1), S.dataX, S.dataY, S.dataINT, S.evalmode,
                                           S.calcmode, S.pmode));
    int autoInc = 0;
    plat::GetCtrlVal(S.ttpanel, TTP_AUTOINC, autoInc);
    const std::uint16_t next = NextTeachRowNumber(static_cast<std::uint16_t>(r), autoInc == 1);
    if (next != r) plat::SetCtrlVal(S.ttpanel, TTP_NO, static_cast<int>(next));
    int colourMode = 0;
    plat::GetCtrlVal(S.tapanel, TAP_COLORMODE, colourMode);
    if (colourMode == 1) ColourRow(r, S.rgbcolor);
}

void ApplyFromAll() {
    S.poll = 0;
    GetPanelValues();
    InitGraphs();
    const int tolColumn = TolerancePosition(S.calcmode) + 1;
    for (int r = 0; r < kAnzVec; ++r) {
        const int colour = S.qvhuexarr[static_cast<std::size_t>(r)];
        for (const Box& b : ToleranceRing(CellOf(1, r + 1), CellOf(2, r + 1), CellOf(tolColumn, r + 1)))
            plat::PlotArc(S.datapanel, DATAP_XYGRAPH, b.left, b.bottom, b.right, b.top, 0, 3600, colour,
                          plat::VAL_TRANSPARENT);
    }
}

void ResetTable() {
    plat::SetCtrlVal(S.ttpanel, TTP_NO, 0);
    for (int row = 1; row <= kAnzVec; ++row)
        SetPanelTeachRow(row, TeachRow{kResetCellValue, kResetCellValue, kResetCellValue, kResetCellValue,
                                       kResetCellValue});
    for (int g : {DATAP_XYGRAPH, DATAP_ZOOMGRAPH, DATAP_INTBAR})
        plat::DeleteGraphPlot(S.datapanel, g, -1, plat::VAL_IMMEDIATE_DRAW);
    for (int g : {P3SIDESVIEW_XY, P3SIDESVIEW_XINT, P3SIDESVIEW_YINT})
        plat::DeleteGraphPlot(S.p3sidesview, g, -1, plat::VAL_IMMEDIATE_DRAW);
}

// ---- callbacks of the teach-table panel ----

int CBF_GridCtt(int, int, int event, void*, int, int) {
    if (event == plat::EVENT_VAL_CHANGED) S.poll = 0;  // the live loop ends after its current frame
    return 0;
}

int CBF_EditNo(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, InitGraphInt2);
}

int CBF_ButtonTeachDataTo(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] {
        TeachDataTo();
        GetPanelValues();
        InitGraphs();
    });
}

int CBF_ButtonApplyFromAll(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, ApplyFromAll);
}

int CBF_ButtonResetTable(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, ResetTable);
}

}  // namespace colourscope
