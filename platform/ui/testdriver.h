// Acting like a user, for tests: every action is refused (returns false) where a user could not act:
// a dimmed or hidden control, or a panel that is not on screen. Actions can also be queued to fire from
// inside ProcessSystemEvents, which is how a click during a running transfer is tested.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace plat::test {

bool CanReach(int panel, int control);
// The kind of a control as its panel file gives it ("numeric", "ring", ...), "" when there is none.
std::string ControlKind(int panel, int control);
bool Commit(int panel, int control);  // with the value the control holds (a click on a button)
bool CommitValue(int panel, int control, double value);
bool CommitText(int panel, int control, const std::string& text);
bool Click(int panel, int control);  // command button: commit
bool LeftClick(int panel, int control);
bool RightClick(int panel, int control);
bool DoubleClick(int panel, int control);
bool PickListItem(int panel, int control, int index);  // ring or combo list: choose an entry and commit
// Types a value into the table cell (column, row), both from 1, like a user: refused for a cell the
// user cannot edit. The table's callback gets value-changed, then commit.
bool EditTableCell(int panel, int control, int column, int row, double value);
bool EditTableCellText(int panel, int control, int column, int row, const std::string& text);
bool ClosePanel(int panel);
bool PanelEvent(int panel, int event);

// Fires `action` from inside the n-th following ProcessSystemEvents call (n >= 1).
void AfterProcessEvents(int n, std::function<void()> action);
// Fires `action` once from inside ProcessSystemEvents, as soon as `condition` holds.
void When(std::function<bool()> condition, std::function<void()> action);
void ClearQueuedActions();

// Records every popup and answers it: `confirm` answers confirmations, `files` are handed out in turn
// to file popups (empty list: cancelled).
struct PopupLog {
    std::vector<PopupRecord> popups;
    int confirm = 1;
    std::vector<std::string> files;
    bool contains(const std::string& title, const std::string& text) const;
    std::size_t count(const std::string& kind) const;
};
void InstallPopupLog(PopupLog* log);  // nullptr removes it

// Renders a panel (with its children) into a PNG file.
bool GrabPanel(int panel, const std::string& pngPath);

}  // namespace plat::test
