// The colour-group panel: the group table's check of each entered number against the output mode,
// and its reset. The switch and the checks of the active rows live with the parameter panel.
#include "colour-scope/help_texts.h"
#include "colour-scope/qvhuex.h"

namespace colourscope {

namespace {
constexpr int kGroupColumn = 1;
}  // namespace

void CheckGroupCell(int column, int row) {
    if (column != kGroupColumn || !IsTeachRow(row - 1)) return;
    int v = 0;
    plat::GetTableCellVal(S.grouppanel, PGROUP_TABLE, plat::MakePoint(column, row), v);
    // The group number indexes the sensor's groups: nothing above the fifteen of BINARY is kept.
    const int largest = MaxGroupNumber(kOutBinary);
    const bool tooLarge = v > largest;
    if (tooLarge) plat::SetTableCellVal(S.grouppanel, PGROUP_TABLE, plat::MakePoint(column, row), largest);
    if (tooLarge || GroupNumberWarns(static_cast<std::uint16_t>(v), S.outmode))
        plat::MessagePopup(kHelpTitle, kGroupWarning);
}

void ResetGroupTable() {
    for (int row = 1; row <= kAnzVec; ++row)
        plat::SetTableCellVal(S.grouppanel, PGROUP_TABLE, plat::MakePoint(kGroupColumn, row), 0);
}

// ---- callbacks of the colour-group panel ----

int CBF_EditGridGroups(int panel, int control, int event, void*, int eventData1, int eventData2) {
    if (event == plat::EVENT_DISCARD) return 0;
    if (event == plat::EVENT_VAL_CHANGED) {
        // the cell that changed, as the event names it (row, column)
        CheckGroupCell(eventData2, eventData1);
        return 0;
    }
    plat::GetActiveTableCell(panel, control, &S.oldCell);
    return 0;
}

int CBF_ButtonResetGroupTable(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, ResetGroupTable);
}

}  // namespace colourscope
