// Colour numeric: its value is a colour 0xRRGGBB, shown as a swatch; a click opens a colour choice
// (VAL_CHANGED when another colour is chosen, then COMMIT).
#pragma once

#include "platform/ui/controls/control.h"

namespace plat::detail {

class ColorNumControl : public Control {
  public:
    const char* KindName() const override { return "colornum"; }
    bool Read(DefReader& r) override;
    void Create(QWidget* parent) override;

    int SetNumber(double v) override;
    int GetNumber(double& v) const override;
    bool Focusable() const override { return !indicator; }
    void ApplyMode() override;
    bool UserEnterNumber(double v, bool& changed) override;
    void Choose();  // the user clicks it

  private:
    void Show();
    int value_ = 0;
};

}  // namespace plat::detail
