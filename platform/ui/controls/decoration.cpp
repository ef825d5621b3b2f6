#include "platform/ui/controls/decoration.h"

#include <QFrame>
#include <QPainter>

namespace plat::detail {

namespace {
// The box paints itself: a style sheet would have to be parsed and the widget re-polished on
// every change of the fill, and a box that shows a measured colour changes it with every frame.
class DecorationBox : public QFrame {
  public:
    using QFrame::QFrame;
    void SetFill(const QColor& c) {
        if (c == fill_) return;
        fill_ = c;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x9a, 0xa3, 0xad), 1));
        p.setBrush(fill_.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(fill_));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }

  private:
    QColor fill_ = Qt::transparent;
};
}  // namespace

bool DecorationControl::Read(DefReader& r) {
    filled_ = frameColor >= 0 && frameColor != VAL_TRANSPARENT;
    return r.ok();
}

void DecorationControl::Create(QWidget* parent) {
    auto* f = new DecorationBox(parent);
    f->setFrameStyle(QFrame::NoFrame);
    widget = f;
    f->lower();
}

void DecorationControl::ApplyLook() {
    Control::ApplyLook();
    static_cast<DecorationBox*>(widget.data())
        ->SetFill(frameColor >= 0 && frameColor != VAL_TRANSPARENT ? ToQColor(frameColor)
                                                                   : QColor(Qt::transparent));
}

}  // namespace plat::detail
