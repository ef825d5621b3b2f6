// Acting like a user, for tests: every action is refused (returns false) where a user could not act:
// a dimmed or hidden control, an indicator where the act changes a value, or a panel that is not on
// screen or is behind a modal popup. The acts go through the same paths as the real widgets', so the
// commit rule (ui.h) holds for them: acting on another control commits a value typed and not committed.
// Actions can also be queued to fire from inside ProcessSystemEvents, which is how a click during a
// running transfer is tested.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace plat::test {

bool CanReach(int panel, int control);
// The kind of a control as its panel file gives it ("numeric", "ring", ...; "combo" for a string turned
// into a combo box), "" when there is none.
std::string ControlKind(int panel, int control);

// ---- values ----
// EVENT_COMMIT with the value the control holds (Enter in an unchanged field).
bool Commit(int panel, int control);
// Gives the control a value as a user would (types it into a numeric and presses Enter, picks the ring
// item with that value, moves a slider, switches a switch or LED, chooses a colour) and commits it:
// EVENT_VAL_CHANGED when the value changed, then EVENT_COMMIT.
bool CommitValue(int panel, int control, double value);
// Types a text into a string, numeric or text box and commits it (Enter; a text box: the focus leaves).
bool CommitText(int panel, int control, const std::string& text);
// Clicks into the control and types the text without committing it (no Enter, no Tab).
bool TypeText(int panel, int control, const std::string& text);
// Enter in the control: commits its typed value (EVENT_COMMIT even when unchanged). False for a text box.
bool PressEnter(int panel, int control);
// Tab in the control: its typed value is committed when changed and the focus moves to the next
// control of its panel.
bool PressTab(int panel, int control);
// The focus moves to the control as by Tab, with EVENT_LOST_FOCUS and EVENT_GOT_FOCUS; false for a
// control that Tab passes by (an indicator: LeftClick puts the focus into one that shows text).
bool FocusControl(int panel, int control);
bool HasFocus(int panel, int control);

// ---- clicks ----
// A click that operates the control: a button (EVENT_LEFT_CLICK, EVENT_COMMIT), a switch or a clickable
// LED (switched), a colour numeric (its colour choice opens: the popup log answers it). False for
// other kinds (use LeftClick).
bool Click(int panel, int control);
// A left click on the control: the focus moves there first where a click takes it (a field or text
// box, also one that is an indicator), then EVENT_LEFT_CLICK.
bool LeftClick(int panel, int control);
bool RightClick(int panel, int control);
bool DoubleClick(int panel, int control);  // EVENT_LEFT_CLICK, then EVENT_LEFT_DOUBLE_CLICK
bool RightDoubleClick(int panel, int control);
// A key that the panel file binds to a control, pressed in the window that holds `panel`.
bool PressShortcut(int panel, const std::string& key);

// ---- kinds ----
bool PickListItem(int panel, int control, int index);   // ring or combo list: choose an entry and commit
bool ToggleSwitch(int panel, int control);              // switch or clickable LED
bool MoveSlider(int panel, int control, double value);  // drag and let go
bool PickColor(int panel, int control, int color);      // colour numeric
bool SelectTab(int panel, int control, int pageIndex);
// A click on the table cell (column, row), both from 1: it becomes the active cell.
bool SelectTableCell(int panel, int control, int column, int row);
// Types a value into the table cell (column, row) and commits it, like a user: refused for a cell the
// user cannot edit. The table's callback gets the active-cell change (if any), then value-changed and
// commit when the value changed.
bool EditTableCell(int panel, int control, int column, int row, double value);
bool EditTableCellText(int panel, int control, int column, int row, const std::string& text);
// Opens the cell's editor and types without committing.
bool TypeTableCell(int panel, int control, int column, int row, const std::string& text);

bool ClosePanel(int panel);
bool PanelEvent(int panel, int event);

// ---- what the widgets show ----
std::string ShownText(int panel, int control);   // a numeric's text, a ring's item or number, ...
std::string ShownImage(int panel, int control);  // the image file a picture shows ("" for none)

// Fires `action` from inside the n-th following ProcessSystemEvents call (n >= 1).
void AfterProcessEvents(int n, std::function<void()> action);
// Fires `action` once from inside ProcessSystemEvents, as soon as `condition` holds.
void When(std::function<bool()> condition, std::function<void()> action);
void ClearQueuedActions();

// Records every popup and answers it: `confirm` answers confirmations, `files` are handed out in turn
// to file popups (empty list: cancelled), `colors` to colour choices (empty list: cancelled).
struct PopupLog {
    std::vector<PopupRecord> popups;
    int confirm = 1;
    std::vector<std::string> files;
    std::vector<int> colors;
    bool contains(const std::string& title, const std::string& text) const;
    std::size_t count(const std::string& kind) const;
};
void InstallPopupLog(PopupLog* log);  // nullptr removes it

// Renders a panel (with its children) into a PNG file.
bool GrabPanel(int panel, const std::string& pngPath);

// Paints now what is waiting to be painted: the graphs and strip charts on screen whose drawing is
// put off a few milliseconds (controls/plotlook.h), then every other repaint. For measuring what
// showing a frame costs.
void PaintNow();

}  // namespace plat::test
