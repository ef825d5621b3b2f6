// Decoration: a framed box that groups controls, with its label set into the top edge. Its frame
// colour, when given, fills the box; a box the panel file fills (a colour field rather than a frame)
// has its label above it, where the label hides none of the colour.
#pragma once

#include "platform/ui/controls/control.h"

namespace plat::detail {

class DecorationControl : public Control {
  public:
    const char* KindName() const override { return "decoration"; }
    bool Read(DefReader& r) override;
    void Create(QWidget* parent) override;
    LabelPlace Place() const override { return filled_ ? LabelPlace::Above : LabelPlace::Inset; }
    void ApplyLook() override;

  private:
    bool filled_ = false;  // filled by the panel file; fixed, as the label's place is
};

}  // namespace plat::detail
