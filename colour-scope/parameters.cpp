// The parameter panel: the sixteen parameter words and the teach and group tables between the
// panels and the variables, the rules that keep dependent controls in line, the calculation-mode
// change with its table conversion, applying a loaded set, and the parameter file.
#include "colour-scope/help_texts.h"
#include "colour-scope/qvhuex.h"
#include "link/link.h"
#include "platform/util/utility.h"

namespace colourscope {

namespace {

// Converts the bool to the 0/1 value that the dimmed attribute takes.
void Dim(int panel, int control, bool dimmed) {
    plat::SetCtrlAttribute(panel, control, plat::ATTR_DIMMED, dimmed ? 1 : 0);
}
void Show(int panel, int control, bool visible) {
    plat::SetCtrlAttribute(panel, control, plat::ATTR_VISIBLE, visible ? 1 : 0);
}
// The cell is read as an int and narrowed to 16 bits by a plain cast, with no clamping.
std::uint16_t Cell(int panel, int control, int column, int row) {
    int v = 0;
    plat::GetTableCellVal(panel, control, plat::MakePoint(column, row), v);
    return static_cast<std::uint16_t>(v);
}
void SetCell(int panel, int control, int column, int row, std::uint16_t v) {
    plat::SetTableCellVal(panel, control, plat::MakePoint(column, row), static_cast<int>(v));
}
// Gives the item count of a list control, such as the trigger ring.
int NumItems(int panel, int control) {
    int n = 0;
    plat::GetNumListItems(panel, control, &n);
    return n;
}

// The parameter-panel controls of the words, in the order they are read and written.
struct WordControl {
    // The parameter-panel control that shows this word.
    int control;
    // A pointer to member of ParameterVars, so one loop can read or write any word through
    // S.*(var).
    std::uint16_t ParameterVars::*var;
};
// Thirteen controls go through this table in both directions; the group switch, the group table
// and the teach table are handled separately by GetPanelValues and SetPanelValues.
constexpr WordControl kParaControls[] = {
    {PARAP_POWER, &ParameterVars::power},       {PARAP_PMODE, &ParameterVars::pmode},
    {PARAP_AVERAGE, &ParameterVars::average},   {PARAP_EVALMODE, &ParameterVars::evalmode},
    {PARAP_HOLD, &ParameterVars::hold},         {PARAP_INTLIM, &ParameterVars::intlim},
    {PARAP_MAXCOLNO, &ParameterVars::maxcolno}, {PARAP_OUTMODE, &ParameterVars::outmode},
    {PARAP_TRIGGER, &ParameterVars::trigger},   {PARAP_EXTEACH, &ParameterVars::exteach},
    {PARAP_CALCMODE, &ParameterVars::calcmode}, {PARAP_DYNWINLO, &ParameterVars::dynwinlo},
    {PARAP_DYNWINHI, &ParameterVars::dynwinhi},
};

// Trigger ring: CONT and SELF always, EXT1..EXT4 only while external teach is OFF.
void TriggerStep() {
    // If an EXT trigger is selected, the ring is first moved to CONT, since those items are about
    // to be deleted. It then removes items - 2 entries starting at index 2: with 6 items, indices
    // 2 to 5 go, leaving CONT and SELF at 0 and 1. A ring that already has 2 items is left alone.
    plat::GetCtrlVal(S.parapanel, PARAP_TRIGGER, S.trigger);
    if (IsExtTrigger(S.trigger)) plat::SetCtrlVal(S.parapanel, PARAP_TRIGGER, static_cast<int>(kTriggerCont));
    const int items = NumItems(S.parapanel, PARAP_TRIGGER);
    if (items >= 3) plat::DeleteListItem(S.parapanel, PARAP_TRIGGER, 2, items - 2);
}

// S.ctt is row-major with kTeachValues words per row, so table row 2, column 1 maps to index
// kTeachValues. This is the reverse of the read in GetPanelValues.
void WriteTeachTable() {
    for (int row = 1; row <= kAnzVec; ++row)
        for (int col = 1; col <= kTeachValues; ++col)
            SetCell(S.ttpanel, TTP_TABLE, col, row,
                    S.ctt[static_cast<std::size_t>(kTeachValues * (row - 1) + col - 1)]);
}

}  // namespace

// Panels into variables: the parameter words, the group switch, the group table's first column
// into S.groupbuf, and every teach table cell into S.ctt. SetPanelValues does the reverse.
void GetPanelValues() {
    for (const WordControl& w : kParaControls)
        plat::GetCtrlVal(S.parapanel, w.control, S.*(w.var));
    plat::GetCtrlVal(S.grouppanel, PGROUP_COLORGROUPS, S.colorgroup);
    for (int row = 1; row <= kAnzVec; ++row) {
        S.groupbuf[static_cast<std::size_t>(row - 1)] = Cell(S.grouppanel, PGROUP_TABLE, 1, row);
        for (int col = 1; col <= kTeachValues; ++col)
            S.ctt[static_cast<std::size_t>(kTeachValues * (row - 1) + col - 1)] =
                Cell(S.ttpanel, TTP_TABLE, col, row);
    }
}

// Writes the calculation-mode and trigger rings too, so a trigger ring whose EXT items were
// removed must already have the item being set.
void SetPanelValues() {
    for (const WordControl& w : kParaControls)
        plat::SetCtrlVal(S.parapanel, w.control, static_cast<int>(S.*(w.var)));
    plat::SetCtrlVal(S.grouppanel, PGROUP_COLORGROUPS, static_cast<int>(S.colorgroup));
    for (int row = 1; row <= kAnzVec; ++row)
        SetCell(S.grouppanel, PGROUP_TABLE, 1, row, S.groupbuf[static_cast<std::size_t>(row - 1)]);
    WriteTeachTable();
}

// Static mode enables power and the intensity limit and dims the dynamic window. Dynamic mode does
// the opposite and zeroes the intensity limit before dimming it. Any other pmode value changes
// nothing.
void InitPowerMode() {
    plat::GetCtrlVal(S.parapanel, PARAP_PMODE, S.pmode);
    if (S.pmode == kPmodeStat) {
        Dim(S.parapanel, PARAP_POWER, false);
        Dim(S.parapanel, PARAP_DYNWINLO, true);
        Dim(S.parapanel, PARAP_DYNWINHI, true);
        Dim(S.parapanel, PARAP_INTLIM, false);
    } else if (S.pmode == kPmodeDyn) {
        Dim(S.parapanel, PARAP_POWER, true);
        Dim(S.parapanel, PARAP_DYNWINLO, false);
        Dim(S.parapanel, PARAP_DYNWINHI, false);
        plat::SetCtrlVal(S.parapanel, PARAP_INTLIM, 0);
        Dim(S.parapanel, PARAP_INTLIM, true);
    }
}

// Columns 3 and 4 are made editable first, and only then is the colour tolerance column locked for
// fixed tolerance, so leaving fixed tolerance unlocks it again. Modes up to 2 show the colour
// number. The four-outputs mode instead shows the four output LEDs, switches colour groups off,
// forces the maximum colour number to S.anzOut and the output mode to binary, then rechecks them
// in InitMaxVecNo. Any other value changes only the columns and the display names.
void InitEvalMode() {
    plat::GetCtrlVal(S.parapanel, PARAP_CALCMODE, S.calcmode);
    plat::GetCtrlVal(S.parapanel, PARAP_EVALMODE, S.evalmode);
    plat::SetTableColumnAttribute(S.ttpanel, TTP_TABLE, 3, plat::ATTR_CELL_MODE_EDITABLE, 1);
    plat::SetTableColumnAttribute(S.ttpanel, TTP_TABLE, 4, plat::ATTR_CELL_MODE_EDITABLE, 1);
    if (S.evalmode == kEvalFixedTolerance) {
        if (const auto layout = LayoutOf(S.calcmode))
            plat::SetTableColumnAttribute(S.ttpanel, TTP_TABLE, ColourToleranceColumn(*layout),
                                          plat::ATTR_CELL_MODE_EDITABLE, 0);
    }
    if (S.evalmode <= 2) {
        for (int led : {DATAP_OUT0, DATAP_OUT1, DATAP_OUT2, DATAP_OUT3})
            Show(S.datapanel, led, false);
        Show(S.datapanel, DATAP_COLNO, true);
        Dim(S.parapanel, PARAP_MAXCOLNO, false);
        Dim(S.parapanel, PARAP_OUTMODE, false);
        Show(S.mainpanel, MAINP_COLORGROUPS, true);
    } else if (S.evalmode == kEvalFourOutputs) {
        Show(S.datapanel, DATAP_COLNO, false);
        for (int led : {DATAP_OUT0, DATAP_OUT1, DATAP_OUT2, DATAP_OUT3})
            Show(S.datapanel, led, true);
        plat::HidePanel(S.grouppanel);
        plat::SetCtrlVal(S.grouppanel, PGROUP_COLORGROUPS, 0);
        Show(S.datapanel, DATAP_GROUP, false);
        Show(S.mainpanel, MAINP_COLORGROUPS, false);
        plat::SetCtrlVal(S.parapanel, PARAP_MAXCOLNO, static_cast<int>(S.anzOut));
        Dim(S.parapanel, PARAP_MAXCOLNO, true);
        plat::SetCtrlVal(S.parapanel, PARAP_OUTMODE, static_cast<int>(kOutBinary));
        Dim(S.parapanel, PARAP_OUTMODE, true);
        InitMaxVecNo();
    }
    SetDispNames();
}

// An unknown calculation mode leaves all labels as they are. Only source ring items 1 to 3 are
// replaced, and item 0 keeps its text.
void InitCalcMode() {
    plat::GetCtrlVal(S.parapanel, PARAP_CALCMODE, S.calcmode);
    const auto labels = TeachColumnLabels(S.calcmode);
    const auto items = CalcModeItemsFor(S.calcmode);
    if (!labels || !items) return;
    for (int col = 1; col <= kTeachValues; ++col)
        plat::SetTableColumnAttribute(S.ttpanel, TTP_TABLE, col, plat::ATTR_LABEL_TEXT,
                                      std::string((*labels)[static_cast<std::size_t>(col - 1)]));
    for (int i = 1; i <= 3; ++i)
        plat::ReplaceListItem(S.datapanel, DATAP_SOURCE, i,
                              items->sourceItems[static_cast<std::size_t>(i - 1)], i);
    if (items->threeSidesShown) {
        const int graphs[3] = {P3SIDESVIEW_XY, P3SIDESVIEW_XINT, P3SIDESVIEW_YINT};
        for (int k = 0; k < 3; ++k)
            plat::SetCtrlAttribute(S.p3sidesview, graphs[k], plat::ATTR_LABEL_TEXT,
                                   std::string(items->threeSidesLabels[static_cast<std::size_t>(k)]));
        plat::DisplayPanel(S.p3sidesview);
    } else {
        plat::HidePanel(S.p3sidesview);
    }
}

// OFF re-inserts the four EXT trigger items, but only when the ring holds 2 items or fewer, so
// repeated calls add no duplicates. ON, STAT1 and DYN1 remove them through TriggerStep. OFF and ON
// then let InitPowerMode dim according to pmode, while STAT1 and DYN1 force pmode to static, dim
// it, and set the power and window dimming themselves.
void InitExteach() {
    plat::GetCtrlVal(S.parapanel, PARAP_EXTEACH, S.exteach);
    switch (S.exteach) {
        case kExteachOff:
            if (NumItems(S.parapanel, PARAP_TRIGGER) <= 2)
                for (int i = 0; i < 4; ++i)
                    plat::InsertListItem(S.parapanel, PARAP_TRIGGER, 2 + i, kExtTriggerItems[i], 2 + i);
            Dim(S.parapanel, PARAP_PMODE, false);
            Dim(S.parapanel, PARAP_POWER, false);
            InitPowerMode();
            break;
        case kExteachOn:
            TriggerStep();
            Dim(S.parapanel, PARAP_PMODE, false);
            Dim(S.parapanel, PARAP_POWER, false);
            InitPowerMode();
            break;
        case kExteachStat1:
            TriggerStep();
            plat::SetCtrlVal(S.parapanel, PARAP_PMODE, static_cast<int>(kPmodeStat));
            Dim(S.parapanel, PARAP_PMODE, true);
            Dim(S.parapanel, PARAP_POWER, false);
            Dim(S.parapanel, PARAP_DYNWINLO, true);
            Dim(S.parapanel, PARAP_DYNWINHI, true);
            break;
        case kExteachDyn1:
            TriggerStep();
            plat::SetCtrlVal(S.parapanel, PARAP_PMODE, static_cast<int>(kPmodeStat));
            Dim(S.parapanel, PARAP_PMODE, true);
            Dim(S.parapanel, PARAP_POWER, true);
            Dim(S.parapanel, PARAP_DYNWINLO, false);
            Dim(S.parapanel, PARAP_DYNWINHI, false);
            break;
        default:
            break;
    }
}

// CONT and SELF leave external teach free, and the trigger indicator is shown only for SELF. An
// EXT trigger forces external teach OFF and dims it. Together with InitExteach this means an EXT
// trigger can only be set while external teach is OFF.
void InitTrigger() {
    plat::GetCtrlVal(S.parapanel, PARAP_TRIGGER, S.trigger);
    if (S.trigger == kTriggerCont || S.trigger == kTriggerSelf) {
        Dim(S.parapanel, PARAP_EXTEACH, false);
        Show(S.datapanel, DATAP_TRIGGER, S.trigger == kTriggerSelf);
    } else if (IsExtTrigger(S.trigger)) {
        plat::SetCtrlVal(S.parapanel, PARAP_EXTEACH, static_cast<int>(kExteachOff));
        Dim(S.parapanel, PARAP_EXTEACH, true);
        Show(S.datapanel, DATAP_TRIGGER, true);
    }
}

// Values other than 0 and 1 change nothing. Turning groups off also hides the large group panel.
void InitColorGroups() {
    plat::GetCtrlVal(S.grouppanel, PGROUP_COLORGROUPS, S.colorgroup);
    if (S.colorgroup == 0) {
        Show(S.datapanel, DATAP_GROUP, false);
        plat::HidePanel(S.grpbigpanel);
    } else if (S.colorgroup == 1) {
        Show(S.datapanel, DATAP_GROUP, true);
    }
}

// Each row's label colour, chosen by RowLabelColour against the maximum colour number, is applied
// to the teach, group and table-attribute tables alike. On a group warning, the group panel is
// opened before the popup so the rows in question are visible.
void InitMaxVecNo() {
    plat::GetCtrlVal(S.parapanel, PARAP_MAXCOLNO, S.maxcolno);
    plat::GetCtrlVal(S.parapanel, PARAP_OUTMODE, S.outmode);
    plat::GetCtrlVal(S.grouppanel, PGROUP_COLORGROUPS, S.colorgroup);
    for (int row = 1; row <= kAnzVec; ++row) {
        const int colour = RowLabelColour(row - 1, S.maxcolno);
        plat::SetTableRowAttribute(S.ttpanel, TTP_TABLE, row, plat::ATTR_LABEL_COLOR, colour);
        plat::SetTableRowAttribute(S.grouppanel, PGROUP_TABLE, row, plat::ATTR_LABEL_COLOR, colour);
        plat::SetTableRowAttribute(S.tapanel, TAP_TABLE, row, plat::ATTR_LABEL_COLOR, colour);
    }
    std::array<std::uint16_t, kAnzVec> groups{};
    for (int row = 1; row <= kAnzVec; ++row)
        groups[static_cast<std::size_t>(row - 1)] = Cell(S.grouppanel, PGROUP_TABLE, 1, row);
    const MaxVecNoWarnings w = CheckMaxVecNo(S.maxcolno, S.outmode, S.colorgroup, groups);
    if (w.maxColNoTooHigh) plat::MessagePopup(kHelpTitle, kMaxColNoWarning);
    if (w.groupOutOfRange) {
        ShowChildPanel(4);
        plat::MessagePopup(kHelpTitle, kGroupWarning);
    }
}

// Fixed tolerance dims the colour tolerance controls even for a calculation mode above 3, which
// returns before any label is set.
void InitTeachPanel() {
    plat::GetCtrlVal(S.parapanel, PARAP_EVALMODE, S.evalmode);
    const bool fixed = S.evalmode == kEvalFixedTolerance;
    Dim(S.teachpanel, TEACHP_CTOWITH, fixed);
    Dim(S.teachpanel, TEACHP_VALUECTO, fixed);
    struct Labels {
        // The texts for one calculation mode; a nullptr entry leaves that control's current text
        // as it is.
        const char *x, *y, *i, *dxy, *dint, *valueCto, *ctoWith, *cto0, *cto1, *cto2, *valueIto, *itoWith,
            *ito0, *ito1, *ito2;
        // False hides the intensity deviation, ITO source and ITO value controls.
        bool itoShown;
    };
    // Indexed by calculation mode 0 to 3, so mode 1, for example, labels capture columns 4 to 6 as
    // s, i and M.
    static const Labels kByMode[4] = {
        {"X", "Y", "INT", "d (X/Y)", "d INT", "VALUE CTO", "TEACH CTO WITH", "VALUE CTO", "d (X/Y)",
         "d (X/Y)+VALUE CTO", "VALUE ITO", "TEACH ITO WITH", "VALUE ITO", "d INT", "d INT+VALUE ITO", true},
        {"s", "i", "M", "d (s/i)", "d M", "VALUE siTO", "TEACH siTO WITH", "VALUE siTO", "d (s/i)",
         "d (s/i)+VALUE siTO", "VALUE MTO", "TEACH MTO WITH", "VALUE MTO", "d M", "d M+VALUE MTO", true},
        {"X", "Y", "INT", "d (X/Y/INT)", nullptr, "VALUE TOL", "TEACH TOL WITH", "VALUE TOL", "d (X/Y/INT)",
         "d (X/Y/INT)+VALUE TOL", nullptr, nullptr, nullptr, nullptr, nullptr, false},
        {"s", "i", "M", "d (s/i/INT)", "d M", "VALUE TOL", "TEACH TOL WITH", "VALUE TOL", "d (s/i/INT)",
         "d (s/i/INT)+VALUE TOL", nullptr, nullptr, nullptr, nullptr, nullptr, false},
    };
    if (S.calcmode > 3) return;
    const Labels& l = kByMode[S.calcmode];
    const int tp = S.teachpanel;
    for (int table : {TEACHP_VALUES, TEACHP_MEAN}) {
        plat::SetTableColumnAttribute(tp, table, 4, plat::ATTR_LABEL_TEXT, std::string(l.x));
        plat::SetTableColumnAttribute(tp, table, 5, plat::ATTR_LABEL_TEXT, std::string(l.y));
        plat::SetTableColumnAttribute(tp, table, 6, plat::ATTR_LABEL_TEXT, std::string(l.i));
    }
    plat::SetCtrlAttribute(tp, TEACHP_DELTAXY, plat::ATTR_LABEL_TEXT, std::string(l.dxy));
    if (l.dint) plat::SetCtrlAttribute(tp, TEACHP_DELTAINT, plat::ATTR_LABEL_TEXT, std::string(l.dint));
    plat::SetCtrlAttribute(tp, TEACHP_VALUECTO, plat::ATTR_LABEL_TEXT, std::string(l.valueCto));
    plat::SetCtrlAttribute(tp, TEACHP_CTOWITH, plat::ATTR_LABEL_TEXT, std::string(l.ctoWith));
    plat::ReplaceListItem(tp, TEACHP_CTOWITH, 0, l.cto0, 0);
    plat::ReplaceListItem(tp, TEACHP_CTOWITH, 1, l.cto1, 1);
    plat::ReplaceListItem(tp, TEACHP_CTOWITH, 2, l.cto2, 2);
    if (l.valueIto) {
        plat::SetCtrlAttribute(tp, TEACHP_VALUEITO, plat::ATTR_LABEL_TEXT, std::string(l.valueIto));
        plat::SetCtrlAttribute(tp, TEACHP_ITOWITH, plat::ATTR_LABEL_TEXT, std::string(l.itoWith));
        plat::ReplaceListItem(tp, TEACHP_ITOWITH, 0, l.ito0, 0);
        plat::ReplaceListItem(tp, TEACHP_ITOWITH, 1, l.ito1, 1);
        plat::ReplaceListItem(tp, TEACHP_ITOWITH, 2, l.ito2, 2);
    }
    for (int c : {TEACHP_DELTAINT, TEACHP_ITOWITH, TEACHP_VALUEITO})
        Show(tp, c, l.itoShown);
}

// InitExteach runs before InitTrigger because it can remove the EXT items and reset the trigger.
// InitEvalMode may switch groups off before InitColorGroups reads that switch. InitTeachPanel runs
// last, once the modes are settled.
void InitPanelCtrlAttr() {
    InitPowerMode();
    InitEvalMode();
    InitCalcMode();
    InitExteach();
    InitTrigger();
    InitColorGroups();
    InitMaxVecNo();
    DispVis();
    InitTeachPanel();
}

// GetPanelValues puts the ring's new mode into S.calcmode and the displayed rows into S.ctt. The
// table is rewritten only when the conversion reports that it changed the rows.
void SortTableTolerance() {
    GetPanelValues();  // the new mode from its ring, the rows as the table shows them
    if (S.shownLayout.SortTableTolerance(S.ctt, S.calcmode)) WriteTeachTable();
}

// External teach and power mode go onto the panel first so that InitExteach works on the loaded
// values. The trigger is restored afterwards, because TriggerStep inside InitExteach reads the
// ring into S.trigger. SetPanelValues then writes the loaded trigger once the ring holds the right
// items.
void ApplyLoadedSet() {
    // The external-teach step reads the trigger ring; the loaded trigger is the one to show.
    const std::uint16_t loadedTrigger = S.trigger;
    plat::SetCtrlVal(S.parapanel, PARAP_EXTEACH, static_cast<int>(S.exteach));
    plat::SetCtrlVal(S.parapanel, PARAP_PMODE, static_cast<int>(S.pmode));
    InitExteach();
    S.trigger = loadedTrigger;
    SetPanelValues();
    S.shownLayout.Applied(S.calcmode);
    InitPanelCtrlAttr();
}

// ---- the parameter file ----

namespace {
// Only a positive popup result counts as a chosen file, and only then is S.file_name updated.
bool ChooseParameterFile(std::string& path) {
    const int r = plat::FileSelectPopup(S.proj_dir, kParameterFileDefault, kParameterFileTypes, "Parameter",
                                        0, 0, 0, 1, 1, path);
    if (r <= 0) return false;
    S.file_name = path;
    return true;
}
}  // namespace

// The panels are read first, so the file receives what is shown on screen, not whatever the
// variables last held.
void SendParaToFile() {
    std::string path;
    if (!ChooseParameterFile(path)) return;
    GetPanelValues();
    CopyVarsToPP(S, S.pp);
    const WriteResult w = SaveParameterFile(path, S.pp);
    if (!w.ok) plat::MessagePopup("ATTENTION!", w.error);
}

// On a failed load, S.pp and the panels stay untouched; the loaded words replace S.pp only on
// success.
void ReadParaFromFile() {
    std::string path;
    if (!ChooseParameterFile(path)) return;
    const ParameterFileLoad l = LoadParameterFile(path);
    if (!l.ok) {
        plat::MessagePopup("ATTENTION!", l.error);
        return;
    }
    S.pp = l.words;
    CopyFileParatoVars(S.pp, S);  // the rows in the layout of the file's own calculation mode
    ApplyLoadedSet();
}

// ---- the row colours and texts at start-up ----

void SetRowColourCells() {
    // Row r takes colour qvhuexarr[r-1] in column 6 of the teach table and column 2 of the
    // table-attribute and group tables.
    for (int row = 1; row <= kAnzVec; ++row) {
        const int colour = S.qvhuexarr[static_cast<std::size_t>(row - 1)];
        plat::SetTableCellAttribute(S.ttpanel, TTP_TABLE, plat::MakePoint(6, row), plat::ATTR_TEXT_BGCOLOR,
                                    colour);
        plat::SetTableCellAttribute(S.tapanel, TAP_TABLE, plat::MakePoint(2, row), plat::ATTR_TEXT_BGCOLOR,
                                    colour);
        plat::SetTableCellAttribute(S.grouppanel, PGROUP_TABLE, plat::MakePoint(2, row),
                                    plat::ATTR_TEXT_BGCOLOR, colour);
    }
}

// Loads only when a start-up name is set and GetFileInfo reports the file. The rows are coloured
// in every case, so a missing or damaged file leaves the current colours in the cells.
void StartupTableLoad() {
    long size = 0;
    if (!S.colorArrayStartupFileName.empty() && plat::GetFileInfo(S.colorArrayStartupFileName, &size) > 0) {
        const TableAttributesLoad l = LoadTableAttributesFile(S.colorArrayStartupFileName);
        if (l.ok) {
            S.qvhuexarr = l.colours;
            for (int row = 1; row <= kAnzVec; ++row)
                plat::SetTableCellVal(S.tapanel, TAP_TABLE, plat::MakePoint(1, row),
                                      l.texts[static_cast<std::size_t>(row - 1)]);
        } else {  // a damaged start-up file is left aside as a whole, and the technician told why
            plat::MessagePopup("ATTENTION!", l.error);
        }
    }
    SetRowColourCells();
}

// ---- callbacks of the parameter and group panels ----

int CBF_EditPmode(int panel, int control, int event, void*, int, int) {
    // Only the dimming changes here; the value reaches the variables with the next GetPanelValues.
    return OnCommit(panel, control, event, InitPowerMode);
}
// The maximum colour number and the output mode are checked together, so an edit to either one
// reruns the same check.
int CBF_EditMaxcolNo(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, InitMaxVecNo);
}
int CBF_EditOutmode(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, InitMaxVecNo);
}
// The teach panel is relabelled as well, because its colour tolerance dimming depends on the
// evaluation mode.
int CBF_Evalmode(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] {
        InitEvalMode();
        InitTeachPanel();
    });
}
int CBF_EditExteach(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, InitExteach);
}
int CBF_EditTrigger(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, InitTrigger);
}
// The maximum colour number is rechecked as well, since the group check depends on whether groups
// are on.
int CBF_EditColorGroups(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] {
        InitColorGroups();
        InitMaxVecNo();
    });
}

// The target is forced to RAM so that SendPara writes to the sensor's RAM rather than EEPROM or a
// file. The table conversion runs before the send so that the converted rows go out, and the
// relabelling comes after. If RunTransfer declines, none of these steps run.
int CBF_Calcmode(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] {
        // the ring is dimmed while a transfer runs; nothing changes once the program is ending
        RunTransfer([] {
            SelectRamTarget();
            SortTableTolerance();
            SendPara();  // the sensor's RAM gets the block and the converted rows at once
            InitCalcMode();
            InitEvalMode();
            InitTeachPanel();
        });
    });
}

}  // namespace colourscope
