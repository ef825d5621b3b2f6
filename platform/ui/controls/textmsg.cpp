/*
 * Shows program-written text in a plain-text QLabel, optionally framed as a sunken panel. Numbers
 * are written with 15 significant digits and read back by parsing the label's text. With autoSize
 * the label resizes to its text after each write and each change of look.
 */
#include "platform/ui/controls/textmsg.h"

#include <QLabel>

#include "platform/util/numtext.h"

namespace plat::detail {

bool TextMsgControl::Read(DefReader& r) {
    r.String("value", initial);
    r.Bool("framed", framed);
    return r.ok();
}

void TextMsgControl::Create(QWidget* parent) {
    auto* l = new QLabel(parent);
    // Plain text format keeps markup in program text from being rendered.
    l->setTextFormat(Qt::PlainText);
    l->setText(QString::fromStdString(initial));
    if (framed) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    widget = l;
}

int TextMsgControl::SetText(const std::string& s) {
    auto* l = static_cast<QLabel*>(widget.data());
    l->setText(QString::fromStdString(s));
    if (autoSize) l->adjustSize();
    return 0;
}

int TextMsgControl::SetNumber(double v) {
    return SetText(QString::number(v, 'g', 15).toStdString());
}

int TextMsgControl::GetText(std::string& s) const {
    s = static_cast<QLabel*>(widget.data())->text().toStdString();
    return 0;
}

int TextMsgControl::GetNumber(double& v) const {
    std::string s;
    GetText(s);
    v = RealOf(s);  // a decimal point in any locale
    return 0;
}

void TextMsgControl::ApplyLook() {
    Control::ApplyLook();
    QString css = "QLabel { ";
    if (textColor >= 0) css += "color: " + CssColor(textColor) + "; ";
    // The control's own background colour wins; otherwise a framed label gets white and a plain
    // one is transparent, so the panel shows through.
    if (textBgColor >= 0)
        css += "background: " + CssColor(textBgColor) + "; ";
    else if (framed)
        css += "background: white; ";
    else
        css += "background: transparent; ";
    if (framed) css += "padding-left: 3px; ";
    css += "}";
    widget->setStyleSheet(css);
    if (autoSize) widget->adjustSize();
}

}  // namespace plat::detail
