// Binary switch: on (1) or off (0), with an optional text for each state. A click switches it
// (VAL_CHANGED, then COMMIT).
#pragma once

#include "platform/ui/controls/control.h"

namespace plat::detail {

class SwitchControl : public Control {
  public:
    const char* KindName() const override { return "switch"; }
    bool Read(DefReader& r) override;
    void Create(QWidget* parent) override;

    int SetNumber(double v) override;
    int GetNumber(double& v) const override;
    int GetText(std::string& s) const override;
    int SetAttr(int attr, const std::string& v) override;
    int GetAttr(int attr, std::string& v) const override;
    bool Focusable() const override { return !indicator; }
    bool UserEnterNumber(double v, bool& changed) override;
    void ApplyMode() override;
    void OnClicked();

  private:
    bool On() const;
    void ShowState(bool on);
    bool initial_ = false;
    std::string onText_, offText_;
};

}  // namespace plat::detail
