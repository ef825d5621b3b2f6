/*
 * Keeps a colour as an int from 0 to 0xFFFFFF and shows it as a push button's background. A click
 * reaches Choose, which asks the user for a colour and enters the choice through UserEnterNumber,
 * so clicks, API sets and test-driver entries share one range check before the commit is
 * delivered.
 */
#include "platform/ui/controls/colornum.h"

#include <QPushButton>
#include <cmath>

namespace plat::detail {

bool ColorNumControl::Read(DefReader& r) {
    r.Color("value", value_, false);
    return r.ok();
}

void ColorNumControl::Create(QWidget* parent) {
    auto* b = new QPushButton(parent);
    widget = b;
    Show();
    const int ph = Handle(), cid = id;
    // The lambda holds the panel handle and id, not the control, and finds the control again on
    // each click.
    QObject::connect(b, &QPushButton::clicked, b, [ph, cid]() {
        if (auto* c = dynamic_cast<ColorNumControl*>(FindControl(ph, cid))) c->Choose();
    });
}

void ColorNumControl::ApplyMode() {
    widget->setFocusPolicy(indicator ? Qt::NoFocus : Qt::TabFocus);
}

void ColorNumControl::Show() {
    widget->setStyleSheet(QString("QPushButton { background-color: %1; border: 1px solid #7a8590; "
                                  "border-radius: 2px; }")
                              .arg(CssColor(value_)));
}

void ColorNumControl::Choose() {
    if (indicator || !UserCanReach(this)) return;
    const int ph = Handle(), cid = id;
    int chosen = value_;
    if (!ChooseColor(label.empty() ? std::string("Colour") : label, value_, chosen)) return;
    // The control is found again after the choice returns, so a control removed meanwhile is not
    // touched.
    auto* c = dynamic_cast<ColorNumControl*>(FindControl(ph, cid));
    if (!c) return;
    bool changed = false;
    c->UserEnterNumber(chosen, changed);
    DeliverCommit(c, changed, true);
}

int ColorNumControl::SetNumber(double v) {
    if (!FiniteInRange(v, 0, 0xFFFFFF)) return UIE_INDEX;
    value_ = static_cast<int>(v);
    Show();
    return 0;
}

int ColorNumControl::GetNumber(double& v) const {
    v = value_;
    return 0;
}

bool ColorNumControl::UserEnterNumber(double v, bool& changed) {
    if (indicator || !FiniteInRange(v, 0, 0xFFFFFF)) return false;
    const int nv = static_cast<int>(v);
    changed = nv != value_;
    value_ = nv;
    Show();
    return true;
}

}  // namespace plat::detail
