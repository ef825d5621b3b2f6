// The user-interface part of our run-time layer: panels loaded from panel files, controls addressed by
// (panel handle, control id), callbacks bound by name, popups, graphs, strip charts, tables and the
// event loop.
//
// Values live in the Qt widgets; what a widget cannot report back exactly (colours, label texts,
// dimmed/visible, plots with their styles, axis ranges, cursor positions, strip-chart history) the
// control records as the program set it, so tests can read what the program did.
//
// Typed values count: a value the user changed in an editable control is committed (EVENT_VAL_CHANGED,
// then EVENT_COMMIT, to its callback) when the user presses Enter or Tab, moves the focus anywhere,
// operates any other control (a button's own commit runs after it), closes a panel, or a popup opens.
// A focus change without a changed value commits nothing; Enter always commits. While a value is
// typed but not committed, GetCtrlVal reports what the control shows.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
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
constexpr int EVENT_KEYPRESS = 7;
constexpr int EVENT_GOT_FOCUS = 8;
constexpr int EVENT_LOST_FOCUS = 9;
constexpr int EVENT_CLOSE = 11;
constexpr int EVENT_DISCARD = 16;
constexpr int EVENT_ACTIVE_TAB_CHANGE = 31;
// events our layer numbers itself
// The user made another cell of a table the active one (event data: row, column of the new cell).
constexpr int EVENT_ACTIVE_CELL_CHANGE = 2001;

// Event data of table events: eventData1 is the row, eventData2 the column of the cell concerned.

// ---- attributes ----
constexpr int ATTR_DIMMED = 500;
constexpr int ATTR_VISIBLE = 530;
constexpr int ATTR_TITLE = 573;
constexpr int ATTR_LABEL_TEXT = 641;
constexpr int ATTR_CELL_MODE_EDITABLE = 660;  // 1: the user may edit the cell (column, row), 0: fixed
constexpr int ATTR_TEXT_BGCOLOR = 690;
constexpr int ATTR_CMD_BUTTON_COLOR = 880;
constexpr int ATTR_POINTS_PER_SCREEN = 1171;
// attributes our layer numbers itself
constexpr int ATTR_TEXT_COLOR = 2001;
constexpr int ATTR_MIN_VALUE = 2002;
constexpr int ATTR_MAX_VALUE = 2003;
constexpr int ATTR_MAX_ENTRY_LENGTH = 2004;
constexpr int ATTR_FRAME_COLOR = 2005;  // a decoration's colour, a frame's colour elsewhere
constexpr int ATTR_LABEL_COLOR = 2006;  // colour of the label text (of a control, a table row or column)
constexpr int ATTR_LABEL_BGCOLOR = 2007;
constexpr int ATTR_TEXT_POINT_SIZE = 2008;
constexpr int ATTR_TEXT_FONT = 2009;  // font name (text); VAL_APP_META_FONT is the application's font
constexpr int ATTR_TEXT_BOLD = 2010;
constexpr int ATTR_TOP = 2011;  // position and size in pixels of the panel (controls) or screen (panels)
constexpr int ATTR_LEFT = 2012;
constexpr int ATTR_WIDTH = 2013;
constexpr int ATTR_HEIGHT = 2014;
constexpr int ATTR_CTRL_MODE = 2015;  // VAL_NORMAL, VAL_INDICATOR, VAL_HOT
constexpr int ATTR_ON_COLOR = 2016;   // LED
constexpr int ATTR_OFF_COLOR = 2017;
constexpr int ATTR_LABEL_VISIBLE = 2018;
constexpr int ATTR_PRECISION = 2019;  // decimals of a real numeric
constexpr int ATTR_XNAME = 2020;      // axis labels of graphs and strip charts
constexpr int ATTR_YNAME = 2021;
constexpr int ATTR_CURSOR_COLOR = 2022;        // graph cursors (SetCursorAttribute)
constexpr int ATTR_CURSOR_POINT_STYLE = 2023;  // a point style; VAL_NO_POINT draws only the cross hair
constexpr int ATTR_CROSS_HAIR_STYLE = 2024;    // VAL_LONG_CROSS, VAL_SHORT_CROSS, VAL_NO_CROSS
constexpr int ATTR_COLUMN_WIDTH = 2025;        // table column, pixels
constexpr int ATTR_ON_TEXT = 2026;             // binary switch
constexpr int ATTR_OFF_TEXT = 2027;
constexpr int ATTR_BACKCOLOR = 2028;      // panel background
constexpr int ATTR_TRACE_LG_TEXT = 2029;  // a strip chart trace's name in the legend (SetTraceAttribute)

constexpr int VAL_NORMAL = 0;
constexpr int VAL_INDICATOR = 1;
constexpr int VAL_HOT = 2;

constexpr int VAL_TRANSPARENT = 0x1000000;  // as a colour: nothing is painted
inline constexpr const char* VAL_APP_META_FONT = "NIApp";

// Colours 0xRRGGBB.
constexpr int VAL_RED = 0xFF0000;
constexpr int VAL_GREEN = 0x00FF00;
constexpr int VAL_BLUE = 0x0000FF;
constexpr int VAL_CYAN = 0x00FFFF;
constexpr int VAL_MAGENTA = 0xFF00FF;
constexpr int VAL_YELLOW = 0xFFFF00;
constexpr int VAL_DK_RED = 0x800000;
constexpr int VAL_DK_GREEN = 0x008000;
constexpr int VAL_DK_BLUE = 0x000080;
constexpr int VAL_DK_CYAN = 0x008080;
constexpr int VAL_BLACK = 0x000000;
constexpr int VAL_WHITE = 0xFFFFFF;
constexpr int VAL_GRAY = 0xA0A0A0;
constexpr int VAL_LT_GRAY = 0xCCCCCC;
constexpr int VAL_DK_GRAY = 0x808080;
// Each component limited to 0..255.
int MakeColor(int red, int green, int blue);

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
// file, a panel file that breaks the format or its limits, unknown resource or callback name); the
// reason goes to the log and to GetPanelFileError().
int LoadPanel(int parent, const std::string& file, int resourceId);
// Why the last LoadPanel failed ("" after a successful one), naming the panel and control.
std::string GetPanelFileError();
int DisplayPanel(int panel);
int HidePanel(int panel);
int DiscardPanel(int panel);  // with its child panels
int SetPanelPos(int panel, int top, int left);
// ATTR_TITLE (text); ATTR_VISIBLE, ATTR_DIMMED, ATTR_TOP, ATTR_LEFT, ATTR_WIDTH, ATTR_HEIGHT,
// ATTR_BACKCOLOR (int).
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

// ---- controls made at run time ----
constexpr int CTRL_TEXT_MSG = 160;
// Makes a control of the given style on the panel, at top/left (pixels), with the label (a text
// message shows it as its text). Returns the new control's id, or a negative error.
int NewCtrl(int panel, int style, const std::string& label, int top, int left);
int DiscardCtrl(int panel, int control);

// ---- control values ----
// Numbers go to numerics, rings (by item value), sliders, switches, LEDs and colour numerics; a
// number into a text control shows it as text. Text goes to text controls and button labels.
int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, unsigned value);
int SetCtrlVal(int panel, int control, double value);
int SetCtrlVal(int panel, int control, const char* value);
int SetCtrlVal(int panel, int control, const std::string& value);
// Numbers are truncated toward zero and limited to the range of the type asked for.
int GetCtrlVal(int panel, int control, int& value);
int GetCtrlVal(int panel, int control, unsigned& value);
int GetCtrlVal(int panel, int control, unsigned short& value);
int GetCtrlVal(int panel, int control, short& value);
int GetCtrlVal(int panel, int control, double& value);
int GetCtrlVal(int panel, int control, std::string& value);
// Copies at most capacity-1 characters and always terminates.
int GetCtrlVal(int panel, int control, char* buffer, std::size_t capacity);

// Reads a number typed as text (into a text control) as a whole-number field reads what is typed
// into it: blanks around it, an optional sign, digits with an optional point and exponent ("6.0" is
// 6, "1e3" is 1000); a comma is the decimal point where the user's locale writes decimal commas and
// makes the text no number elsewhere. A number too large for a double gives +-HUGE_VAL, for the
// caller to judge against its range. False, `value` unspecified, for text that is no whole number
// ("6.5", "6 x", "").
bool ReadTypedWholeNumber(const std::string& text, double& value);

int SetCtrlAttribute(int panel, int control, int attribute, int value);
int SetCtrlAttribute(int panel, int control, int attribute, double value);
int SetCtrlAttribute(int panel, int control, int attribute, const std::string& value);
int SetCtrlAttribute(int panel, int control, int attribute, const char* value);
int GetCtrlAttribute(int panel, int control, int attribute, int& value);
int GetCtrlAttribute(int panel, int control, int attribute, double& value);
int GetCtrlAttribute(int panel, int control, int attribute, std::string& value);

// ---- text boxes (lines counted from 0) ----
// SetCtrlVal appends to a text box; ResetTextBox replaces its whole text.
int ResetTextBox(int panel, int control, const std::string& text);
int GetNumTextBoxLines(int panel, int control, int* count);
int GetTextBoxLine(int panel, int control, int index, std::string& line);
// Inserts a line before line `index`; -1 (or the line count) appends it.
int InsertTextBoxLine(int panel, int control, int index, const std::string& text);

// ---- pictures ----
// Shows the image file (relative to the program directory unless absolute). UIE_FILE when it cannot
// be read; the picture then stays as it was.
int DisplayImageFile(int panel, int control, const std::string& path);

// ---- rings and lists (items by index from 0) ----
// A ring set to a value that none of its items carries keeps that value: it shows the number,
// GetCtrlVal returns it and GetCtrlIndex gives -1 (also after the item that carried it was deleted).
int GetNumListItems(int panel, int control, int* count);
int InsertListItem(int panel, int control, int index, const std::string& label, int value);
int DeleteListItem(int panel, int control, int index, int count);  // count -1: to the end
int ReplaceListItem(int panel, int control, int index, const std::string& label, int value);
int GetLabelFromIndex(int panel, int control, int index, std::string& label);
int GetValueFromIndex(int panel, int control, int index, int* value);
int GetIndexFromValue(int panel, int control, int* index, int value);  // -1 when no item has it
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
struct Rect {
    int top = 0, left = 0, height = 0, width = 0;
};
inline Rect MakeRect(int top, int left, int height, int width) {
    return Rect{top, left, height, width};
}
constexpr int VAL_ROW_MAJOR = 0;
constexpr int VAL_COLUMN_MAJOR = 1;
// Numbers are coerced to the cell's type (truncated and limited to its range); text goes only into
// text cells. UIE_INDEX for a cell outside the table.
int SetTableCellVal(int panel, int control, Point cell, int value);
int SetTableCellVal(int panel, int control, Point cell, double value);
int SetTableCellVal(int panel, int control, Point cell, const std::string& value);
int GetTableCellVal(int panel, int control, Point cell, int& value);
int GetTableCellVal(int panel, int control, Point cell, unsigned short& value);
int GetTableCellVal(int panel, int control, Point cell, short& value);
int GetTableCellVal(int panel, int control, Point cell, double& value);
int GetTableCellVal(int panel, int control, Point cell, std::string& value);
// The cells of `range` (rows top..top+height-1, columns left..left+width-1) from or into `values`, row
// after row (VAL_ROW_MAJOR) or column after column (VAL_COLUMN_MAJOR). UIE_INDEX when the range leaves
// the table or `values` is shorter than the range.
int SetTableCellRangeVals(int panel, int control, Rect range, std::span<const double> values, int order);
int GetTableCellRangeVals(int panel, int control, Rect range, std::span<double> values, int order);
int GetNumTableRows(int panel, int control, int* rows);
int GetNumTableColumns(int panel, int control, int* columns);
// The active cell: the one the user works in (a table starts with (1, 1)). Setting it scrolls the
// table to it; it is no user event.
int GetActiveTableCell(int panel, int control, Point* cell);
int SetActiveTableCell(int panel, int control, Point cell);
// Column attributes: ATTR_CELL_MODE_EDITABLE, ATTR_LABEL_TEXT, ATTR_COLUMN_WIDTH, ATTR_LABEL_COLOR.
int SetTableColumnAttribute(int panel, int control, int column, int attribute, int value);
int SetTableColumnAttribute(int panel, int control, int column, int attribute, const std::string& value);
int GetTableColumnAttribute(int panel, int control, int column, int attribute, int& value);
int GetTableColumnAttribute(int panel, int control, int column, int attribute, std::string& value);
// Row attributes: ATTR_CELL_MODE_EDITABLE, ATTR_LABEL_TEXT, ATTR_LABEL_COLOR, ATTR_LABEL_BGCOLOR.
int SetTableRowAttribute(int panel, int control, int row, int attribute, int value);
int SetTableRowAttribute(int panel, int control, int row, int attribute, const std::string& value);
int GetTableRowAttribute(int panel, int control, int row, int attribute, int& value);
int GetTableRowAttribute(int panel, int control, int row, int attribute, std::string& value);
// Cell attributes: ATTR_TEXT_BGCOLOR, ATTR_TEXT_COLOR (0xRRGGBB), ATTR_CELL_MODE_EDITABLE.
int SetTableCellAttribute(int panel, int control, Point cell, int attribute, int value);
int GetTableCellAttribute(int panel, int control, Point cell, int attribute, int& value);

// ---- graphs and strip charts ----
constexpr int VAL_XAXIS = 0;
constexpr int VAL_LEFT_YAXIS = 1;
constexpr int VAL_MANUAL = 0;
constexpr int VAL_AUTOSCALE = 1;
constexpr int VAL_NO_CHANGE = 2;  // SetAxisRange: leave that axis as it is
constexpr int VAL_IMMEDIATE_DRAW = 1;
constexpr int VAL_DELAYED_DRAW = 0;
// plot styles
constexpr int VAL_THIN_LINE = 0;
constexpr int VAL_CONNECTED_POINTS = 1;
constexpr int VAL_SCATTER = 2;
constexpr int VAL_THIN_STEP = 3;
constexpr int VAL_FAT_STEP = 4;
constexpr int VAL_FAT_LINE = 5;
// point styles
constexpr int VAL_EMPTY_SQUARE = 0;
constexpr int VAL_SOLID_SQUARE = 1;
constexpr int VAL_ASTERISK = 2;
constexpr int VAL_EMPTY_CIRCLE = 3;
constexpr int VAL_SOLID_CIRCLE = 4;
constexpr int VAL_SOLID_DIAMOND = 5;
constexpr int VAL_EMPTY_DIAMOND = 6;
constexpr int VAL_CROSS = 7;
constexpr int VAL_X = 8;
constexpr int VAL_EMPTY_TRIANGLE = 9;
constexpr int VAL_SOLID_TRIANGLE = 10;
constexpr int VAL_SMALL_SOLID_SQUARE = 11;
constexpr int VAL_SIMPLE_DOT = 12;
constexpr int VAL_NO_POINT = 24;
// line styles
constexpr int VAL_SOLID = 0;
constexpr int VAL_DASH = 1;
constexpr int VAL_DOT = 2;
constexpr int VAL_DASH_DOT = 3;
// cursor cross hairs
constexpr int VAL_LONG_CROSS = 0;
constexpr int VAL_SHORT_CROSS = 1;
constexpr int VAL_NO_CROSS = 2;

// Returns the plot handle (> 0), or a negative error.
int PlotXY(int panel, int control, std::span<const double> x, std::span<const double> y, int plotStyle,
           int pointStyle, int lineStyle, int pointFrequency, int color);
inline int PlotXY(int panel, int control, const std::vector<double>& x, const std::vector<double>& y,
                  int plotStyle, int pointStyle, int lineStyle, int pointFrequency, int color) {
    return PlotXY(panel, control, std::span<const double>(x), std::span<const double>(y), plotStyle,
                  pointStyle, lineStyle, pointFrequency, color);
}
template <class X, class Y>
int PlotXY(int panel, int control, const X* x, const Y* y, int n, int plotStyle, int pointStyle,
           int lineStyle, int pointFrequency, int color) {
    std::vector<double> xs, ys;
    if (n > 0 && x && y) {
        xs.reserve(static_cast<std::size_t>(n));
        ys.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            xs.push_back(static_cast<double>(x[i]));
            ys.push_back(static_cast<double>(y[i]));
        }
    }
    return PlotXY(panel, control, std::span<const double>(xs), std::span<const double>(ys), plotStyle,
                  pointStyle, lineStyle, pointFrequency, color);
}
int PlotPoint(int panel, int control, double x, double y, int pointStyle, int color);
// An arc of the ellipse inscribed in the rectangle (x1, y1)..(x2, y2): from `beginAngle` over
// `arcAngle`, both in tenths of a degree, counter-clockwise from the positive x axis; a full arc
// (3600) is filled with `fillColor` unless that is VAL_TRANSPARENT.
int PlotArc(int panel, int control, double x1, double y1, double x2, double y2, int beginAngle, int arcAngle,
            int color, int fillColor);
int PlotRectangle(int panel, int control, double x1, double y1, double x2, double y2, int color,
                  int fillColor);
int DeleteGraphPlot(int panel, int control, int plotHandle, int drawMode);  // plotHandle -1: all
// Extends an XY plot by further points (joined to its last one), without drawing it anew: a line
// that grows point by point stays one plot. 0, or UIE_INDEX for a handle that is no XY plot.
int AppendToGraphPlot(int panel, int control, int plotHandle, std::span<const double> x,
                      std::span<const double> y);
// Graphs: VAL_XAXIS or VAL_LEFT_YAXIS; strip charts: VAL_LEFT_YAXIS. min < max for VAL_MANUAL.
int SetAxisScalingMode(int panel, int control, int axis, int mode, double min, double max);
int GetAxisScalingMode(int panel, int control, int axis, int* mode, double* min, double* max);
int SetAxisRange(int panel, int control, int xMode, double xMin, double xMax, int yMode, double yMin,
                 double yMax);
// Cursors are numbered from 1 (the panel file gives their count).
int SetGraphCursor(int panel, int control, int cursor, double x, double y);
int GetGraphCursor(int panel, int control, int cursor, double* x, double* y);
int SetCursorAttribute(int panel, int control, int cursor, int attribute, int value);
int GetCursorAttribute(int panel, int control, int cursor, int attribute, int& value);

// What a graph holds, as the program drew it.
enum class PlotKind { XY, Point, Arc, Rectangle };
struct PlotRecord {
    int handle = 0;
    PlotKind kind = PlotKind::XY;
    std::vector<double> x, y;  // XY: the points; Point: one; Arc, Rectangle: the two corners
    int plotStyle = 0, pointStyle = 0, lineStyle = 0, color = 0;
    int fillColor = VAL_TRANSPARENT;   // Arc, Rectangle
    int beginAngle = 0, arcAngle = 0;  // Arc, tenths of a degree
};
std::vector<PlotRecord> GetGraphPlots(int panel, int control);

// Strip charts: the values go to the traces in turn (value 0 to trace 1, value 1 to trace 2, ...),
// taken from `startingIndex` on with `skipCount` values skipped after each one taken. Each trace keeps
// the last points-per-screen values it received.
int PlotStripChart(int panel, int control, std::span<const double> values, int startingIndex = 0,
                   int skipCount = 0);
template <class T>
int PlotStripChart(int panel, int control, const T* values, int numberOfPoints, int startingIndex,
                   int skipCount) {
    if (numberOfPoints < 0 || startingIndex < 0 || skipCount < 0) return UIE_INDEX;
    if (numberOfPoints > 0 && !values) return UIE_INDEX;
    std::vector<double> v;
    v.reserve(static_cast<std::size_t>(numberOfPoints));
    const long long step = static_cast<long long>(skipCount) + 1;
    for (long long i = 0; i < numberOfPoints; ++i)
        v.push_back(static_cast<double>(values[startingIndex + i * step]));
    return PlotStripChart(panel, control, std::span<const double>(v));
}
int ClearStripChart(int panel, int control);
// The values each trace shows now, oldest first (one vector per trace).
std::vector<std::vector<double>> GetStripChartHistory(int panel, int control);
// How many values the chart has received per trace since it was made or last cleared.
long long GetStripChartCount(int panel, int control);
// Traces are numbered from 1 (the panel file gives them).
int SetTraceAttribute(int panel, int control, int trace, int attribute, const std::string& value);
int GetTraceAttribute(int panel, int control, int trace, int attribute, std::string& value);

// ---- popups ----
int MessagePopup(const std::string& title, const std::string& text);
int ConfirmPopup(const std::string& title, const std::string& text);  // 1 yes, 0 no
// 0 cancelled, 1 an existing file chosen, 2 a new file name given, negative on error.
// buttonLabel: 0 an "OK" button, 1 a "Save" button, any other an "Open" button.
int FileSelectPopup(const std::string& defaultDirectory, const std::string& defaultFileSpec,
                    const std::string& fileTypeList, const std::string& title, int buttonLabel,
                    int restrictDirectory, int restrictExtension, int allowCancel, int allowMakeDirectory,
                    std::string& pathName);

struct PopupRecord {
    std::string kind;  // "message", "confirm", "file", "color"
    std::string title;
    std::string text;  // message text, or the default file spec of a file popup
    std::string directory;
};
struct PopupAnswer {
    int result = 1;
    std::string path;  // for file popups
    int color = 0;     // for colour choices
};
// Tests install a responder: popups are then recorded and answered without a dialog.
using PopupResponder = std::function<PopupAnswer(const PopupRecord&)>;
void SetPopupResponder(PopupResponder responder);

// ---- toolkit look ----
// Applies the suite's common palette and style once the application exists.
void ApplySuiteStyle();

}  // namespace plat
