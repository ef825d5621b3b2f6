#include "platform/ui/controls/decoration.h"

#include <QFrame>

namespace plat::detail {

bool DecorationControl::Read(DefReader& r) {
    return r.ok();
}

void DecorationControl::Create(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    widget = f;
    f->lower();
}

void DecorationControl::ApplyLook() {
    Control::ApplyLook();
    const QString fill = frameColor >= 0 ? CssColor(frameColor) : QString("transparent");
    widget->setStyleSheet(
        QString("QFrame { border: 1px solid #9aa3ad; border-radius: 3px; background: %1; }").arg(fill));
}

}  // namespace plat::detail
