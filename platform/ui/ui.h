// The user-interface part of our run-time layer: panels loaded from panel files, controls addressed by
// (panel handle, control id), callbacks bound by name, popups, graphs and the event loop.
//
// Values live in the Qt widgets; what a widget cannot report back exactly (colours, dimmed/visible,
// plots, axis ranges) the control records as the program set it, so tests can read what the program did.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace plat {

// ---- events (the numbers the programs test) ----
constexpr int EVENT_NONE = 0;
constexpr int EVENT_COMMIT = 1;
constexpr int EVENT_VAL_CHANGED = 2;
constexpr int EVENT_LEFT_CLICK = 3;
constexpr int EVENT_LEFT_DOUBLE_CLICK = 4;
constexpr int EVENT_RIGHT_CLICK = 5;
constexpr int EVENT_RIGHT_DOUBLE_CLICK = 6;
constexpr int EVENT_CLOSE = 11;
constexpr int EVENT_DISCARD = 16;
constexpr int EVENT_ACTIVE_TAB_CHANGE = 31;

// ---- attributes ----
constexpr int ATTR_DIMMED = 500;
constexpr int ATTR_VISIBLE = 530;
constexpr int ATTR_TITLE = 573;
constexpr int ATTR_LABEL_TEXT = 641;
constexpr int ATTR_CELL_MODE_EDITABLE = 660;
constexpr int ATTR_TEXT_BGCOLOR = 690;
constexpr int ATTR_CMD_BUTTON_COLOR = 880;
constexpr int ATTR_POINTS_PER_SCREEN = 1171;
// attributes our layer numbers itself
constexpr int ATTR_TEXT_COLOR = 2001;
constexpr int ATTR_MIN_VALUE = 2002;
constexpr int ATTR_MAX_VALUE = 2003;
constexpr int ATTR_MAX_ENTRY_LENGTH = 2004;

// ---- error results ----
constexpr int UIE_INVALID_PANEL = -42;
constexpr int UIE_INVALID_CONTROL = -43;
constexpr int UIE_WRONG_KIND = -44;
constexpr int UIE_FILE = -45;
constexpr int UIE_RESOURCE = -46;
constexpr int UIE_CALLBACK = -47;
constexpr int UIE_INDEX = -48;

// ---- callbacks ----
using CtrlCallbackPtr = int (*)(int panel, int control, int event, void* callbackData, int eventData1,
                                int eventData2);
using PanelCallbackPtr = int (*)(int panel, int event, void* callbackData, int eventData1, int eventData2);

// A program's callbacks by name; panel files name them.
struct CallbackTable {
    std::map<std::string, CtrlCallbackPtr> controls;
    std::map<std::string, PanelCallbackPtr> panels;
};
void SetCallbackTable(CallbackTable table);
const CallbackTable& GetCallbackTable();

// ---- run-time engine and event loop ----
// Creates the application object when there is none. Returns 1, or 0 when the engine cannot start.
int InitCVIRTE(int argc = 0, char** argv = nullptr);
int RunUserInterface();
int QuitUserInterface(int code);
bool QuitRequested();  // QuitUserInterface was called and RunUserInterface has not returned yet
void SetWaitCursor(int on);
void ProcessSystemEvents();  // platform/util; repeated here for the programs' convenience

// ---- panels ----
// `file` is relative to the program directory unless absolute. Negative result on failure (unknown
// file, resource or callback name).
int LoadPanel(int parent, const std::string& file, int resourceId);
int DisplayPanel(int panel);
int HidePanel(int panel);
int DiscardPanel(int panel);  // with its child panels
int SetPanelPos(int panel, int top, int left);
int SetPanelAttribute(int panel, int attribute, const std::string& value);
int SetPanelAttribute(int panel, int attribute, int value);
int GetPanelAttribute(int panel, int attribute, std::string& value);
int GetPanelAttribute(int panel, int attribute, int& value);
int GetPanelHandleFromTabPage(int panel, int tabControl, int pageIndex, int* pageHandle);
int SetActiveTabPage(int panel, int tabControl, int pageIndex);
int GetActiveTabPage(int panel, int tabControl, int* pageIndex);
// Shows a top-level panel as a modal popup: until it is removed (or hidden), no other panel takes
// user events. RemovePopup(0) removes the popup installed last, RemovePopup(1) all of them.
int InstallPopup(int panel);
int RemovePopup(int allPopups);
bool PanelExists(int panel);
bool PanelVisible(int panel);  // the panel and all its parents are shown

// ---- control values ----
int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, unsigned value);
int SetCtrlVal(int panel, int control, double value);
int SetCtrlVal(int panel, int control, const char* value);
int SetCtrlVal(int panel, int control, const std::string& value);
int GetCtrlVal(int panel, int control, int& value);
int GetCtrlVal(int panel, int control, unsigned short& value);
int GetCtrlVal(int panel, int control, short& value);
int GetCtrlVal(int panel, int control, double& value);
int GetCtrlVal(int panel, int control, std::string& value);
// Copies at most capacity-1 characters and always terminates.
int GetCtrlVal(int panel, int control, char* buffer, std::size_t capacity);
int ResetTextBox(int panel, int control, const std::string& text);

int SetCtrlAttribute(int panel, int control, int attribute, int value);
int SetCtrlAttribute(int panel, int control, int attribute, double value);
int SetCtrlAttribute(int panel, int control, int attribute, const std::string& value);
int GetCtrlAttribute(int panel, int control, int attribute, int& value);
int GetCtrlAttribute(int panel, int control, int attribute, double& value);
int GetCtrlAttribute(int panel, int control, int attribute, std::string& value);

// ---- rings and lists (items by index from 0) ----
int GetNumListItems(int panel, int control, int* count);
int InsertListItem(int panel, int control, int index, const std::string& label, int value);
int DeleteListItem(int panel, int control, int index, int count);
int ReplaceListItem(int panel, int control, int index, const std::string& label, int value);
int GetLabelFromIndex(int panel, int control, int index, std::string& label);
int GetValueFromIndex(int panel, int control, int index, int* value);
int GetCtrlIndex(int panel, int control, int* index);
int SetCtrlIndex(int panel, int control, int index);

// ---- tables ----
// A table cell: x is the column, y the row, both counted from 1.
struct Point {
    int x = 0;
    int y = 0;
};
inline Point MakePoint(int x, int y) {
    return Point{x, y};
}
// Numbers are coerced to the cell's type (truncated and limited to its range); text goes only into
// text cells. UIE_INDEX for a cell outside the table.
int SetTableCellVal(int panel, int control, Point cell, int value);
int SetTableCellVal(int panel, int control, Point cell, double value);
int SetTableCellVal(int panel, int control, Point cell, const std::string& value);
int GetTableCellVal(int panel, int control, Point cell, int& value);
int GetTableCellVal(int panel, int control, Point cell, double& value);
int GetTableCellVal(int panel, int control, Point cell, std::string& value);
int GetNumTableRows(int panel, int control, int* rows);
int GetNumTableColumns(int panel, int control, int* columns);
// Column attributes: ATTR_CELL_MODE_EDITABLE (1 the user may edit its cells, 0 fixed), ATTR_LABEL_TEXT.
int SetTableColumnAttribute(int panel, int control, int column, int attribute, int value);
int SetTableColumnAttribute(int panel, int control, int column, int attribute, const std::string& value);
int GetTableColumnAttribute(int panel, int control, int column, int attribute, int& value);
int GetTableColumnAttribute(int panel, int control, int column, int attribute, std::string& value);
// Cell attribute ATTR_TEXT_BGCOLOR (0xRRGGBB).
int SetTableCellAttribute(int panel, int control, Point cell, int attribute, int value);
int GetTableCellAttribute(int panel, int control, Point cell, int attribute, int& value);

// ---- graphs ----
constexpr int VAL_XAXIS = 0;
constexpr int VAL_LEFT_YAXIS = 1;
constexpr int VAL_MANUAL = 0;
constexpr int VAL_AUTOSCALE = 1;
constexpr int VAL_IMMEDIATE_DRAW = 1;
constexpr int VAL_DELAYED_DRAW = 0;
constexpr int VAL_THIN_LINE = 0;
constexpr int VAL_CONNECTED_POINTS = 1;
constexpr int VAL_FAT_LINE = 5;
constexpr int VAL_SIMPLE_DOT = 12;
constexpr int VAL_NO_POINT = 24;
constexpr int VAL_SOLID = 0;
constexpr int VAL_TRANSPARENT = 0x1000000;

int PlotXY(int panel, int control, const std::vector<double>& x, const std::vector<double>& y, int plotStyle,
           int pointStyle, int lineStyle, int pointFrequency, int color);
template <class X, class Y>
int PlotXY(int panel, int control, const X* x, const Y* y, int n, int plotStyle, int pointStyle,
           int lineStyle, int pointFrequency, int color) {
    std::vector<double> xs, ys;
    if (n > 0) {
        xs.reserve(static_cast<std::size_t>(n));
        ys.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            xs.push_back(static_cast<double>(x[i]));
            ys.push_back(static_cast<double>(y[i]));
        }
    }
    return PlotXY(panel, control, xs, ys, plotStyle, pointStyle, lineStyle, pointFrequency, color);
}
int DeleteGraphPlot(int panel, int control, int plotHandle, int drawMode);  // plotHandle -1: all
int SetAxisScalingMode(int panel, int control, int axis, int mode, double min, double max);
int GetAxisScalingMode(int panel, int control, int axis, int* mode, double* min, double* max);

// What a graph holds, as the program drew it.
struct PlotRecord {
    int handle = 0;
    std::vector<double> x, y;
    int plotStyle = 0, pointStyle = 0, lineStyle = 0, color = 0;
};
std::vector<PlotRecord> GetGraphPlots(int panel, int control);

// ---- popups ----
int MessagePopup(const std::string& title, const std::string& text);
int ConfirmPopup(const std::string& title, const std::string& text);  // 1 yes, 0 no
// 0 cancelled, 1 an existing file chosen, 2 a new file name given, negative on error.
int FileSelectPopup(const std::string& defaultDirectory, const std::string& defaultFileSpec,
                    const std::string& fileTypeList, const std::string& title, int buttonLabel,
                    int restrictDirectory, int restrictExtension, int allowCancel, int allowMakeDirectory,
                    std::string& pathName);

struct PopupRecord {
    std::string kind;  // "message", "confirm", "file"
    std::string title;
    std::string text;  // message text, or the default file spec of a file popup
    std::string directory;
};
struct PopupAnswer {
    int result = 1;
    std::string path;  // for file popups
};
// Tests install a responder: popups are then recorded and answered without a dialog.
using PopupResponder = std::function<PopupAnswer(const PopupRecord&)>;
void SetPopupResponder(PopupResponder responder);
bool HasPopupResponder();

// ---- toolkit look ----
// Applies the suite's common palette and style once the application exists.
void ApplySuiteStyle();

}  // namespace plat
