// Inner model of the UI layer: panels and controls as objects that own their Qt widgets.
#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

class QLabel;
class QLineEdit;
class QComboBox;
class QTabWidget;
class QAbstractSpinBox;
class QCustomPlot;
class QPlainTextEdit;
class QPushButton;
class QTableWidgetItem;

namespace plat::detail {

enum class Kind { Numeric, String, TextMsg, TextBox, Ring, Button, Tab, Graph, Decoration, Table };
const char* KindName(Kind k);
bool KindFromName(const std::string& name, Kind& out);

enum class NumType { Int, UShort, Short, Double };

struct Panel;

// A table column as the panel file gives it (cells are addressed (column, row), both from 1).
struct TableColumn {
    std::string label;
    NumType type = NumType::Int;  // what its cells hold: a number type, or text when `text`
    bool text = false;
    bool editable = true;
    int width = 60;
};

struct RingItem {
    std::string label;
    int value = 0;
};

struct Control {
    Panel* panel = nullptr;
    int id = 0;
    std::string constName;
    Kind kind = Kind::Numeric;
    std::string callbackName;
    CtrlCallbackPtr callback = nullptr;
    QRect geometry;
    std::string label;
    QPointer<QWidget> widget;      // the control itself
    QPointer<QLabel> labelWidget;  // its label, when it has one
    bool dimmed = false;
    bool visible = true;
    int textColor = 0x000000;
    int buttonColor = -1;  // -1: not set by the program
    bool indicator = false;

    // numeric
    NumType numType = NumType::Double;
    double minValue = -1e300, maxValue = 1e300;
    double exact = 0.0;        // a real field's value, to the last bit
    bool fixedFormat = false;  // shown with `precision` decimals instead of significant digits
    int precision = 2;
    // string
    int maxLength = 255;
    bool combo = false;
    int comboFrameColor = -1;
    // ring (and combo entries)
    std::vector<RingItem> items;
    // tab
    std::vector<int> pages;  // panel handles
    // table
    std::vector<TableColumn> columns;
    std::vector<bool> rowEditable;  // per row; a cell is editable when its column and its row are
    // string turned into a password field (toolslib password control): the text is the secret value,
    // what GetCtrlVal reports is the masked text
    bool password = false;
    char passwordMask = '*';
    // graph
    std::vector<PlotRecord> plots;
    int nextPlot = 1;
    int axisMode[2] = {VAL_MANUAL, VAL_MANUAL};
    double axisMin[2] = {0, 0}, axisMax[2] = {100, 100};
};

struct Panel {
    int handle = 0;
    int resourceId = 0;
    std::string constName;
    std::string title;
    std::string callbackName;
    PanelCallbackPtr callback = nullptr;
    int parent = 0;  // 0: top level
    bool isTabPage = false;
    int tabOwner = 0, tabControl = 0;  // for tab pages
    bool shown = false;
    QPointer<QWidget> widget;
    std::map<int, std::unique_ptr<Control>> controls;
    std::vector<int> children;
};

Panel* FindPanel(int handle);
Control* FindControl(int panel, int control);
int NewPanelHandle(std::unique_ptr<Panel> p);

// Delivers a user event as the run-time would: nothing for a dimmed or hidden control or a hidden panel.
// Returns false when the event was refused.
bool DeliverControlEvent(Control* c, int event);
bool DeliverPanelEvent(Panel* p, int event);
bool UserCanReach(const Control* c);

// Panel file access (JSON, parsed once per path).
bool LoadPanelFile(const std::string& path, QJsonObject& root, std::string& error);
int BuildPanel(const QJsonObject& panelDef, int parentHandle, QWidget* parentWidget, std::string& error);

// Value helpers used by both the API and the test driver.
void SetNumeric(Control* c, double v);
double GetNumeric(const Control* c);
void SetText(Control* c, const std::string& s);
std::string GetText(const Control* c);
void ApplyButtonColor(Control* c);
void ApplyVisibility(Control* c);
void RefreshGraph(Control* c);
void InstallClickFilter(QWidget* w, int panel, int control);

// Tables: the cell (column, row), both from 1; null when outside the table.
QTableWidgetItem* TableItem(Control* c, int column, int row);
// Modal popups (InstallPopup): while one is installed, only its own panel takes user events.
int TopPopup();
// The top-level panel that holds `panel` (itself when it is top level).
int TopLevelOf(int panel);

}  // namespace plat::detail
