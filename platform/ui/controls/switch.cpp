#include "platform/ui/controls/switch.h"

#include <QCheckBox>
#include <cmath>

namespace plat::detail {

namespace {
// A check box that reacts to a click anywhere on the control's area, not only on its small box
// and text (a switch's label often stands beside it as a separate text), and that an indicator
// switch does not let the user change.
class SwitchBox : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;
    bool locked = false;

  protected:
    bool hitButton(const QPoint& pos) const override { return !locked && rect().contains(pos); }
};
}  // namespace

bool SwitchControl::Read(DefReader& r) {
    int v = 0;
    r.Int("value", v, 0, 1);
    initial_ = v != 0;
    r.String("onText", onText_, 200);
    r.String("offText", offText_, 200);
    return r.ok();
}

void SwitchControl::Create(QWidget* parent) {
    auto* box = new SwitchBox(parent);
    widget = box;
    ShowState(initial_);
    const int ph = Handle(), cid = id;
    QObject::connect(box, &QCheckBox::clicked, box, [ph, cid](bool) {
        if (auto* c = dynamic_cast<SwitchControl*>(FindControl(ph, cid))) c->OnClicked();
    });
}

bool SwitchControl::On() const {
    return static_cast<QCheckBox*>(widget.data())->isChecked();
}

void SwitchControl::ShowState(bool on) {
    auto* box = static_cast<QCheckBox*>(widget.data());
    const QSignalBlocker block(box);
    box->setChecked(on);
    box->setText(QString::fromStdString(on ? onText_ : offText_));
}

void SwitchControl::OnClicked() {
    ShowState(On());  // the box has switched: its text follows
    DeliverCommit(this, true, true);
}

int SwitchControl::SetNumber(double v) {
    ShowState(v != 0 && !std::isnan(v));
    return 0;
}

int SwitchControl::GetNumber(double& v) const {
    v = On() ? 1 : 0;
    return 0;
}

int SwitchControl::GetText(std::string& s) const {
    s = On() ? onText_ : offText_;
    return 0;
}

bool SwitchControl::UserEnterNumber(double v, bool& changed) {
    if (indicator) return false;
    const bool want = v != 0;
    changed = want != On();
    ShowState(want);
    return true;
}

void SwitchControl::ApplyMode() {
    auto* box = static_cast<SwitchBox*>(widget.data());
    box->locked = indicator;
    box->setFocusPolicy(indicator ? Qt::NoFocus : Qt::StrongFocus);
}

int SwitchControl::SetAttr(int attr, const std::string& v) {
    if (attr == ATTR_ON_TEXT || attr == ATTR_OFF_TEXT) {
        (attr == ATTR_ON_TEXT ? onText_ : offText_) = v;
        ShowState(On());
        return 0;
    }
    return Control::SetAttr(attr, v);
}

int SwitchControl::GetAttr(int attr, std::string& v) const {
    if (attr == ATTR_ON_TEXT || attr == ATTR_OFF_TEXT) {
        v = attr == ATTR_ON_TEXT ? onText_ : offText_;
        return 0;
    }
    return Control::GetAttr(attr, v);
}

}  // namespace plat::detail
