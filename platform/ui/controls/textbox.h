// Text box: several lines of text. The program appends to it (SetCtrlVal) or replaces it
// (ResetTextBox) and reads it line by line. A user's typing counts once the focus leaves it or another
// control is operated (Enter makes a new line; Tab moves on to the next control).
#pragma once

#include "platform/ui/controls/control.h"

namespace plat::detail {

class TextBoxControl : public Control {
  public:
    const char* KindName() const override { return "textbox"; }
    bool Read(DefReader& r) override;
    void Create(QWidget* parent) override;

    int SetNumber(double v) override;
    int SetText(const std::string& s) override;  // appends
    int GetText(std::string& s) const override;
    void Reset(const std::string& s);
    int LineCount() const;
    bool Line(int index, std::string& out) const;
    bool InsertLine(int index, const std::string& text);

    bool Focusable() const override { return !indicator; }
    bool TakesClickFocus() const override { return true; }
    bool TakeTypedEdit() override;
    bool UserEnterText(const std::string& s, bool& changed) override;
    bool UserType(const std::string& s) override;
    void ApplyMode() override;
    void ApplyLook() override;
    void OnTyped();

  private:
    std::string initial_;
    bool mono_ = false;
    std::string committed_;  // editable boxes: the text as last committed or set
    bool typed_ = false;
    bool programWrite_ = false;
};

}  // namespace plat::detail
