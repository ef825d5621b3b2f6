// The API of control values, attributes, lists, text boxes and controls made at run time: each call
// finds the control and hands the work to its kind.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/ui/controls/control.h"
#include "platform/ui/controls/listitems.h"
#include "platform/ui/controls/textbox.h"
#include "platform/ui/controls/textmsg.h"
#include "platform/ui/ui_internal.h"

namespace plat {
using namespace detail;

namespace {

// Reports a missing panel before a missing control, and sets err to 0 on success, so callers can
// return err as it stands.
Control* Ctrl(int panel, int control, int& err) {
    if (!PanelExists(panel)) {
        err = UIE_INVALID_PANEL;
        return nullptr;
    }
    Control* c = FindControl(panel, control);
    err = c ? 0 : UIE_INVALID_CONTROL;
    return c;
}
// Declares err_ and c in the caller's scope, so it can be used only once per block; on failure the
// caller returns the code that Ctrl gave.
#define CTRL_OR_RETURN(c, panel, control)        \
    int err_ = 0;                                \
    Control* c = Ctrl((panel), (control), err_); \
    if (!c) return err_

// A number read as an integer type: truncated toward zero and limited to the type's range.
template <class T>
int ReadWhole(int panel, int control, T& value, double lo, double hi) {
    double d = 0;
    const int r = GetCtrlVal(panel, control, d);
    // NaN reads as 0; other values are truncated, then clamped: -3.7 gives -3, and 70000 read as
    // unsigned short gives 65535. When GetCtrlVal fails, value is left untouched.
    if (r == 0) value = static_cast<T>(std::clamp(std::isnan(d) ? 0.0 : std::trunc(d), lo, hi));
    return r;
}

}  // namespace

int MakeColor(int red, int green, int blue) {
    // Each channel is clamped to 0..255, with red in bits 16 to 23: MakeColor(300, 128, -5) gives
    // 0xFF8000.
    auto c = [](int v) { return std::clamp(v, 0, 255); };
    return (c(red) << 16) | (c(green) << 8) | c(blue);
}

// ---- values ----

int SetCtrlVal(int panel, int control, double value) {
    CTRL_OR_RETURN(c, panel, control);
    return c->SetNumber(value);
}
int SetCtrlVal(int panel, int control, int value) {
    // A double holds every 32-bit int and unsigned exactly, so numeric controls see the same
    // number as a direct double would give.
    return SetCtrlVal(panel, control, static_cast<double>(value));
}
int SetCtrlVal(int panel, int control, unsigned value) {
    return SetCtrlVal(panel, control, static_cast<double>(value));
}
int SetCtrlVal(int panel, int control, const std::string& value) {
    CTRL_OR_RETURN(c, panel, control);
    return c->SetText(value);
}
int SetCtrlVal(int panel, int control, const char* value) {
    // A null pointer is set as empty text.
    return SetCtrlVal(panel, control, std::string(value ? value : ""));
}

int GetCtrlVal(int panel, int control, double& value) {
    CTRL_OR_RETURN(c, panel, control);
    return c->GetNumber(value);
}
int GetCtrlVal(int panel, int control, int& value) {
    return ReadWhole(panel, control, value, INT_MIN, INT_MAX);
}
int GetCtrlVal(int panel, int control, unsigned& value) {
    return ReadWhole(panel, control, value, 0, 4294967295.0);
}
int GetCtrlVal(int panel, int control, unsigned short& value) {
    return ReadWhole(panel, control, value, 0, 65535);
}
int GetCtrlVal(int panel, int control, short& value) {
    return ReadWhole(panel, control, value, -32768, 32767);
}
int GetCtrlVal(int panel, int control, std::string& value) {
    CTRL_OR_RETURN(c, panel, control);
    // Text comes first. A control that gives no text but gives a number is read as that number in
    // NumberText form. A control that gives neither is refused as UIE_WRONG_KIND, and the error
    // from GetText is dropped.
    if (c->GetText(value) == 0) return 0;
    double d = 0;
    if (c->GetNumber(d) != 0) return UIE_WRONG_KIND;
    value = NumberText(d);
    return 0;
}
int GetCtrlVal(int panel, int control, char* buffer, std::size_t capacity) {
    std::string s;
    const int r = GetCtrlVal(panel, control, s);
    // A null buffer or zero capacity writes nothing, yet still returns the read's result.
    // Otherwise the text is cut to capacity - 1 bytes and always terminated: "hello" into capacity
    // 4 gives "hel".
    if (r != 0 || capacity == 0 || !buffer) return r;
    const std::size_t n = std::min(s.size(), capacity - 1);
    std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
    return 0;
}

// ---- attributes: an int attribute may be given as a whole double and the other way round ----

int SetCtrlAttribute(int panel, int control, int attribute, int value) {
    CTRL_OR_RETURN(c, panel, control);
    const int r = c->SetAttr(attribute, value);
    // The double form is tried only when the control refuses the int form as a wrong kind. Other
    // errors, such as an unknown attribute, come back unchanged.
    return r == UIE_WRONG_KIND ? c->SetAttr(attribute, static_cast<double>(value)) : r;
}

int SetCtrlAttribute(int panel, int control, int attribute, double value) {
    CTRL_OR_RETURN(c, panel, control);
    const int r = c->SetAttr(attribute, value);
    if (r != UIE_WRONG_KIND) return r;
    // A double is retried as an int only when it is finite, within int range and whole: 3.0 is
    // retried as 3, while 3.5 returns the first UIE_WRONG_KIND.
    if (!FiniteInRange(value, INT_MIN, INT_MAX) || value != std::trunc(value)) return r;
    return c->SetAttr(attribute, static_cast<int>(value));
}

int SetCtrlAttribute(int panel, int control, int attribute, const std::string& value) {
    CTRL_OR_RETURN(c, panel, control);
    return c->SetAttr(attribute, value);
}

int SetCtrlAttribute(int panel, int control, int attribute, const char* value) {
    return SetCtrlAttribute(panel, control, attribute, std::string(value ? value : ""));
}

int GetCtrlAttribute(int panel, int control, int attribute, int& value) {
    CTRL_OR_RETURN(c, panel, control);
    int r = c->GetAttr(attribute, value);
    if (r != UIE_WRONG_KIND) return r;
    double d = 0;
    r = c->GetAttr(attribute, d);
    // A double attribute read as int follows the same rule as ReadWhole: NaN gives 0, then
    // truncation and clamping to int range.
    if (r == 0)
        value = static_cast<int>(
            std::clamp(std::isnan(d) ? 0.0 : std::trunc(d), double(INT_MIN), double(INT_MAX)));
    return r;
}

int GetCtrlAttribute(int panel, int control, int attribute, double& value) {
    CTRL_OR_RETURN(c, panel, control);
    int r = c->GetAttr(attribute, value);
    if (r != UIE_WRONG_KIND) return r;
    int i = 0;
    r = c->GetAttr(attribute, i);
    // An int attribute always converts to double exactly.
    if (r == 0) value = i;
    return r;
}

int GetCtrlAttribute(int panel, int control, int attribute, std::string& value) {
    CTRL_OR_RETURN(c, panel, control);
    return c->GetAttr(attribute, value);
}

// ---- text boxes ----

int ResetTextBox(int panel, int control, const std::string& text) {
    CTRL_OR_RETURN(c, panel, control);
    // A text box replaces all its lines. A text message takes the text as its value. Every other
    // kind is refused.
    if (auto* t = dynamic_cast<TextBoxControl*>(c)) {
        t->Reset(text);
        return 0;
    }
    if (dynamic_cast<TextMsgControl*>(c)) return c->SetText(text);
    return UIE_WRONG_KIND;
}

int GetNumTextBoxLines(int panel, int control, int* count) {
    int err = 0;
    auto* t = FindKind<TextBoxControl>(panel, control, err);
    if (!t) return err;
    // A null count is accepted and only checks that the control is a text box.
    if (count) *count = t->LineCount();
    return 0;
}

int GetTextBoxLine(int panel, int control, int index, std::string& line) {
    int err = 0;
    auto* t = FindKind<TextBoxControl>(panel, control, err);
    if (!t) return err;
    return t->Line(index, line) ? 0 : UIE_INDEX;
}

int InsertTextBoxLine(int panel, int control, int index, const std::string& text) {
    int err = 0;
    auto* t = FindKind<TextBoxControl>(panel, control, err);
    if (!t) return err;
    // Indexes from -1 up to LineCount are accepted, so LineCount itself is allowed. Anything
    // outside that range is refused here, before InsertLine sees it.
    if (index < -1 || index > t->LineCount()) return UIE_INDEX;
    return t->InsertLine(index, text) ? 0 : UIE_INDEX;
}

// ---- rings and lists ----

namespace {
ListItems* ListOf(int panel, int control, int& err) {
    Control* c = Ctrl(panel, control, err);
    if (!c) return nullptr;
    auto* l = dynamic_cast<ListItems*>(c);
    // A control of the list kind that has no list at the moment is refused the same way as a
    // control of another kind.
    if (!l || !l->HasList()) {
        err = UIE_WRONG_KIND;
        return nullptr;
    }
    return l;
}
#define LIST_OR_RETURN(l, panel, control)            \
    int err_ = 0;                                    \
    ListItems* l = ListOf((panel), (control), err_); \
    if (!l) return err_
}  // namespace

int GetNumListItems(int panel, int control, int* count) {
    LIST_OR_RETURN(l, panel, control);
    if (count) *count = l->ItemCount();
    return 0;
}

int InsertListItem(int panel, int control, int index, const std::string& label, int value) {
    LIST_OR_RETURN(l, panel, control);
    return l->InsertItem(index, label, value);
}

int DeleteListItem(int panel, int control, int index, int count) {
    LIST_OR_RETURN(l, panel, control);
    return l->DeleteItems(index, count);
}

int ReplaceListItem(int panel, int control, int index, const std::string& label, int value) {
    LIST_OR_RETURN(l, panel, control);
    return l->ReplaceItem(index, label, value);
}

int GetLabelFromIndex(int panel, int control, int index, std::string& label) {
    LIST_OR_RETURN(l, panel, control);
    // The index is checked here, because ItemLabel and ItemValue are called only with indexes in
    // range.
    if (index < 0 || index >= l->ItemCount()) return UIE_INDEX;
    label = l->ItemLabel(index);
    return 0;
}

int GetValueFromIndex(int panel, int control, int index, int* value) {
    LIST_OR_RETURN(l, panel, control);
    if (index < 0 || index >= l->ItemCount()) return UIE_INDEX;
    if (value) *value = l->ItemValue(index);
    return 0;
}

int GetIndexFromValue(int panel, int control, int* index, int value) {
    LIST_OR_RETURN(l, panel, control);
    // The loop stops at the first match, so duplicate values resolve to the lowest index. No match
    // gives -1 and still returns 0.
    int found = -1;
    for (int i = 0; i < l->ItemCount() && found < 0; ++i)
        if (l->ItemValue(i) == value) found = i;
    if (index) *index = found;
    return 0;
}

int GetCtrlIndex(int panel, int control, int* index) {
    LIST_OR_RETURN(l, panel, control);
    if (index) *index = l->CurrentIndex();
    return 0;
}

int SetCtrlIndex(int panel, int control, int index) {
    LIST_OR_RETURN(l, panel, control);
    return l->SetCurrentIndex(index);
}

// ---- controls made at run time ----

int NewCtrl(int panel, int style, const std::string& label, int top, int left) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_INVALID_PANEL;
    // Only text messages can be made at run time. Coordinates must lie within ±kMaxCoord.
    if (style != CTRL_TEXT_MSG) return UIE_WRONG_KIND;
    if (top < -kMaxCoord || top > kMaxCoord || left < -kMaxCoord || left > kMaxCoord) return UIE_INDEX;
    int id = 1;
    // The map is ordered, so the new id is one past the largest one in use: with controls 1, 2 and
    // 5 the new id is 6. Gaps left by discarded controls are never refilled.
    if (!p->controls.empty()) id = p->controls.rbegin()->first + 1;
    if (id > kMaxId || static_cast<int>(p->controls.size()) >= kMaxControls) return UIE_INDEX;
    auto c = std::make_unique<TextMsgControl>();
    c->panel = p;
    c->id = id;
    c->constName = p->constName + "_TEXT" + std::to_string(id);
    c->autoSize = true;
    c->initial = label;
    c->textBgColor = VAL_TRANSPARENT;
    // The 10 by 10 size holds the place until the widget exists. Because autoSize is set,
    // adjustSize then fits the widget to its label.
    c->geometry = QRect(left, top, 10, 10);
    Control* raw = c.get();
    // The panel owns the control before its widget is created; raw stays valid because moving the
    // unique_ptr does not move the object.
    p->controls[id] = std::move(c);
    raw->Create(p->widget);
    raw->Finish(p->widget);
    raw->widget->adjustSize();
    // Puts the new label above the widgets the panel already holds.
    raw->widget->raise();
    return id;
}

int DiscardCtrl(int panel, int control) {
    CTRL_OR_RETURN(c, panel, control);
    // A control that owns sub-panels, such as a tab control, is refused here.
    if (!c->SubPanels().empty()) return UIE_WRONG_KIND;  // a tab control goes with its panel
    // The callback sees EVENT_DISCARD while the control is still whole. It may discard or replace
    // the control itself, so the control is looked up again, and when it is already gone the call
    // still succeeds.
    if (c->callback) c->callback(panel, control, EVENT_DISCARD, nullptr, 0, 0);
    c = FindControl(panel, control);
    if (!c) return 0;
    // Out of the panel first: events that hiding its widget sends find nothing.
    auto node = c->panel->controls.extract(control);
    // The extracted node owns the control and destroys it as the function returns, after the map
    // has dropped it.
    return 0;
}

}  // namespace plat
