// The base of every control kind: what all controls share (identity, callback, geometry, label,
// colours, font, dimmed/visible, indicator mode, shortcut key, the user's clicks and focus) and the
// interface through which the API reaches a kind's values and attributes.
//
// A kind reads its own keys of the panel file (Read, no widgets yet), then makes its widget (Create).
// Values live in the widgets; what a widget cannot report back exactly the control records.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QShortcut>
#include <QValidator>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/panelfile.h"
#include "platform/ui/ui_internal.h"

namespace plat::detail {

class Control {
  public:
    virtual ~Control();

    // The kind's name in panel files ("numeric", "ring", ...).
    virtual const char* KindName() const = 0;
    // Reads the kind's own keys; the common keys were read before. No widgets are made here, so a
    // whole file can be checked without building it.
    virtual bool Read(DefReader& r) = 0;
    // Makes the control's widget as a child of `parent` from what Read took.
    virtual void Create(QWidget* parent) = 0;

    // ---- values (UIE_WRONG_KIND where the kind has no such value) ----
    virtual int SetNumber(double v);
    virtual int SetText(const std::string& s);
    virtual int GetNumber(double& v) const;
    virtual int GetText(std::string& s) const;

    // ---- attributes: a kind handles its own and passes the rest on to these ----
    virtual int SetAttr(int attr, int v);
    virtual int SetAttr(int attr, double v);
    virtual int SetAttr(int attr, const std::string& v);
    virtual int GetAttr(int attr, int& v) const;
    virtual int GetAttr(int attr, double& v) const;
    virtual int GetAttr(int attr, std::string& v) const;

    // ---- the user's acts ----
    // Takes the keyboard focus (by Tab, or by a click where TakesClickFocus). An indicator that
    // shows text (text box, string, numeric) takes it by a click only, so that its text can be
    // selected and copied; Tab passes it by.
    virtual bool Focusable() const { return false; }
    virtual bool TakesClickFocus() const { return false; }
    // A value typed and not committed yet becomes the control's value. True when that changed it.
    virtual bool TakeTypedEdit() { return false; }
    // The Enter key in the control's editor: commits (VAL_CHANGED when changed, then COMMIT).
    virtual bool HandlesEnter() const { return false; }
    // Event data of the commit of a typed value (a table: row, column of the cell).
    virtual std::pair<int, int> CommitEventData() const { return {0, 0}; }
    virtual void OnEnter() {}
    // What the test driver does as a user; false where the kind allows no such act.
    virtual bool UserEnterNumber(double v, bool& changed);            // type or pick a value, committed
    virtual bool UserEnterText(const std::string& s, bool& changed);  // type a text, committed
    virtual bool UserType(const std::string& s);                      // type without committing
    // The shortcut key: a button commits, other kinds take the focus.
    virtual void Operate();

    // Repaints what is drawn from records (graphs, strip charts).
    virtual void Refresh() {}
    // Panels that belong to the control (tab pages).
    virtual std::vector<int> SubPanels() const { return {}; }
    // Text the widget shows (for tests: a ring's mismatched value, a numeric's typed text).
    virtual std::string ShownText() const;
    // Where the label goes: above the control, inside its top edge (frames), or nowhere (the label is
    // the control's own text).
    enum class LabelPlace { Above, Inset, None };
    virtual LabelPlace Place() const { return LabelPlace::Above; }

    // ---- shared behaviour ----
    bool ReadCommon(DefReader& r);
    // Geometry, name, label, look, visibility, click and focus filter, shortcut; after Create.
    void Finish(QWidget* parent);
    void ApplyVisibility();
    virtual void ApplyLook();
    virtual void ApplyMode();  // indicator or not
    void PlaceLabel();
    int Handle() const;

    Panel* panel = nullptr;
    int id = 0;
    std::string constName;
    std::string callbackName;
    CtrlCallbackPtr callback = nullptr;
    QRect geometry;
    std::string label;
    bool labelVisible = true;
    QPointer<QWidget> widget;
    QPointer<QLabel> labelWidget;
    bool dimmed = false;
    bool visible = true;
    bool indicator = false;
    bool hot = false;
    // colours as the program (or panel file) set them; -1: not set, the suite's look
    int textColor = -1;
    int textBgColor = -1;
    int labelColor = -1;
    int labelBgColor = -1;
    int frameColor = -1;
    int pointSize = 0;  // 0: the suite's size
    bool bold = false;
    std::string font;
    std::string shortcut;
    bool autoSize = false;  // grows with its text (text messages made at run time)
    QPointer<QShortcut> shortcutObject;

    // Clicks, focus and Enter on `w` (and its children) reach this control.
    void InstallFilter(QWidget* w);

  protected:
    // The font the attributes ask for, from the widget's default.
    QFont LookFont(const QFont& base) const;
};

// Makes an empty control of a kind named in a panel file; null for an unknown kind.
std::unique_ptr<Control> MakeControl(const std::string& kind);

// Numbers shared by kinds.
enum class NumType { Int, UShort, Short, UInt, Double };
bool NumTypeFromName(const std::string& name, NumType& out);
double NumTypeMin(NumType t);
double NumTypeMax(NumType t);
// Truncated toward zero and limited to the type's range (NaN gives 0); a Double is only made finite.
double Coerce(NumType t, double v);

// True when the user's locale writes numbers with a decimal comma. The run-time keeps the process's
// numeric locale at "C" (InitCVIRTE), so the user's locale is the one the environment names, taken
// as the C library takes it: LC_ALL, else LC_NUMERIC, else LANG (unset or empty: "C").
bool UserWritesDecimalComma();

// Reads a number the user typed into a number field or a number cell of a table. Every number is
// shown with a decimal point, so a point is one in any locale; a comma is a decimal point where the
// user's locale writes decimal commas, and elsewhere makes the text no number, for there it may be
// meant to separate thousands. A whole-number type takes a whole value only ("6.0" is 6, "6.5" is
// no number). A number too large for a double gives +-HUGE_VAL, for the caller to bring into its
// range. False for text that is no number of the type.
bool ReadTypedNumber(const QString& text, NumType t, double& v);

// The validator of every number field and number cell while it is typed into: it takes up to 40
// digits, signs, points, commas, exponent letters and blanks, in any order, and refuses any other
// key. None of the keys it takes is refused for where it stands, for a refused key between digits
// would join them into another number; ReadTypedNumber judges the text once it is committed. One
// validator serves every editor, which does not own it.
const QValidator& TypeableNumberValidator();

template <class K>
K* FindKind(int panel, int control, int& err) {
    Control* c = FindControl(panel, control);
    if (!c) {
        err = FindPanel(panel) ? UIE_INVALID_CONTROL : UIE_INVALID_PANEL;
        return nullptr;
    }
    K* k = dynamic_cast<K*>(c);
    err = k ? 0 : UIE_WRONG_KIND;
    return k;
}

}  // namespace plat::detail
