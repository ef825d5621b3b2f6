/*
 * Implements an LED control: LedControl holds the on/off state and both colours. A private
 * LedWidget paints it as a circle and turns a left-button release inside it into Toggle. SetNumber
 * and UserEnterNumber set the state and repaint. Of these paths, only Toggle delivers a commit,
 * and only for a non-indicator LED the user can reach.
 */
#include "platform/ui/controls/led.h"

#include <QMouseEvent>
#include <QPainter>

namespace plat::detail {

namespace {
// The widget keeps the panel and control ids and looks the control up at each event. When the
// lookup finds no LedControl, it paints and toggles nothing.
class LedWidget : public QWidget {
  public:
    LedWidget(int panel, int control, QWidget* parent) : QWidget(parent), panel_(panel), control_(control) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        auto* c = dynamic_cast<LedControl*>(FindControl(panel_, control_));
        if (!c) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The diameter is the smaller side less 2, and at least 4. A 30×20 widget gets an 18-pixel
        // circle, centred.
        const int d = std::max(4, std::min(width(), height()) - 2);
        const QRectF r((width() - d) / 2.0, (height() - d) / 2.0, d, d);
        QColor fill = ToQColor(c->on ? c->onColor : c->offColor);
        if (!isEnabled()) fill = fill.lighter(150);
        p.setPen(QPen(QColor(0x50, 0x58, 0x60), 1));
        p.setBrush(fill);
        p.drawEllipse(r);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A release outside the widget is ignored, so dragging off before releasing does not
        // toggle.
        if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
        if (auto* c = dynamic_cast<LedControl*>(FindControl(panel_, control_))) c->Toggle();
    }

  private:
    int panel_, control_;
};
}  // namespace

bool LedControl::Read(DefReader& r) {
    // An LED is an indicator unless the panel file names "indicator".
    if (!r.Has("indicator")) indicator = true;
    int v = 0;
    r.Int("value", v, 0, 1);
    on = v != 0;
    r.Color("onColor", onColor, false);
    r.Color("offColor", offColor, false);
    return r.ok();
}

void LedControl::Create(QWidget* parent) {
    widget = new LedWidget(Handle(), id, parent);
}

int LedControl::SetNumber(double v) {
    // NaN counts as off.
    on = v != 0 && !std::isnan(v);
    widget->update();
    return 0;
}

int LedControl::GetNumber(double& v) const {
    v = on ? 1 : 0;
    return 0;
}

bool LedControl::Toggle() {
    // Only an LED that is not an indicator, and that the user can reach, switches and delivers a
    // commit.
    if (indicator || !UserCanReach(this)) return false;
    on = !on;
    widget->update();
    DeliverCommit(this, true, true);
    return true;
}

bool LedControl::UserEnterNumber(double v, bool& changed) {
    if (indicator) return false;
    const bool want = v != 0;
    // changed reports whether the state flipped; no commit is delivered here.
    changed = want != on;
    on = want;
    widget->update();
    return true;
}

int LedControl::SetAttr(int attr, int v) {
    if (attr == ATTR_ON_COLOR || attr == ATTR_OFF_COLOR) {
        if (v < 0 || v > 0xFFFFFF) return UIE_INDEX;
        (attr == ATTR_ON_COLOR ? onColor : offColor) = v;
        widget->update();
        return 0;
    }
    return Control::SetAttr(attr, v);
}

int LedControl::GetAttr(int attr, int& v) const {
    if (attr == ATTR_ON_COLOR || attr == ATTR_OFF_COLOR) {
        v = attr == ATTR_ON_COLOR ? onColor : offColor;
        return 0;
    }
    return Control::GetAttr(attr, v);
}

}  // namespace plat::detail
