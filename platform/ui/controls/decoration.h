// Decoration: a framed box that groups controls, with its label set into the top edge. Its frame
// colour, when given, fills the box.
#pragma once

#include "platform/ui/controls/control.h"

namespace plat::detail {

class DecorationControl : public Control {
  public:
    const char* KindName() const override { return "decoration"; }
    bool Read(DefReader& r) override;
    void Create(QWidget* parent) override;
    LabelPlace Place() const override { return LabelPlace::Inset; }
    void ApplyLook() override;
};

}  // namespace plat::detail
