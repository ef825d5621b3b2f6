#include "platform/ui/passwordctrl.h"

#include <QLineEdit>
#include <QProxyStyle>
#include <cstring>

#include "platform/ui/ui_internal.h"

namespace plat {
using namespace detail;

namespace {

// Draws the chosen mask character instead of the style's own.
class MaskStyle : public QProxyStyle {
  public:
    explicit MaskStyle(QChar mask) : mask_(mask) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return mask_.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

  private:
    QChar mask_;
};

QLineEdit* EditOf(Control* c) {
    return c ? qobject_cast<QLineEdit*>(c->widget.data()) : nullptr;
}

void ApplyMask(Control* c, QLineEdit* e) {
    auto* style = new MaskStyle(QChar::fromLatin1(c->passwordMask));
    style->setParent(e);
    QStyle* old = e->style();
    e->setStyle(style);
    if (old && old->parent() == e) old->deleteLater();
    e->update();
}

int Converted(int panel, int control, Control*& c, QLineEdit*& e) {
    if (!PanelExists(panel)) return UIE_INVALID_PANEL;
    c = FindControl(panel, control);
    if (!c) return UIE_INVALID_CONTROL;
    e = EditOf(c);
    if (!c->password || !e) return UIE_WRONG_KIND;
    return 0;
}

}  // namespace

int PasswordCtrl_ConvertFromString(int panel, int control) {
    if (!PanelExists(panel)) return UIE_INVALID_PANEL;
    Control* c = FindControl(panel, control);
    if (!c) return UIE_INVALID_CONTROL;
    QLineEdit* e = EditOf(c);
    if (c->kind != Kind::String || !e) return UIE_WRONG_KIND;
    c->password = true;
    e->clear();
    e->setEchoMode(QLineEdit::Password);
    ApplyMask(c, e);
    return control;
}

int PasswordCtrl_SetAttribute(int panel, int control, int attribute, int value) {
    Control* c = nullptr;
    QLineEdit* e = nullptr;
    if (int r = Converted(panel, control, c, e); r < 0) return r;
    switch (attribute) {
        case ATTR_PASSWORD_MAX_LENGTH:
            if (value < 0) return UIE_INDEX;
            c->maxLength = value;
            e->setMaxLength(value);  // also cuts a longer value
            return 0;
        case ATTR_PASSWORD_MASK_CHARACTER:
            if (value <= 0 || value > 0x7E) return UIE_INDEX;
            c->passwordMask = static_cast<char>(value);
            ApplyMask(c, e);
            return 0;
        default:
            return UIE_WRONG_KIND;
    }
}

int PasswordCtrl_SetAttribute(int panel, int control, int attribute, const std::string& value) {
    Control* c = nullptr;
    QLineEdit* e = nullptr;
    if (int r = Converted(panel, control, c, e); r < 0) return r;
    if (attribute != ATTR_PASSWORD_VAL) return UIE_WRONG_KIND;
    const QSignalBlocker block(e);
    e->setText(QString::fromStdString(value.substr(0, static_cast<std::size_t>(std::max(0, c->maxLength)))));
    return 0;
}

int PasswordCtrl_GetAttribute(int panel, int control, int attribute, int& value) {
    Control* c = nullptr;
    QLineEdit* e = nullptr;
    if (int r = Converted(panel, control, c, e); r < 0) return r;
    switch (attribute) {
        case ATTR_PASSWORD_MAX_LENGTH:
            value = c->maxLength;
            return 0;
        case ATTR_PASSWORD_MASK_CHARACTER:
            value = static_cast<unsigned char>(c->passwordMask);
            return 0;
        default:
            return UIE_WRONG_KIND;
    }
}

int PasswordCtrl_GetAttribute(int panel, int control, int attribute, std::string& value) {
    Control* c = nullptr;
    QLineEdit* e = nullptr;
    if (int r = Converted(panel, control, c, e); r < 0) return r;
    if (attribute != ATTR_PASSWORD_VAL) return UIE_WRONG_KIND;
    value = e->text().toStdString();
    return 0;
}

int PasswordCtrl_GetAttribute(int panel, int control, int attribute, char* buffer, std::size_t capacity) {
    if (!buffer || capacity == 0) return UIE_INDEX;
    std::string v;
    const int r = PasswordCtrl_GetAttribute(panel, control, attribute, v);
    if (r < 0) return r;
    const std::size_t n = std::min(v.size(), capacity - 1);
    std::memcpy(buffer, v.data(), n);
    buffer[n] = '\0';
    std::fill(v.begin(), v.end(), '\0');
    return 0;
}

}  // namespace plat
