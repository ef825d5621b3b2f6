// The table-attributes panel: the row colours by hand or from the measurement, the row texts, and the
// table-attributes files (a chosen one, and the start-up file in the program directory).
#include "colour-scope/help_texts.h"
#include "colour-scope/qvhuex.h"
#include "platform/util/utility.h"

namespace colourscope {

namespace {

constexpr const char* kStartupSaved = "File has been saved as \nstartup configuration file.";
constexpr const char* kFileProblemTitle = "ATTENTION!";

void Dim(int panel, int control, bool dimmed) {
    plat::SetCtrlAttribute(panel, control, plat::ATTR_DIMMED, dimmed ? 1 : 0);
}

// Column 1 of table rows 1..kAnzVec holds the row texts; table rows start at 1, so row r goes to
// index r-1.
RowTexts PanelRowTexts() {
    RowTexts texts;
    for (int row = 1; row <= kAnzVec; ++row)
        plat::GetTableCellVal(S.tapanel, TAP_TABLE, plat::MakePoint(1, row),
                              texts[static_cast<std::size_t>(row - 1)]);
    return texts;
}

// Saves the colour array together with the texts the panel shows now. On failure the error is
// shown here and false is returned, so callers only announce success on true.
bool WriteAttributes(const std::string& path) {
    const WriteResult w = SaveTableAttributesFile(path, S.qvhuexarr, PanelRowTexts());
    if (!w.ok) plat::MessagePopup(kFileProblemTitle, w.error);
    return w.ok;
}

// A result of 0 or less leaves both path and S.file_name unused. Otherwise the chosen path also
// becomes S.file_name, the same field the recorder writes its lines to.
bool ChooseAttributesFile(std::string& path) {
    const int r = plat::FileSelectPopup(S.proj_dir, kTableAttributesDefault, kTableAttributesTypes,
                                        "TableAttributes", 0, 0, 0, 1, 1, path);
    if (r <= 0) return false;
    S.file_name = path;
    return true;
}

}  // namespace

// Rows that fail IsTeachRow and colours outside 0..kMaxColour are ignored without notice. The
// colour is stored at index row but painted into table row row+1: column 6 of the teach table and
// column 2 of the attribute and group tables.
void ColourRow(int row, int colour) {
    if (!IsTeachRow(row) || colour < 0 || colour > kMaxColour) return;
    S.qvhuexarr[static_cast<std::size_t>(row)] = colour;
    const plat::Point cell6 = plat::MakePoint(6, row + 1), cell2 = plat::MakePoint(2, row + 1);
    plat::SetTableCellAttribute(S.ttpanel, TTP_TABLE, cell6, plat::ATTR_TEXT_BGCOLOR, colour);
    plat::SetTableCellAttribute(S.tapanel, TAP_TABLE, cell2, plat::ATTR_TEXT_BGCOLOR, colour);
    plat::SetTableCellAttribute(S.grouppanel, PGROUP_TABLE, cell2, plat::ATTR_TEXT_BGCOLOR, colour);
}

// Colour mode 0 is by hand, so the manual controls are usable and the data panel's colour box is
// hidden. Any other mode dims those controls and shows the box.
void InitSrcPanel() {
    int mode = 0;
    plat::GetCtrlVal(S.tapanel, TAP_COLORMODE, mode);
    const bool automatic = mode != 0;
    for (int c : {TAP_COLOR, TAP_SETROWCOLOR, TAP_ROW})
        Dim(S.tapanel, c, automatic);
    plat::SetCtrlAttribute(S.datapanel, DATAP_COLORBOX, plat::ATTR_VISIBLE, automatic ? 1 : 0);
}

// The panel values are not checked here; ColourRow drops an invalid row or colour.
void SetRowColor() {
    int row = 0, colour = 0;
    plat::GetCtrlVal(S.tapanel, TAP_ROW, row);
    plat::GetCtrlVal(S.tapanel, TAP_COLOR, colour);
    ColourRow(row, colour);
}

void SaveTableSettings() {
    std::string path;
    if (!ChooseAttributesFile(path)) return;
    WriteAttributes(path);
}

// The whole colour array is replaced before SetRowColourCells runs, and each text is written to
// column 1 of table row index+1.
void ApplyTableAttributes(const TableAttributesLoad& l) {
    S.qvhuexarr = l.colours;
    for (int row = 1; row <= kAnzVec; ++row)
        plat::SetTableCellVal(S.tapanel, TAP_TABLE, plat::MakePoint(1, row),
                              l.texts[static_cast<std::size_t>(row - 1)]);
    SetRowColourCells();
}

void GetTableSettings() {
    std::string path;
    if (!ChooseAttributesFile(path)) return;
    const TableAttributesLoad l = LoadTableAttributesFile(path);
    // A failed load only shows its error; the colours and texts stay as they were.
    if (!l.ok) {
        plat::MessagePopup(kFileProblemTitle, l.error);
        return;
    }
    ApplyTableAttributes(l);
}

void SetStartupArray() {
    // S.file_name is overwritten with the start-up path even when the write then fails.
    S.file_name = plat::JoinPath(S.proj_dir, kStartupFile);
    if (WriteAttributes(S.file_name)) plat::MessagePopup(kHelpTitle, kStartupSaved);
}

// ---- callbacks of the table-attributes panel ----

int CBF_EditSetColor(int panel, int control, int event, void*, int, int) {
    // The three edit callbacks all only re-run InitSrcPanel, so any of these edits re-applies the
    // dimming of the colour mode.
    return OnCommit(panel, control, event, InitSrcPanel);
}
int CBF_EditRow(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, InitSrcPanel);
}
int CBF_EditColorNumericRow(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, InitSrcPanel);
}
int CBF_ButtonSetRowColor(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, SetRowColor);
}
int CBF_ButtonSaveArray(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, SaveTableSettings);
}
int CBF_ButtonGetArray(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, GetTableSettings);
}
int CBF_ButtonSetStartupArray(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, SetStartupArray);
}

}  // namespace colourscope
