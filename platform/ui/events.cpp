// Delivery of user events, the keyboard focus and the commit of typed values.
//
// One control at a time may hold a value the user typed without committing it. That value is
// committed (EVENT_VAL_CHANGED then EVENT_COMMIT, or nothing when it equals the control's value)
// before any user event reaches another control or a panel, before a popup opens, and when the
// focus leaves the control; Enter commits it always (EVENT_COMMIT even when unchanged).
#include "platform/ui/controls/control.h"
#include "platform/ui/ui_internal.h"

namespace plat::detail {

namespace {

struct Ref {
    int panel = 0;
    int control = 0;
};
Ref g_typed;  // the control holding a typed, uncommitted value
Ref g_focus;  // the control with the keyboard focus

Control* Resolve(const Ref& r) {
    return r.panel ? FindControl(r.panel, r.control) : nullptr;
}
Ref RefOf(const Control* c) {
    return c ? Ref{c->Handle(), c->id} : Ref{};
}

// While a modal popup is installed, a user reaches nothing outside it.
bool BlockedByPopup(int panel) {
    const int top = TopPopup();
    return top != 0 && TopLevelOf(panel) != top;
}

// Commits the typed value of `t` (no longer registered) with its events.
void CommitTyped(Control* t) {
    const Ref r = RefOf(t);
    const bool changed = t->TakeTypedEdit();
    if (!changed) return;
    const auto [d1, d2] = t->CommitEventData();
    DeliverControlEventOnly(Resolve(r), EVENT_VAL_CHANGED, d1, d2);
    DeliverControlEventOnly(Resolve(r), EVENT_COMMIT, d1, d2);
}

}  // namespace

bool PanelReachable(int panel) {
    return PanelVisible(panel) && !BlockedByPopup(panel);
}

bool UserCanReach(const Control* c) {
    if (!c || c->dimmed || !c->visible) return false;
    return PanelReachable(c->Handle());
}

bool DeliverControlEventOnly(Control* c, int event, int data1, int data2) {
    if (!UserCanReach(c)) return false;
    if (c->callback) c->callback(c->Handle(), c->id, event, nullptr, data1, data2);
    return true;
}

bool DeliverControlEvent(Control* c, int event, int data1, int data2) {
    if (!UserCanReach(c)) return false;
    const Ref r = RefOf(c);
    CommitTypedEdits(c);
    Control* now = Resolve(r);
    if (!now) return true;  // the commit's callback discarded it
    return DeliverControlEventOnly(now, event, data1, data2);
}

void DeliverCommit(Control* c, bool changed, bool explicitAct) {
    const Ref r = RefOf(c);
    const auto [d1, d2] = c->CommitEventData();
    CommitTypedEdits(c);
    if (changed) DeliverControlEventOnly(Resolve(r), EVENT_VAL_CHANGED, d1, d2);
    if (changed || explicitAct) DeliverControlEventOnly(Resolve(r), EVENT_COMMIT, d1, d2);
}

bool DeliverPanelEvent(Panel* p, int event) {
    if (!p || !PanelReachable(p->handle)) return false;
    const int h = p->handle;
    CommitTypedEdits(nullptr);
    p = FindPanel(h);
    if (p && p->callback) p->callback(h, event, nullptr, 0, 0);
    return true;
}

void NoteTypedEdit(Control* c) {
    if (Resolve(g_typed) == c) return;
    CommitTypedEdits(c);
    g_typed = RefOf(c);
}

void DropTypedEdit(const Control* c) {
    if (Resolve(g_typed) == c) g_typed = {};
}

Control* TypedEditControl() {
    return Resolve(g_typed);
}

void CommitTypedEdits(const Control* except) {
    Control* t = Resolve(g_typed);
    if (!t || t == except) return;
    g_typed = {};
    if (UserCanReach(t))
        CommitTyped(t);
    else
        t->TakeTypedEdit();  // a control out of reach takes what it shows, without events
}

void FocusIn(Control* c) {
    Control* old = Resolve(g_focus);
    if (old == c) return;
    if (old) FocusOut(old);
    g_focus = RefOf(c);
    DeliverControlEventOnly(c, EVENT_GOT_FOCUS);
}

void FocusOut(Control* c) {
    if (Resolve(g_typed) == c) {
        g_typed = {};
        CommitTyped(c);
    }
    if (Resolve(g_focus) == c) {
        g_focus = {};
        DeliverControlEventOnly(c, EVENT_LOST_FOCUS);
    }
}

Control* FocusedControl() {
    return Resolve(g_focus);
}

void ForgetControl(const Control* c) {
    // Compare by identity: the registry may already have let go of the control.
    if (g_typed.panel == c->Handle() && g_typed.control == c->id) g_typed = {};
    if (g_focus.panel == c->Handle() && g_focus.control == c->id) g_focus = {};
}

}  // namespace plat::detail
