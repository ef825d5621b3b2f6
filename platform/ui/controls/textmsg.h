// Text message: a line of text the program writes (framed as a display, or plain). Made at run time
// with NewCtrl, it has no label and grows with its text.
#pragma once

#include "platform/ui/controls/control.h"

namespace plat::detail {

class TextMsgControl : public Control {
  public:
    const char* KindName() const override { return "textmsg"; }
    bool Read(DefReader& r) override;
    void Create(QWidget* parent) override;
    LabelPlace Place() const override { return autoSize ? LabelPlace::None : LabelPlace::Above; }

    int SetNumber(double v) override;
    int SetText(const std::string& s) override;
    int GetText(std::string& s) const override;
    int GetNumber(double& v) const override;
    void ApplyLook() override;

    std::string initial;
    bool framed = false;
};

}  // namespace plat::detail
