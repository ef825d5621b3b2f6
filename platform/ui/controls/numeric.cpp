/*
 * Links a numeric field to a spin box editor, keeping the committed value in value_ and text typed
 * but not yet taken in marked by typed_. NumericEdit holds no pointer to its control: it looks it
 * up by panel and id on each use, and when the lookup fails it validates anything and steps
 * nowhere. Typing sets typed_ through OnTyped, and OnEnter, Step, SetNumber and the UserEnter
 * calls end it. Each value taken in passes through Limit into [min_, max_], and Show writes it
 * back as text in the field's format.
 */
#include "platform/ui/controls/numeric.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

namespace plat::detail {

// The field's editor: a spin box whose text is the value, with our own arrows and validation.
class NumericEdit : public QAbstractSpinBox {
  public:
    NumericEdit(int panel, int control, QWidget* parent)
        : QAbstractSpinBox(parent), panel_(panel), control_(control) {}
    QLineEdit* Edit() const { return lineEdit(); }
    void stepBy(int steps) override {
        if (NumericControl* c = Ctl()) c->Step(steps);
    }
    // Leaves rejected text as it is, so CorrectToPreviousValue (set in Create) brings back the
    // last good text.
    void fixup(QString&) const override {}

  protected:
    StepEnabled stepEnabled() const override {
        const NumericControl* c = Ctl();
        if (!c) return StepNone;
        StepEnabled s = StepNone;
        if (c->CanStep(1)) s |= StepUpEnabled;
        if (c->CanStep(-1)) s |= StepDownEnabled;
        return s;
    }
    // Text that cannot yet be parsed but may become a number, such as a lone minus sign, is
    // Intermediate and stays in the box.
    QValidator::State validate(QString& input, int&) const override {
        const NumericControl* c = Ctl();
        bool complete = false;
        if (!c) return QValidator::Acceptable;
        if (!c->Acceptable(input, complete)) return QValidator::Invalid;
        return complete ? QValidator::Acceptable : QValidator::Intermediate;
    }

  private:
    NumericControl* Ctl() const { return dynamic_cast<NumericControl*>(FindControl(panel_, control_)); }
    int panel_, control_;
};

bool NumericControl::Read(DefReader& r) {
    std::string t = "double";
    r.String("type", t, 20);
    if (!NumTypeFromName(t, type)) {
        r.Fail("type \"" + t + "\" is no numeric type");
        return false;
    }
    const double lo = NumTypeMin(type), hi = NumTypeMax(type);
    // A Double field without min or max gets ±1e12 rather than the type's limits; the other types
    // get their full range.
    min_ = type == NumType::Double ? -1e12 : lo;
    max_ = type == NumType::Double ? 1e12 : hi;
    if (!r.Double("min", min_, lo, hi) || !r.Double("max", max_, lo, hi)) return false;
    if (type != NumType::Double && (min_ != std::trunc(min_) || max_ != std::trunc(max_))) {
        r.Fail("min and max of a field of type " + t + " must be whole numbers");
        return false;
    }
    if (min_ > max_) {
        r.Fail("min " + NumberText(min_) + " is above max " + NumberText(max_));
        return false;
    }
    // The default value is 0 pulled into range, so min 5 and max 10 give 5.
    double v = std::clamp(0.0, min_, max_);
    if (!r.Double("value", v, min_, max_)) return false;
    if (type != NumType::Double && v != std::trunc(v)) {
        r.Fail("value " + NumberText(v) + " of a field of type " + t + " is not a whole number");
        return false;
    }
    value_ = v;
    // Six significant digits for Double by default; whole types show no decimals.
    precision_ = type == NumType::Double ? 6 : 0;
    r.Int("precision", precision_, 0, 15);
    r.Bool("fixed", fixed_);
    // Arrows are on by default only for whole-number types, where a step of 1 is a natural
    // increment.
    buttons_ = type != NumType::Double;
    r.Bool("buttons", buttons_);
    return r.ok();
}

void NumericControl::Create(QWidget* parent) {
    auto* e = new NumericEdit(Handle(), id, parent);
    e->setAlignment(Qt::AlignRight);
    e->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    widget = e;
    Show(value_);
    const int ph = Handle(), cid = id;
    // The lambda captures the panel handle and id, not the control, and looks the control up on
    // each edit.
    QObject::connect(e->Edit(), &QLineEdit::textEdited, e, [ph, cid](const QString&) {
        if (auto* c = dynamic_cast<NumericControl*>(FindControl(ph, cid))) c->OnTyped();
    });
}

QLineEdit* NumericControl::Edit() const {
    auto* e = static_cast<NumericEdit*>(widget.data());
    return e ? e->Edit() : nullptr;
}

QString NumericControl::Format(double v) const {
    if (type == NumType::Double) {
        if (std::isnan(v)) return "NaN";
        // With 'g', a precision of 0 is raised to 1 so at least one significant digit is shown.
        return QString::number(v, fixed_ ? 'f' : 'g', fixed_ ? precision_ : std::max(precision_, 1));
    }
    return QString::number(static_cast<qlonglong>(v));
}

bool NumericControl::Parse(const QString& text, double& v) const {
    // A number past either end of the type (digits beyond the widest integer, 1e400) comes as
    // +-HUGE_VAL; Limit brings it into the field's range, as it does any other number out of range.
    return ReadTypedNumber(text, type, v);
}

double NumericControl::Limit(double v) const {
    if (type == NumType::Double && std::isnan(v)) return v;
    return std::clamp(Coerce(type, v), min_, max_);
}

void NumericControl::Show(double v) {
    QLineEdit* e = Edit();
    if (!e) return;
    // Blocks the editor's signals while the text is set, so programmatic text does not look like
    // user input.
    const QSignalBlocker block(e);
    e->setText(Format(v));
    // Puts the cursor at the start so a long number shows its leading digits.
    e->setCursorPosition(0);
}

bool NumericControl::Acceptable(const QString& text, bool& complete) const {
    complete = false;
    QString typed = text;
    int position = 0;
    if (TypeableNumberValidator().validate(typed, position) != QValidator::Acceptable) return false;
    double v = 0;
    // complete is true only when the whole text parses; text that passes the validator but does
    // not parse is still accepted as partial.
    complete = Parse(text, v);
    return true;
}

void NumericControl::OnTyped() {
    // A read-only field ignores edits and does not start a typed edit.
    if (indicator) return;
    typed_ = true;
    NoteTypedEdit(this);
}

bool NumericControl::TakeTypedEdit() {
    if (!typed_) return false;
    typed_ = false;
    double v = 0;
    if (!Parse(Edit()->text(), v)) {
        Show(value_);  // text that is no number gives back the value
        return false;
    }
    v = Limit(v);
    double shown = 0;
    // Typing again what the field showed keeps its exact value.
    if (v == value_ || (Parse(Format(value_), shown) && Limit(shown) == v)) {
        Show(value_);
        return false;
    }
    value_ = v;
    Show(v);
    return true;
}

void NumericControl::OnEnter() {
    // The pending typed edit is dropped before it is taken, so it is not handled twice.
    DropTypedEdit(this);
    const bool changed = TakeTypedEdit();
    DeliverCommit(this, changed, true);
}

bool NumericControl::CanStep(int direction) const {
    if (indicator || dimmed) return false;
    double v = 0;
    // GetNumber counts typed but not yet taken text, so the arrows follow what the user sees.
    GetNumber(v);
    return direction > 0 ? v < max_ : v > min_;
}

void NumericControl::Step(int steps) {
    if (indicator || dimmed) return;
    double base = 0;
    GetNumber(base);  // a typed value counts
    DropTypedEdit(this);
    typed_ = false;
    // Each step adds 1; at value 9.5 with max 10, a step of +1 gives 10.5, which is limited to 10.
    const double v = Limit(base + steps);
    // Compared before value_ is overwritten, so the commit reports whether anything changed.
    const bool changed = v != value_;
    value_ = v;
    Show(v);
    DeliverCommit(this, changed, false);
}

int NumericControl::SetNumber(double v) {
    DropTypedEdit(this);
    typed_ = false;
    value_ = Limit(v);
    Show(value_);
    return 0;
}

int NumericControl::GetNumber(double& v) const {
    double typed = 0;
    if (typed_ && Edit() && Parse(Edit()->text(), typed))
        v = Limit(typed);
    else
        v = value_;
    return 0;
}

int NumericControl::SetText(const std::string&) {
    // A numeric field takes no text through this call; UserEnterText is how text reaches it.
    return UIE_WRONG_KIND;
}

std::string NumericControl::ShownText() const {
    return Edit() ? Edit()->text().toStdString() : std::string();
}

bool NumericControl::UserEnterNumber(double v, bool& changed) {
    // NaN is rejected here, even for a Double field, where Limit would let it through.
    if (indicator || std::isnan(v)) return false;
    DropTypedEdit(this);
    typed_ = false;
    const double nv = Limit(v);
    changed = nv != value_;
    value_ = nv;
    Show(nv);
    return true;
}

bool NumericControl::UserEnterText(const std::string& s, bool& changed) {
    bool complete = false;
    double v = 0;
    // Partial text such as "-" passes Acceptable but is not complete, so it is refused.
    if (!Acceptable(QString::fromStdString(s), complete) || !complete || !Parse(QString::fromStdString(s), v))
        return false;
    return UserEnterNumber(v, changed);
}

bool NumericControl::UserType(const std::string& s) {
    bool complete = false;
    if (indicator || !Acceptable(QString::fromStdString(s), complete)) return false;
    {
        const QSignalBlocker block(Edit());
        // setText with signals blocked does not report an edit, so OnTyped is called directly to
        // mark the text as typed.
        Edit()->setText(QString::fromStdString(s));
    }
    OnTyped();
    return true;
}

void NumericControl::ApplyMode() {
    auto* e = static_cast<NumericEdit*>(widget.data());
    if (!e) return;
    // A typed edit still pending when the field turns read-only is taken in first (or reverted if
    // it does not parse), since the user can no longer finish it.
    if (indicator && typed_) {
        DropTypedEdit(this);
        TakeTypedEdit();
    }
    e->setReadOnly(indicator);
    e->setButtonSymbols(buttons_ && !indicator ? QAbstractSpinBox::UpDownArrows
                                               : QAbstractSpinBox::NoButtons);
    // ClickFocus keeps a read-only field out of the tab order while its text can still be clicked
    // into.
    e->setFocusPolicy(indicator ? Qt::ClickFocus : Qt::StrongFocus);
}

int NumericControl::SetAttr(int attr, int v) {
    if (attr == ATTR_PRECISION) {
        if (v < 0 || v > 15) return UIE_INDEX;
        precision_ = v;
        // A pending typed edit keeps its text; it is reformatted only once it is taken in or
        // dropped.
        if (!typed_) Show(value_);
        return 0;
    }
    if (attr == ATTR_MIN_VALUE || attr == ATTR_MAX_VALUE) return SetAttr(attr, static_cast<double>(v));
    return Control::SetAttr(attr, v);
}

int NumericControl::SetAttr(int attr, double v) {
    if (attr != ATTR_MIN_VALUE && attr != ATTR_MAX_VALUE) return Control::SetAttr(attr, v);
    // The bound must be finite and within the type's range; for whole types it is then cut to an
    // integer, so 3.7 becomes 3.
    if (!FiniteInRange(v, NumTypeMin(type), NumTypeMax(type))) return UIE_INDEX;
    if (type != NumType::Double) v = std::trunc(v);
    const double lo = attr == ATTR_MIN_VALUE ? v : min_;
    const double hi = attr == ATTR_MAX_VALUE ? v : max_;
    // A bound that would pass the other one is refused, leaving both bounds unchanged.
    if (lo > hi) return UIE_INDEX;
    min_ = lo;
    max_ = hi;
    // The value is pulled into the new range, so tightening max below the value lowers the value.
    value_ = Limit(value_);
    if (!typed_) Show(value_);
    return 0;
}

int NumericControl::GetAttr(int attr, int& v) const {
    if (attr == ATTR_PRECISION) {
        v = precision_;
        return 0;
    }
    return Control::GetAttr(attr, v);
}

int NumericControl::GetAttr(int attr, double& v) const {
    if (attr == ATTR_MIN_VALUE) {
        v = min_;
        return 0;
    }
    if (attr == ATTR_MAX_VALUE) {
        v = max_;
        return 0;
    }
    return Control::GetAttr(attr, v);
}

}  // namespace plat::detail
