// The mean-value teach panel: captured measurements in a table of up to 100 rows, their means and
// largest deviations, and TEACH TO TABLE, which writes means and tolerances into a row of the
// colour teach table. The capture table on the panel is the only store of the captured rows; the
// taught row reaches the sensor with the next SEND.
#include <algorithm>
#include <vector>

#include "colour-scope/qvhuex.h"
#include "platform/util/events.h"

namespace colourscope {

namespace {

// Shown on the RESET button while the capture table is being cleared; kButtonColour puts the
// button back afterwards.
inline constexpr int kResetFlashColour = 0xFF0000;
inline constexpr int kButtonColour = 0xE0E0E0;

inline constexpr const char* kNothingCapturedTitle = "ATTENTION!";
inline constexpr const char* kNothingCapturedText =
    " No frame is captured. \n Press CAPTURE while the sensor sees the colour, \n then TEACH TO TABLE "
    "again. ";
inline constexpr const char* kBadRowTitle = "ATTENTION!";
inline constexpr const char* kBadRowText =
    " ROW No. must be 0 to 14. \n Nothing was written to the COLOR TEACH TABLE. ";

// The platform's cell point takes the column first, then the 1-based row.
std::uint16_t CellU16(int panel, int control, int column, int row) {
    unsigned short v = 0;
    plat::GetTableCellVal(panel, control, plat::MakePoint(column, row), v);
    return v;
}
void SetCellU16(int panel, int control, int column, int row, std::uint16_t v) {
    plat::SetTableCellVal(panel, control, plat::MakePoint(column, row), static_cast<int>(v));
}
// Clamps before narrowing, so a negative control value reads as 0 and anything above 65535 reads
// as 65535 instead of wrapping: -1 gives 0, 70000 gives 65535.
std::uint16_t CtrlU16(int panel, int control) {
    int v = 0;
    plat::GetCtrlVal(panel, control, v);
    return static_cast<std::uint16_t>(std::clamp(v, 0, 65535));
}

// n, as the counter shows it, held within 0..100.
std::uint16_t Counter() {
    // A counter holding 120 reads as kCaptureRows and one holding -3 reads as 0, so no caller ever
    // indexes past the capture table.
    int n = 0;
    plat::GetCtrlVal(S.teachpanel, TEACHP_COUNTER, n);
    return static_cast<std::uint16_t>(std::clamp(n, 0, kCaptureRows));
}
void SetCounter(std::uint16_t n) {
    plat::SetCtrlVal(S.teachpanel, TEACHP_COUNTER, static_cast<int>(n));
}

// Rows 1..n of the capture table; cells beyond row n are never read.
std::vector<CaptureRow> CapturedRows(std::uint16_t n) {
    // Table row r+1 fills vector index r, and column c fills element c-1, in the R, G, B, X, Y,
    // INT order that CaptureFrame writes.
    std::vector<CaptureRow> rows(static_cast<std::size_t>(CaptureCount(n)));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 1; c <= kCaptureColumns; ++c)
            rows[r][static_cast<std::size_t>(c - 1)] =
                CellU16(S.teachpanel, TEACHP_VALUES, c, static_cast<int>(r) + 1);
    return rows;
}

void SetMeanCells(const MeanValues& m) {
    // The same column order as the capture table, so mean cell c sits under capture column c; the
    // means occupy row 1 of the MEAN table.
    const std::uint16_t v[kCaptureColumns] = {m.meanr, m.meang, m.meanb, m.meanx, m.meany, m.meanint};
    for (int c = 1; c <= kCaptureColumns; ++c)
        SetCellU16(S.teachpanel, TEACHP_MEAN, c, 1, v[c - 1]);
}

// d goes to the X/Y deviation control and i to the intensity deviation control.
void SetDeltas(std::uint16_t d, std::uint16_t i) {
    plat::SetCtrlVal(S.teachpanel, TEACHP_DELTAXY, static_cast<int>(d));
    plat::SetCtrlVal(S.teachpanel, TEACHP_DELTAINT, static_cast<int>(i));
}

// Writes zero into each capture column of the given 1-based table row.
void ClearRow(int row) {
    for (int c = 1; c <= kCaptureColumns; ++c)
        SetCellU16(S.teachpanel, TEACHP_VALUES, c, row, 0);
}

}  // namespace

// ---- the teach table's row on its panel ----

TeachRow GetTeachTableRowCells(int row) {
    // Starts zero-filled, so a row that fails IsTeachRow comes back as all zeros. Teach rows are
    // numbered from 0 while table rows start at 1, hence row + 1.
    TeachRow values{};
    if (!IsTeachRow(row)) return values;
    for (int c = 1; c <= kTeachValues; ++c)
        values[static_cast<std::size_t>(c - 1)] = CellU16(S.ttpanel, TTP_TABLE, c, row + 1);
    return values;
}

// A row that fails IsTeachRow writes nothing.
void SetTeachTableRowCells(int row, const TeachRow& values) {
    if (!IsTeachRow(row)) return;
    for (int c = 1; c <= kTeachValues; ++c)
        SetCellU16(S.ttpanel, TTP_TABLE, c, row + 1, values[static_cast<std::size_t>(c - 1)]);
}

// ---- working functions ----

void InitMeanTeach() {
    // Unlike ResetTpTable, this also clears S.tpMeans but leaves the active cell where it was.
    SetCounter(0);
    for (int r = 1; r <= kCaptureRows; ++r)
        ClearRow(r);
    SetMeanCells(MeanValues{});
    SetDeltas(0, 0);
    S.tpMeans = MeanValues{};
}

// The counter must be set before CalcMeanValues runs, because CalcMeanValues takes its row count
// from Counter(). The active cell is moved first so the row being filled stays in view.
void CaptureFrame() {
    const std::uint16_t n = CaptureRowNumber(Counter());
    SetCounter(n);
    plat::SetActiveTableCell(S.teachpanel, TEACHP_VALUES, plat::MakePoint(1, n));
    const std::uint16_t v[kCaptureColumns] = {S.dataR, S.dataG, S.dataB, S.dataX, S.dataY, S.dataINT};
    for (int c = 1; c <= kCaptureColumns; ++c)
        SetCellU16(S.teachpanel, TEACHP_VALUES, c, n, v[c - 1]);
    CalcMeanValues();
}

void UndoCapture() {
    // Calls the overload that takes the counter and returns the new count, the row to show and the
    // row to clear. The counter is written before the means are recalculated, so the cleared row
    // is no longer included in them.
    const UndoStep u = colourscope::UndoCapture(Counter());
    SetCounter(u.n);
    plat::SetActiveTableCell(S.teachpanel, TEACHP_VALUES, plat::MakePoint(1, u.activeRow));
    ClearRow(u.clearedRow);
    CalcMeanValues();
}

// Clears the cells and deviations shown on the panel but leaves S.tpMeans unchanged; the active
// cell goes back to row 1.
void ResetTpTable() {
    SetCounter(0);
    for (int r = 1; r <= kCaptureRows; ++r)
        ClearRow(r);
    plat::SetActiveTableCell(S.teachpanel, TEACHP_VALUES, plat::MakePoint(1, 1));
    SetMeanCells(MeanValues{});
    SetDeltas(0, 0);
}

// S.tpMeans has to be stored before CalcMaxDelta runs, because CalcMaxDelta measures the
// deviations against it. With no means, the panel shows zeros while S.tpMeans keeps its last
// values.
void CalcMeanValues() {
    const auto means = colourscope::CalcMeanValues(CapturedRows(Counter()));
    if (!means) {
        SetMeanCells(MeanValues{});
        SetDeltas(0, 0);
        return;  // the mean globals keep their values
    }
    S.tpMeans = *means;
    SetMeanCells(*means);
    CalcMaxDelta();
}

void CalcMaxDelta() {
    // Reads the calculation mode from its ring each time, because the deviations are computed for
    // that mode.
    plat::GetCtrlVal(S.parapanel, PARAP_CALCMODE, S.calcmode);
    const MaxDelta d = colourscope::CalcMaxDelta(CapturedRows(Counter()), S.tpMeans, S.calcmode);
    SetDeltas(d.D, d.I);
}

// Returns false without writing anything when no frame is captured or the row number is bad, and
// callers refresh only after a true. The means come from the MEAN cells (columns 4 to 6: X, Y,
// INT) rather than from S.tpMeans, and the row's current cells are passed in along with the input.
bool TeachToTable() {
    plat::GetCtrlVal(S.parapanel, PARAP_CALCMODE, S.calcmode);
    plat::GetCtrlVal(S.parapanel, PARAP_EVALMODE, S.evalmode);
    if (Counter() == 0) {
        // Means of nothing would write zeros into the row.
        plat::MessagePopup(kNothingCapturedTitle, kNothingCapturedText);
        return false;
    }
    int v = -1;
    plat::GetCtrlVal(S.teachpanel, TEACHP_ROWNO, v);
    if (!IsTeachRow(v)) {
        plat::MessagePopup(kBadRowTitle, kBadRowText);
        return false;
    }
    TeachToTableInput in;
    in.means.meanx = CellU16(S.teachpanel, TEACHP_MEAN, 4, 1);
    in.means.meany = CellU16(S.teachpanel, TEACHP_MEAN, 5, 1);
    in.means.meanint = CellU16(S.teachpanel, TEACHP_MEAN, 6, 1);
    in.delta.D = CtrlU16(S.teachpanel, TEACHP_DELTAXY);
    in.delta.I = CtrlU16(S.teachpanel, TEACHP_DELTAINT);
    in.colourSource = CtrlU16(S.teachpanel, TEACHP_CTOWITH);
    in.intensitySource = CtrlU16(S.teachpanel, TEACHP_ITOWITH);
    in.colourValue = CtrlU16(S.teachpanel, TEACHP_VALUECTO);
    in.intensityValue = CtrlU16(S.teachpanel, TEACHP_VALUEITO);
    const TeachRow row = TeachToTableRow(GetTeachTableRowCells(v), in, S.calcmode, S.evalmode);
    SetTeachTableRowCells(v, row);
    return true;
}

// ---- callbacks ----

int CBF_ButtonTeachMeanVal(int panel, int control, int event, void*, int, int) {
    // Shows the panel and sets its labels on every press. The live loop starts only when S.poll is
    // 0, and RunTransfer declines if another transfer holds the lock. Because GetData blocks until
    // the loop stops, the lock is held for the whole loop.
    return OnCommit(panel, control, event, [] {
        plat::DisplayPanel(S.teachpanel);
        InitTeachPanel();
        // The live loop runs while the panel is open, unless one runs already or another transfer
        // holds the link.
        if (S.poll == 0)
            RunTransfer([] {
                InitGraphs();
                GetData();  // returns when the loop stops
            });
    });
}

int CBF_ButtonTpCapture(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, CaptureFrame);
}

int CBF_ButtonTpUndo(int panel, int control, int event, void*, int, int) {
    // Wrapped in a lambda because two functions named UndoCapture exist in this namespace, so
    // passing the bare name would be ambiguous. CaptureFrame has a single overload and can be
    // passed directly.
    return OnCommit(panel, control, event, [] { UndoCapture(); });
}

int CBF_ButtonTpResetTable(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [panel] {
        // ProcessSystemEvents lets the red colour be drawn before the clearing runs; the grey
        // colour goes back once the clearing is done.
        plat::SetCtrlAttribute(panel, TEACHP_RESET, plat::ATTR_CMD_BUTTON_COLOR, kResetFlashColour);
        plat::ProcessSystemEvents();
        ResetTpTable();
        plat::SetCtrlAttribute(panel, TEACHP_RESET, plat::ATTR_CMD_BUTTON_COLOR, kButtonColour);
    });
}

int CBF_ButtonTpTeachToTable(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] {
        // GetPanelValues copies the taught table into S.ctt before InitGraphs redraws the
        // tolerance rings from it, so the new row shows up in the graphs.
        if (TeachToTable()) {
            GetPanelValues();
            InitGraphs();
        }
    });
}

int CBF_ButtonTpClose(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] { plat::HidePanel(S.teachpanel); });
}

int CBF_GridTpValues(int panel, int control, int event, void*, int, int) {
    // Recalculates on hand edits of the capture cells; a right-click shows help instead.
    if (event == plat::EVENT_VAL_CHANGED)
        CalcMeanValues();
    else if (event == plat::EVENT_RIGHT_CLICK)
        ShowHelp(panel, control);
    return 0;
}

int CBF_TEACHP(int, int event, void*, int, int) {
    // Closing the window only hides the panel, so its captured rows remain for the next time it is
    // opened.
    if (event == plat::EVENT_CLOSE) plat::HidePanel(S.teachpanel);
    return 0;
}

}  // namespace colourscope
