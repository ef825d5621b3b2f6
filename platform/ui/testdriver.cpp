/*
 * Acts on the user interface the way a user would, for tests. Each act looks up the control and
 * refuses it unless a user could reach it. Where a click would move the focus, it moves the focus
 * first. The value then goes in through the control's own user-entry methods, and the commit
 * events are delivered. A queue of conditional actions runs from a hook that this file installs on
 * the process-events loop. A popup responder records each popup in a PopupLog and answers it from
 * that log. Panels can also be rendered to PNG, and pending paints can be flushed on demand.
 */
#include "platform/ui/testdriver.h"

#include "platform/ui/controls/plotlook.h"

#include <QKeySequence>
#include <QPixmap>
#include <algorithm>
#include <memory>

#include "platform/ui/controls/button.h"
#include "platform/ui/controls/colornum.h"
#include "platform/ui/controls/control.h"
#include "platform/ui/controls/led.h"
#include "platform/ui/controls/numeric.h"
#include "platform/ui/controls/picture.h"
#include "platform/ui/controls/ring.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/controls/string.h"
#include "platform/ui/controls/switch.h"
#include "platform/ui/controls/tab.h"
#include "platform/ui/controls/table.h"
#include "platform/ui/controls/textbox.h"
#include "platform/ui/ui_internal.h"
#include "platform/util/events.h"

namespace plat::test {
using namespace plat::detail;

namespace {

// Null both for a control that does not exist and for one the user cannot reach, so every caller
// treats the two alike and refuses the act.
Control* Reachable(int panel, int control) {
    Control* c = FindControl(panel, control);
    return UserCanReach(c) ? c : nullptr;
}

// A click into a control that takes the focus moves it there first (committing elsewhere).
Control* ClickInto(int panel, int control) {
    Control* c = Reachable(panel, control);
    if (!c) return nullptr;
    if (c->TakesClickFocus()) FocusIn(c);
    // The focus change commits elsewhere, and the callbacks that commit runs may discard, dim or
    // hide this control, so the lookup and reach check run again instead of trusting c.
    return Reachable(panel, control);
}

// The same for an act that gives the control a value: refused before the click for an indicator,
// which takes no value from a user.
Control* ClickIntoOperable(int panel, int control) {
    Control* c = Reachable(panel, control);
    // The indicator check comes before the click, so a refused act moves no focus and commits
    // nothing elsewhere.
    if (!c || c->indicator) return nullptr;
    return ClickInto(panel, control);
}

}  // namespace

bool CanReach(int panel, int control) {
    return UserCanReach(FindControl(panel, control));
}

std::string ControlKind(int panel, int control) {
    const Control* c = FindControl(panel, control);
    if (!c) return {};
    // A string control shown as a combo box reports "combo" here, before its own kind name is
    // asked.
    if (auto* s = dynamic_cast<const StringControl*>(c); s && s->IsCombo()) return "combo";
    return c->KindName();
}

bool Commit(int panel, int control) {
    Control* c = Reachable(panel, control);
    // Delivers EVENT_COMMIT directly with whatever the control holds: no focus move and no value
    // entry.
    if (!c || c->indicator) return false;
    return DeliverControlEvent(c, EVENT_COMMIT);
}

bool CommitValue(int panel, int control, double value) {
    Control* c = ClickIntoOperable(panel, control);
    if (!c) return false;
    bool changed = false;
    // Text kinds take the number as the text NumberText writes, typed and committed like any other
    // text.
    if (dynamic_cast<StringControl*>(c) || dynamic_cast<TextBoxControl*>(c))
        return CommitText(panel, control, NumberText(value));
    if (!c->UserEnterNumber(value, changed)) return false;
    DeliverCommit(c, changed, true);
    return true;
}

bool CommitText(int panel, int control, const std::string& text) {
    Control* c = ClickIntoOperable(panel, control);
    if (!c) return false;
    bool changed = false;
    if (!c->UserEnterText(text, changed)) return false;
    // A text box commits when the focus leaves it; the other kinds on Enter.
    DeliverCommit(c, changed, dynamic_cast<TextBoxControl*>(c) == nullptr);
    return true;
}

bool TypeText(int panel, int control, const std::string& text) {
    Control* c = ClickIntoOperable(panel, control);
    if (!c) return false;
    // Nothing is committed here; the typed value stays pending until Enter, Tab, a focus move or
    // another act commits it.
    return c->UserType(text);
}

bool PressEnter(int panel, int control) {
    Control* c = Reachable(panel, control);
    if (!c) return false;
    // Controls that handle Enter themselves do so. Otherwise only a table acts, committing its
    // pending typed edit if it holds one. A table without a pending edit still returns true, and
    // every other kind returns false.
    if (c->HandlesEnter()) {
        c->OnEnter();
        return true;
    }
    if (dynamic_cast<TableControl*>(c)) {
        if (TypedEditControl() == c) {
            DropTypedEdit(c);
            const bool changed = c->TakeTypedEdit();
            DeliverCommit(c, changed, false);
        }
        return true;
    }
    return false;
}

bool FocusControl(int panel, int control) {
    Control* c = Reachable(panel, control);
    if (!c || !c->Focusable()) return false;
    FocusIn(c);
    return true;
}

bool HasFocus(int panel, int control) {
    Control* c = FindControl(panel, control);
    return c && FocusedControl() == c;
}

bool PressTab(int panel, int control) {
    Control* c = Reachable(panel, control);
    if (!c) return false;
    // the next control of the panel in its tab order that takes the focus, round the end
    const std::vector<Control*> order = TabOrder(c->panel);
    const auto at = std::find(order.begin(), order.end(), c);
    Control* next = nullptr;
    // Steps run from 1 to size-1, so c itself is never chosen, and the modulo wraps past the end.
    // With four controls and c at index 3, step 1 tries index 0. If no other control takes the
    // focus, the focus just leaves c.
    for (std::size_t step = 1; step < order.size() && !next; ++step) {
        Control* n = order[(static_cast<std::size_t>(at - order.begin()) + step) % order.size()];
        if (n->Focusable() && UserCanReach(n)) next = n;
    }
    if (next)
        FocusIn(next);
    else
        FocusOut(c);
    return true;
}

bool Click(int panel, int control) {
    Control* c = Reachable(panel, control);
    if (!c) return false;
    // A switch goes through ToggleSwitch, which refuses an indicator. A colour numeric opens its
    // colour choice, which the popup responder answers in tests.
    if (auto* b = dynamic_cast<ButtonControl*>(c)) return b->Click();
    if (auto* l = dynamic_cast<LedControl*>(c)) return l->Toggle();
    if (dynamic_cast<SwitchControl*>(c)) return ToggleSwitch(panel, control);
    if (auto* n = dynamic_cast<ColorNumControl*>(c)) {
        if (n->indicator) return false;
        n->Choose();
        return true;
    }
    return false;
}

bool LeftClick(int panel, int control) {
    Control* c = ClickInto(panel, control);
    return c && DeliverControlEvent(c, EVENT_LEFT_CLICK);
}

bool RightClick(int panel, int control) {
    // A right click moves no focus, unlike LeftClick.
    return DeliverControlEvent(FindControl(panel, control), EVENT_RIGHT_CLICK);
}

bool DoubleClick(int panel, int control) {
    // LeftClick runs first, so the focus moves and EVENT_LEFT_CLICK arrives before the
    // double-click event. The control is looked up again because the first click's callbacks may
    // have removed it.
    if (!LeftClick(panel, control)) return false;
    return DeliverControlEvent(FindControl(panel, control), EVENT_LEFT_DOUBLE_CLICK);
}

bool RightDoubleClick(int panel, int control) {
    if (!RightClick(panel, control)) return false;
    return DeliverControlEvent(FindControl(panel, control), EVENT_RIGHT_DOUBLE_CLICK);
}

namespace {
// Depth-first search: the panel's controls in map order, each control's sub-panels (such as tab
// pages) right after it, then the child panels. The first reachable control whose shortcut text
// parses to the same key sequence wins.
Control* FindShortcut(Panel* p, const QKeySequence& key) {
    for (auto& [id, c] : p->controls) {
        if (!c->shortcut.empty() &&
            QKeySequence(QString::fromStdString(c->shortcut), QKeySequence::PortableText) == key &&
            UserCanReach(c.get()))
            return c.get();
        for (int page : c->SubPanels())
            if (Panel* sub = FindPanel(page))
                if (Control* found = FindShortcut(sub, key)) return found;
    }
    for (int child : p->children)
        if (Panel* sub = FindPanel(child))
            if (Control* found = FindShortcut(sub, key)) return found;
    return nullptr;
}
}  // namespace

bool PressShortcut(int panel, const std::string& key) {
    // The search starts at the top-level panel of the window that holds `panel`, and nothing is
    // pressed while that window cannot be reached.
    Panel* top = FindPanel(TopLevelOf(panel));
    if (!top || !PanelReachable(top->handle)) return false;
    Control* c = FindShortcut(top, QKeySequence(QString::fromStdString(key), QKeySequence::PortableText));
    if (!c) return false;
    c->Operate();
    return true;
}

bool PickListItem(int panel, int control, int index) {
    Control* c = ClickIntoOperable(panel, control);
    if (!c) return false;
    bool changed = false;
    // Only a ring or a string list can pick an item. The commit is delivered only after a
    // successful pick, with the changed flag the pick reported.
    if (auto* r = dynamic_cast<RingControl*>(c)) {
        if (!r->Pick(index, changed)) return false;
    } else if (auto* s = dynamic_cast<StringControl*>(c)) {
        if (!s->PickItem(index, changed)) return false;
    } else {
        return false;
    }
    DeliverCommit(c, changed, true);
    return true;
}

bool ToggleSwitch(int panel, int control) {
    Control* c = Reachable(panel, control);
    if (!c || c->indicator) return false;
    if (auto* l = dynamic_cast<LedControl*>(c)) return l->Toggle();
    if (!dynamic_cast<SwitchControl*>(c)) return false;
    double v = 0;
    // The switch flips from its current value: any nonzero value becomes 0, and 0 becomes 1.
    c->GetNumber(v);
    bool changed = false;
    if (!c->UserEnterNumber(v != 0 ? 0 : 1, changed)) return false;
    DeliverCommit(c, changed, true);
    return true;
}

bool MoveSlider(int panel, int control, double value) {
    // The kind is checked first, so only a slider reaches CommitValue here.
    if (!dynamic_cast<SliderControl*>(FindControl(panel, control))) return false;
    return CommitValue(panel, control, value);
}

bool PickColor(int panel, int control, int color) {
    if (!dynamic_cast<ColorNumControl*>(FindControl(panel, control))) return false;
    return CommitValue(panel, control, color);
}

bool SelectTab(int panel, int control, int pageIndex) {
    auto* t = dynamic_cast<TabControl*>(Reachable(panel, control));
    return t && t->UserSelect(pageIndex);
}

bool SelectTableCell(int panel, int control, int column, int row) {
    auto* t = dynamic_cast<TableControl*>(ClickInto(panel, control));
    return t && t->UserSelect(column, row);
}

bool EditTableCellText(int panel, int control, int column, int row, const std::string& text) {
    auto* t = dynamic_cast<TableControl*>(ClickInto(panel, control));
    if (!t) return false;
    bool changed = false;
    if (!t->UserEdit(column, row, text, changed)) return false;
    // The edit's callbacks (such as the active-cell change) may remove the table, so the commit
    // goes only to a control still found under that id.
    if (Control* now = FindControl(panel, control)) DeliverCommit(now, changed, false);
    return true;
}

bool EditTableCell(int panel, int control, int column, int row, double value) {
    return EditTableCellText(panel, control, column, row, NumberText(value));
}

bool TypeTableCell(int panel, int control, int column, int row, const std::string& text) {
    auto* t = dynamic_cast<TableControl*>(ClickInto(panel, control));
    return t && t->UserTypeInCell(column, row, text);
}

bool ClosePanel(int panel) {
    return DeliverPanelEvent(FindPanel(panel), EVENT_CLOSE);
}
bool PanelEvent(int panel, int event) {
    return DeliverPanelEvent(FindPanel(panel), event);
}

std::string ShownText(int panel, int control) {
    const Control* c = FindControl(panel, control);
    return c ? c->ShownText() : std::string();
}

std::string ShownImage(int panel, int control) {
    const auto* p = dynamic_cast<const PictureControl*>(FindControl(panel, control));
    return p ? p->ImageFile() : std::string();
}

namespace {
struct Queued {
    std::function<bool()> condition;
    std::function<void()> action;
};
// Items are held by shared_ptr so an item erased from the queue stays alive while its action runs.
std::vector<std::shared_ptr<Queued>>& Queue() {
    static std::vector<std::shared_ptr<Queued>> q;
    return q;
}
bool g_hooked = false;

void RunQueue() {
    auto& q = Queue();
    // An item is erased before its action runs, so a ProcessSystemEvents nested inside the action
    // cannot fire it again. The index does not advance after an erase, and items that the action
    // queues are examined in the same pass.
    for (std::size_t i = 0; i < q.size();) {
        auto item = q[i];
        if (item->condition()) {
            q.erase(q.begin() + static_cast<long>(i));
            item->action();  // may queue more or nest further waits
        } else {
            ++i;
        }
    }
}
void EnsureHook() {
    if (g_hooked) return;
    g_hooked = true;
    // The hook is installed once, on the first queued action, and stays installed;
    // ClearQueuedActions only empties the queue.
    AddProcessEventsHook(RunQueue);
}
}  // namespace

void AfterProcessEvents(int n, std::function<void()> action) {
    EnsureHook();
    // The counter is shared by the condition and drops once per RunQueue pass. With n = 2 the
    // first pass leaves 1 and does not fire, and the second leaves 0 and fires. Any n of 1 or less
    // fires on the first pass.
    auto left = std::make_shared<int>(n);
    Queue().push_back(std::make_shared<Queued>(Queued{[left]() { return --*left <= 0; }, std::move(action)}));
}

void When(std::function<bool()> condition, std::function<void()> action) {
    EnsureHook();
    Queue().push_back(std::make_shared<Queued>(Queued{std::move(condition), std::move(action)}));
}

void ClearQueuedActions() {
    Queue().clear();
}

bool PopupLog::contains(const std::string& title, const std::string& text) const {
    for (const auto& p : popups)
        if (p.title == title && p.text == text) return true;
    return false;
}

std::size_t PopupLog::count(const std::string& kind) const {
    std::size_t n = 0;
    for (const auto& p : popups)
        n += p.kind == kind;
    return n;
}

void InstallPopupLog(PopupLog* log) {
    if (!log) {
        SetPopupResponder(nullptr);
        return;
    }
    // Every popup is logged before it is answered. The answer defaults to result 1, so message
    // popups are acknowledged. Files and colours are taken from the front of their lists in the
    // order the popups ask for them.
    SetPopupResponder([log](const PopupRecord& r) {
        log->popups.push_back(r);
        PopupAnswer a;
        if (r.kind == "confirm") a.result = log->confirm;
        if (r.kind == "file") {
            if (log->files.empty()) {
                a.result = 0;
            } else {
                a.path = log->files.front();
                log->files.erase(log->files.begin());
            }
        }
        if (r.kind == "color") {
            if (log->colors.empty()) {
                a.result = 0;
            } else {
                a.color = log->colors.front();
                log->colors.erase(log->colors.begin());
            }
        }
        return a;
    });
}

namespace {
// Visits the controls, their sub-panels and the child panels in the same order as FindShortcut.
void RefreshAll(Panel* p) {
    for (auto& [id, c] : p->controls) {
        c->Refresh();
        for (int page : c->SubPanels())
            if (Panel* sub = FindPanel(page)) RefreshAll(sub);
    }
    for (int child : p->children)
        if (Panel* sub = FindPanel(child)) RefreshAll(sub);
}
}  // namespace

bool GrabPanel(int panel, const std::string& pngPath) {
    Panel* p = FindPanel(panel);
    if (!p || !p->widget) return false;
    // Polishing, refreshing every control and processing events let waiting updates land before
    // the widget is grabbed. False for a missing panel or widget, or for a failed save.
    p->widget->ensurePolished();
    RefreshAll(p);
    ProcessSystemEvents();
    return p->widget->grab().save(QString::fromStdString(pngPath), "PNG");
}

void PaintNow() {
    // The postponed graph and strip-chart drawing runs first, so the event processing that follows
    // paints it together with every other pending repaint.
    detail::LateReplot::NowForAll();
    ProcessSystemEvents();
}

}  // namespace plat::test
