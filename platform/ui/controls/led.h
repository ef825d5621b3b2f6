// LED: on or off, painted in its on or off colour. An indicator unless the panel file says
// "indicator": false; then a click switches it (VAL_CHANGED, COMMIT).
#pragma once

#include "platform/ui/controls/control.h"

namespace plat::detail {

class LedControl : public Control {
  public:
    const char* KindName() const override { return "led"; }
    bool Read(DefReader& r) override;
    void Create(QWidget* parent) override;

    int SetNumber(double v) override;
    int GetNumber(double& v) const override;
    int SetAttr(int attr, int v) override;
    int GetAttr(int attr, int& v) const override;
    bool UserEnterNumber(double v, bool& changed) override;
    bool Toggle();  // the user clicks it

    bool on = false;
    int onColor = 0x00E000;
    int offColor = 0x406040;
};

}  // namespace plat::detail
