// Inner model of the UI layer: panels that own their controls, the registry of handles, and the
// delivery of user events (with the commit rule and the keyboard focus).
#pragma once

#include <QColor>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace plat::detail {

class Control;
class DefReader;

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
    int backColor = -1;  // -1: the suite's window colour
    QPointer<QWidget> widget;
    std::map<int, std::unique_ptr<Control>> controls;
    std::vector<int> children;
};

Panel* FindPanel(int handle);
Control* FindControl(int panel, int control);
int NewPanelHandle(std::unique_ptr<Panel> p);

// Builds a panel (and its controls) from its definition; the definition was checked when the file
// was read. Negative on failure (an unknown callback name).
int BuildPanel(DefReader& def, int parentHandle, QWidget* parentWidget, std::string& error, int depth);
// Checks one panel definition without building anything (used for every panel of a file).
bool CheckPanel(DefReader& def, int depth);

// The panel's controls in the order Tab visits them: as the panel is laid out, top to bottom and, in a
// row, left to right; the controls inside a frame (a decoration around them) follow each other at the
// frame's place. Controls that cannot take the focus are included; Tab passes them by.
std::vector<Control*> TabOrder(const Panel* p);
// Sets the focus chain of the panel's widgets in TabOrder (after the panel is built, and whenever a
// control's widget is replaced).
void ArrangeTabOrder(const Panel* p);

// ---- user events ----
// A user event on a control as the run-time delivers it: nothing for a dimmed or hidden control, a
// hidden panel or one behind a modal popup. Before it, a value typed into another control and not yet
// committed is committed. Returns false when the event was refused.
bool DeliverControlEvent(Control* c, int event, int data1 = 0, int data2 = 0);
// The same without committing typed values first (for the commit of a typed value itself).
bool DeliverControlEventOnly(Control* c, int event, int data1 = 0, int data2 = 0);
// A changed value: EVENT_VAL_CHANGED then EVENT_COMMIT; an unchanged one committed by an explicit act
// (Enter, a pick): EVENT_COMMIT only; otherwise nothing.
void DeliverCommit(Control* c, bool changed, bool explicitAct);
bool DeliverPanelEvent(Panel* p, int event);
bool UserCanReach(const Control* c);
bool PanelReachable(int panel);

// The control whose typed value waits for its commit (one at a time: typing elsewhere commits it).
void NoteTypedEdit(Control* c);
void DropTypedEdit(const Control* c);
Control* TypedEditControl();
// Commits a waiting typed value (of any control but `except`). Called before every user event on
// another control, before popups and before a panel closes.
void CommitTypedEdits(const Control* except = nullptr);

// The keyboard focus as the layer sees it (the real focus, or the test driver's).
void FocusIn(Control* c);
void FocusOut(Control* c);
Control* FocusedControl();
// A control going away: forget it as focus owner or typed-value owner.
void ForgetControl(const Control* c);

// Modal popups (InstallPopup): while one is installed, only its own panel takes user events.
int TopPopup();
// The top-level panel that holds `panel` (itself when it is top level).
int TopLevelOf(int panel);

// A colour chosen by the user (or the tests' popup responder); false when cancelled.
bool ChooseColor(const std::string& title, int initial, int& chosen);

QColor ToQColor(int rgb);
QString CssColor(int rgb);  // "#rrggbb", or "transparent"

}  // namespace plat::detail
