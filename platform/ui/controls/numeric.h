// Numeric field: an integer type (int, uint, short, ushort) or a real (double), with a range, a
// precision for reals, optional up/down arrows. A real keeps the exact double it was given (fit
// coefficients need every bit); the text only shows it. Typed text counts once committed: Enter,
// Tab, the focus moving, or any other user act (see ui.h). It is read as ReadTypedNumber (control.h)
// reads it: a number past the field's range comes to the range's end, and text that is no number
// gives the field back its value.
#pragma once

#include "platform/ui/controls/control.h"

class QLineEdit;

namespace plat::detail {

class NumericEdit;

class NumericControl : public Control {
  public:
    const char* KindName() const override { return "numeric"; }
    bool Read(DefReader& r) override;
    void Create(QWidget* parent) override;

    int SetNumber(double v) override;
    int GetNumber(double& v) const override;
    int SetText(const std::string& s) override;  // a number given as text
    int SetAttr(int attr, int v) override;
    int SetAttr(int attr, double v) override;
    int GetAttr(int attr, int& v) const override;
    int GetAttr(int attr, double& v) const override;

    bool Focusable() const override { return !indicator; }
    bool TakesClickFocus() const override { return true; }
    bool TakeTypedEdit() override;
    bool HandlesEnter() const override { return !indicator; }
    void OnEnter() override;
    bool UserEnterNumber(double v, bool& changed) override;
    bool UserEnterText(const std::string& s, bool& changed) override;
    bool UserType(const std::string& s) override;
    std::string ShownText() const override;
    void ApplyMode() override;

    // From the editor widget.
    void OnTyped();
    void Step(int steps);
    bool CanStep(int direction) const;
    bool Acceptable(const QString& text, bool& complete) const;

    NumType type = NumType::Double;

  private:
    QString Format(double v) const;
    bool Parse(const QString& text, double& v) const;
    double Limit(double v) const;
    void Show(double v);
    QLineEdit* Edit() const;

    double value_ = 0;  // the committed value
    double min_ = 0, max_ = 0;
    int precision_ = 6;
    bool fixed_ = false;
    bool buttons_ = true;
    bool typed_ = false;  // the text holds a typed value not committed yet
};

}  // namespace plat::detail
