#include "platform/ui/controls/button.h"

#include <QApplication>
#include <QPalette>
#include <QPushButton>

namespace plat::detail {

bool ButtonControl::Read(DefReader& r) {
    r.Color("buttonColor", buttonColor_, false);
    return r.ok();
}

void ButtonControl::Create(QWidget* parent) {
    auto* b = new QPushButton(QString::fromStdString(label), parent);
    widget = b;
    const int ph = Handle(), cid = id;
    QObject::connect(b, &QPushButton::clicked, b, [ph, cid]() {
        Control* c = FindControl(ph, cid);
        if (c && !c->indicator) DeliverControlEvent(c, EVENT_COMMIT);
    });
}

bool ButtonControl::Click() {
    if (indicator || !UserCanReach(this)) return false;
    const int ph = Handle(), cid = id;
    DeliverControlEvent(this, EVENT_LEFT_CLICK);
    return DeliverControlEvent(FindControl(ph, cid), EVENT_COMMIT);
}

void ButtonControl::Operate() {
    Click();
}

void ButtonControl::ApplyMode() {
    widget->setFocusPolicy(indicator ? Qt::NoFocus : Qt::TabFocus);
}

int ButtonControl::SetText(const std::string& s) {
    label = s;
    static_cast<QPushButton*>(widget.data())->setText(QString::fromStdString(s));
    return 0;
}

int ButtonControl::GetText(std::string& s) const {
    s = static_cast<QPushButton*>(widget.data())->text().toStdString();
    return 0;
}

int ButtonControl::SetAttr(int attr, int v) {
    if (attr == ATTR_CMD_BUTTON_COLOR) {
        if (v < 0 || v > 0xFFFFFF) return UIE_INDEX;
        buttonColor_ = v;
        ApplyLook();
        return 0;
    }
    return Control::SetAttr(attr, v);
}

int ButtonControl::SetAttr(int attr, const std::string& v) {
    if (attr == ATTR_LABEL_TEXT) return SetText(v);
    return Control::SetAttr(attr, v);
}

int ButtonControl::GetAttr(int attr, int& v) const {
    if (attr == ATTR_CMD_BUTTON_COLOR) {
        v = buttonColor_ < 0 ? 0xE0E0E0 : buttonColor_;
        return 0;
    }
    return Control::GetAttr(attr, v);
}

namespace {

// Part of the program's colour kept in the dimmed look; the rest is the palette's dimmed button.
constexpr double kDimmedColourShare = 0.3;

QColor Mix(const QColor& a, const QColor& b, double aShare) {
    const auto mix = [aShare](int x, int y) {
        return static_cast<int>(x * aShare + y * (1.0 - aShare) + 0.5);
    };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

}  // namespace

void ButtonControl::ApplyLook() {
    Control::ApplyLook();
    if (buttonColor_ < 0 && textColor < 0) {
        widget->setStyleSheet(QString());
        return;
    }
    const QColor col = buttonColor_ < 0 ? QColor(0xE0, 0xE0, 0xE0) : ToQColor(buttonColor_);
    const QString text =
        textColor >= 0 ? CssColor(textColor) : (col.lightness() < 110 ? "#ffffff" : "#000000");
    // A dimmed button refuses clicks, so it looks dimmed whatever colour the program gives it (a
    // button that flashes while it is dimmed included): its colour faded towards the dimmed
    // button's grey, its caption in the dimmed caption's grey.
    // (the application's palette: the widget's own follows its style sheet)
    const QPalette pal = QApplication::palette();
    const QColor dimmedBack = Mix(col, pal.color(QPalette::Disabled, QPalette::Button), kDimmedColourShare);
    const QColor dimmedText = pal.color(QPalette::Disabled, QPalette::ButtonText);
    widget->setStyleSheet(QString("QPushButton { background-color: %1; color: %2; border: 1px solid #7a8590; "
                                  "border-radius: 3px; padding: 2px; } "
                                  "QPushButton:disabled { background-color: %3; color: %4; "
                                  "border: 1px solid #b4bcc4; }")
                              .arg(col.name(), text, dimmedBack.name(), dimmedText.name()));
}

}  // namespace plat::detail
