// Command button: a click commits. Its label is its caption; the program may colour it.
#pragma once

#include "platform/ui/controls/control.h"

namespace plat::detail {

class ButtonControl : public Control {
  public:
    const char* KindName() const override { return "button"; }
    bool Read(DefReader& r) override;
    void Create(QWidget* parent) override;
    LabelPlace Place() const override { return LabelPlace::None; }

    int SetText(const std::string& s) override;
    int GetText(std::string& s) const override;
    int SetAttr(int attr, int v) override;
    int SetAttr(int attr, const std::string& v) override;
    int GetAttr(int attr, int& v) const override;
    bool Focusable() const override { return !indicator; }
    void Operate() override;
    void ApplyLook() override;
    void ApplyMode() override;
    // A user's click: the press, then the commit.
    bool Click();

  private:
    int buttonColor_ = -1;  // -1: not set by the program
};

}  // namespace plat::detail
