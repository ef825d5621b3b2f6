/*
 * Holds what every control kind shares: a factory from a panel file's kind name, number types with
 * their ranges and the reading of typed numbers, an event filter that turns clicks, focus changes
 * and Enter into control events, and the base handling of values and attributes. A control is read
 * by ReadCommon and its kind's Read, built by Create, then completed by Finish, which adds the
 * label, filter and shortcut and applies look, mode and visibility. Attribute setters change
 * fields and push them to the widgets through ApplyLook, ApplyVisibility and PlaceLabel. Filters
 * and shortcuts keep a panel handle and control id and find the control on each event.
 */
#include "platform/ui/controls/control.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/ui/controls/button.h"
#include "platform/ui/controls/colornum.h"
#include "platform/ui/controls/decoration.h"
#include "platform/ui/controls/graph.h"
#include "platform/ui/controls/led.h"
#include "platform/ui/controls/numeric.h"
#include "platform/ui/controls/picture.h"
#include "platform/ui/controls/ring.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/controls/string.h"
#include "platform/ui/controls/stripchart.h"
#include "platform/ui/controls/switch.h"
#include "platform/ui/controls/tab.h"
#include "platform/ui/controls/table.h"
#include "platform/ui/controls/textbox.h"
#include "platform/ui/controls/textmsg.h"
#include "platform/util/numtext.h"

namespace plat::detail {

// Names must match exactly, case included; any other name gives null, which the caller must check
// before using the result.
std::unique_ptr<Control> MakeControl(const std::string& kind) {
    if (kind == "numeric") return std::make_unique<NumericControl>();
    if (kind == "string") return std::make_unique<StringControl>();
    if (kind == "textmsg") return std::make_unique<TextMsgControl>();
    if (kind == "textbox") return std::make_unique<TextBoxControl>();
    if (kind == "ring") return std::make_unique<RingControl>();
    if (kind == "button") return std::make_unique<ButtonControl>();
    if (kind == "tab") return std::make_unique<TabControl>();
    if (kind == "graph") return std::make_unique<GraphControl>();
    if (kind == "stripchart") return std::make_unique<StripChartControl>();
    if (kind == "decoration") return std::make_unique<DecorationControl>();
    if (kind == "table") return std::make_unique<TableControl>();
    if (kind == "led") return std::make_unique<LedControl>();
    if (kind == "switch") return std::make_unique<SwitchControl>();
    if (kind == "slider") return std::make_unique<SliderControl>();
    if (kind == "colornum") return std::make_unique<ColorNumControl>();
    if (kind == "picture") return std::make_unique<PictureControl>();
    return nullptr;
}

// ---- number types ----

bool NumTypeFromName(const std::string& name, NumType& out) {
    // On an unknown name, out is left as it was and false is returned.
    if (name == "int")
        out = NumType::Int;
    else if (name == "ushort")
        out = NumType::UShort;
    else if (name == "short")
        out = NumType::Short;
    else if (name == "uint")
        out = NumType::UInt;
    else if (name == "double")
        out = NumType::Double;
    else
        return false;
    return true;
}

// Double is bounded by plus and minus 1e300 rather than infinity, so clamping makes an infinite
// value finite.
double NumTypeMin(NumType t) {
    switch (t) {
        case NumType::Int:
            return INT_MIN;
        case NumType::UShort:
        case NumType::UInt:
            return 0;
        case NumType::Short:
            return -32768;
        case NumType::Double:
            return -1e300;
    }
    return 0;
}

double NumTypeMax(NumType t) {
    switch (t) {
        case NumType::Int:
            return INT_MAX;
        case NumType::UShort:
            return 65535;
        case NumType::UInt:
            return 4294967295.0;
        case NumType::Short:
            return 32767;
        case NumType::Double:
            return 1e300;
    }
    return 0;
}

// NaN is answered first because std::clamp would pass it through unchanged. Coerce(Short,
// -40000.7) truncates to -40000 and clamps to -32768; Coerce(UShort, 3.9) gives 3; Coerce(Double,
// +inf) gives 1e300.
double Coerce(NumType t, double v) {
    if (std::isnan(v)) return 0;
    if (t != NumType::Double) v = std::trunc(v);
    return std::clamp(v, NumTypeMin(t), NumTypeMax(t));
}

// The environment is read on every call, so the answer follows any change of these variables. An
// empty variable is skipped like an unset one: with LC_ALL empty and LANG naming a decimal-comma
// locale, LANG decides; with none set, "C" writes a point and the answer is false.
bool UserWritesDecimalComma() {
    const char* name = "C";
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            name = v;
            break;
        }
    }
    return QLocale(QString::fromLocal8Bit(name)).decimalPoint() == QStringLiteral(",");
}

// Built once, on the first call, as a function-local static; every editor gets a reference to the
// same object. The pattern allows zero characters, so an empty field is acceptable while typing.
const QValidator& TypeableNumberValidator() {
    static const QRegularExpressionValidator validator(QRegularExpression(R"(^[0-9+\-.,eE\s]{0,40}$)"));
    return validator;
}

// Every comma becomes a point once the locale allows it. In a decimal-comma locale " 6,0 " reads
// as 6 for Int, while "6,5" is refused for Int and gives 6.5 for Double; in other locales "1,000"
// is refused before any parse.
bool ReadTypedNumber(const QString& text, NumType t, double& v) {
    QString s = text.trimmed();
    if (s.contains(',')) {
        if (!UserWritesDecimalComma()) return false;
        s.replace(',', '.');
    }
    if (!ParseDecimalReal(s.toStdString(), v)) return false;
    // An overlarge number gives plus or minus HUGE_VAL, which equals its own truncation, so it
    // passes for whole types too and reaches the caller unlimited.
    return t == NumType::Double || v == std::trunc(v);
}

// ---- clicks, focus and Enter reach the control through one filter on its widgets ----

namespace {

// Keeps the panel handle and control id instead of a pointer, and is parented to the widget it was
// made for, so it is deleted with that widget.
class ControlFilter : public QObject {
  public:
    ControlFilter(QObject* parent, int panel, int control)
        : QObject(parent), panel_(panel), control_(control) {}

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        Control* c = FindControl(panel_, control_);
        // With the control gone, every event passes on untouched.
        if (!c) return false;
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: {
                auto* me = static_cast<QMouseEvent*>(e);
                const bool dbl = e->type() == QEvent::MouseButtonDblClick;
                // Right clicks are reported and swallowed, so the widget never reacts to them;
                // left clicks are reported and still passed on, so a button still presses and an
                // edit still places its cursor.
                if (me->button() == Qt::RightButton) {
                    DeliverControlEvent(c, dbl ? EVENT_RIGHT_DOUBLE_CLICK : EVENT_RIGHT_CLICK);
                    return true;  // no context menu
                }
                if (me->button() == Qt::LeftButton)
                    DeliverControlEvent(c, dbl ? EVENT_LEFT_DOUBLE_CLICK : EVENT_LEFT_CLICK);
                return false;
            }
            case QEvent::ContextMenu:
                return true;
            // Focus changes are reported and still passed on, so the widget itself gains or loses
            // the focus as usual.
            case QEvent::FocusIn:
                FocusIn(c);
                return false;
            case QEvent::FocusOut: {
                // Another window or a drop-down list taking the focus leaves the control's edit as it is.
                const auto reason = static_cast<QFocusEvent*>(e)->reason();
                if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
                // Focus moving within the control (into a table's cell editor) stays with it.
                QWidget* next = QApplication::focusWidget();
                if (next && c->widget && (next == c->widget || c->widget->isAncestorOf(next))) return false;
                FocusOut(c);
                return false;
            }
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(e)->key();
                // Enter in a combo box's drop-down list chooses an entry, which the list reports
                // itself: it is no Enter in the field.
                auto* w = qobject_cast<QWidget*>(o);
                if (w && w->window()->windowType() == Qt::Popup) return false;
                // Return and keypad Enter count alike; they are consumed only by a kind that
                // handles Enter, and every other key reaches the widget.
                if ((key == Qt::Key_Return || key == Qt::Key_Enter) && c->HandlesEnter()) {
                    c->OnEnter();
                    return true;
                }
                return false;
            }
            default:
                return false;
        }
    }

  private:
    int panel_, control_;
};

}  // namespace

// One filter object serves the widget and every descendant it has at this moment, found
// recursively by findChildren; widgets added to it later get no filter.
void Control::InstallFilter(QWidget* w) {
    auto* f = new ControlFilter(w, panel->handle, id);
    w->installEventFilter(f);
    w->setContextMenuPolicy(Qt::PreventContextMenu);
    for (QWidget* child : w->findChildren<QWidget*>()) {
        child->installEventFilter(f);
        child->setContextMenuPolicy(Qt::PreventContextMenu);
    }
}

// ---- base behaviour ----

Control::~Control() {
    // The control is unregistered first, so lookups by handle and id stop finding it while its
    // widgets wait for deferred deletion. Widgets are hidden at once and deleted later by the
    // event loop; a QPointer field is null when Qt already deleted its widget.
    ForgetControl(this);
    if (shortcutObject) shortcutObject->deleteLater();
    if (labelWidget) {
        labelWidget->hide();
        labelWidget->deleteLater();
    }
    if (widget) {
        widget->hide();
        widget->deleteLater();
    }
}

int Control::Handle() const {
    return panel ? panel->handle : 0;
}

// The id is required and bounded by 1 and kMaxId. Position and size start at 0, 0, 80 and 22
// before their keys are read with their bounds; any failure shows in r.ok().
bool Control::ReadCommon(DefReader& r) {
    if (!r.Require("id")) return false;
    r.Int("id", id, 1, kMaxId);
    r.String("name", constName, 200);
    std::string kind;
    r.String("kind", kind, 100);  // the builder chose the kind by it
    int x = 0, y = 0, w = 80, h = 22;
    r.Int("x", x, -kMaxCoord, kMaxCoord);
    r.Int("y", y, -kMaxCoord, kMaxCoord);
    r.Int("w", w, 0, kMaxExtent);
    r.Int("h", h, 0, kMaxExtent);
    geometry = QRect(x, y, w, h);
    r.String("label", label, 1000);
    r.String("callback", callbackName, 200);
    r.Bool("dimmed", dimmed);
    r.Bool("visible", visible);
    r.Bool("indicator", indicator);
    r.Color("textColor", textColor);
    r.Color("textBgColor", textBgColor);
    r.Color("labelColor", labelColor);
    r.Color("frameColor", frameColor);
    r.Int("pointSize", pointSize, 1, 200);
    r.Bool("bold", bold);
    // The shortcut is parsed in portable text form only to check it: an empty sequence or an
    // unknown first key fails the read with a message quoting the text.
    if (r.String("shortcut", shortcut, 50) && !shortcut.empty()) {
        const QKeySequence seq(QString::fromStdString(shortcut), QKeySequence::PortableText);
        if (seq.isEmpty() || seq[0].key() == Qt::Key_unknown)
            r.Fail("shortcut \"" + shortcut + "\" is no key");
    }
    return r.ok();
}

// Needs Create to have set widget and the control to have a panel, both used without a check. The
// label is made before the filters are installed so it gets one too, and ApplyLook runs after that
// so the label's style sheet is set.
void Control::Finish(QWidget* parent) {
    widget->setGeometry(geometry);
    widget->setObjectName(QString::fromStdString(constName));
    if (Place() != LabelPlace::None && !label.empty()) {
        labelWidget = new QLabel(QString::fromStdString(label), parent);
        labelWidget->setObjectName(QString::fromStdString(constName) + "_LABEL");
        labelWidget->setTextFormat(Qt::PlainText);
        PlaceLabel();
    }
    InstallFilter(widget);
    if (labelWidget) InstallFilter(labelWidget);
    if (!shortcut.empty()) {
        // The key works while the panel's window is active; Operate checks that a user could reach it.
        shortcutObject =
            new QShortcut(QKeySequence(QString::fromStdString(shortcut), QKeySequence::PortableText),
                          panel->widget ? panel->widget.data() : parent);
        // The shortcut belongs to the panel's window widget when there is one, else to the parent;
        // the lambda finds the control by handle and id, so a removed control ignores the key.
        const int ph = panel->handle, cid = id;
        QObject::connect(shortcutObject, &QShortcut::activated, shortcutObject, [ph, cid]() {
            if (Control* c = FindControl(ph, cid); c && UserCanReach(c)) c->Operate();
        });
    }
    ApplyLook();
    ApplyMode();
    ApplyVisibility();
}

// The label uses an 8-point font; its width is the text's width plus 10, its height the line
// height plus 2. With geometry (100, 50, 80, 22) and a 13-pixel line the height is 15: an Above
// label sits at y 34 and is at least 80 wide, an Inset label sits at x 108, y 43, across the top
// edge, raised over the box.
void Control::PlaceLabel() {
    if (!labelWidget) return;
    QFont f = labelWidget->font();
    f.setPointSize(8);
    labelWidget->setFont(f);
    const int textWidth = labelWidget->fontMetrics().horizontalAdvance(labelWidget->text()) + 10;
    const int height = labelWidget->fontMetrics().height() + 2;
    if (Place() == LabelPlace::Inset) {
        labelWidget->setGeometry(geometry.x() + 8, geometry.y() - height / 2, textWidth, height);
        labelWidget->raise();
    } else {
        labelWidget->setGeometry(geometry.x(), geometry.y() - height - 1,
                                 std::max(textWidth, geometry.width()), height);
    }
}

void Control::ApplyVisibility() {
    if (!widget) return;
    widget->setVisible(visible);
    widget->setEnabled(!dimmed);
    if (labelWidget) {
        // The label shows only while both the control and its label are visible, and is dimmed
        // with the control.
        labelWidget->setVisible(visible && labelVisible);
        labelWidget->setEnabled(!dimmed);
    }
    // A control out of the user's reach takes a value typed into it, without events.
    if ((dimmed || !visible) && TypedEditControl() == this) {
        DropTypedEdit(this);
        TakeTypedEdit();
    }
}

// An empty font name keeps the base family, VAL_APP_META_FONT takes the application font's family,
// and any other name is used as a family. A point size of 0 keeps the base size; bold is always
// set, so false also clears a bold base.
QFont Control::LookFont(const QFont& base) const {
    QFont f = base;
    if (!font.empty() && font != VAL_APP_META_FONT) f.setFamily(QString::fromStdString(font));
    if (font == VAL_APP_META_FONT) f.setFamily(QApplication::font().family());
    if (pointSize > 0) f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

// A colour of -1 leaves that palette role as the widget has it. A transparent text colour changes
// nothing, while a transparent background becomes Qt::transparent in the Base role.
void Control::ApplyLook() {
    if (!widget) return;
    widget->setFont(LookFont(QApplication::font()));
    QPalette pal = widget->palette();
    if (textColor >= 0 && textColor != VAL_TRANSPARENT) {
        const QColor c = ToQColor(textColor);
        pal.setColor(QPalette::Text, c);
        pal.setColor(QPalette::WindowText, c);
        pal.setColor(QPalette::ButtonText, c);
    }
    if (textBgColor >= 0) {
        const QColor c = textBgColor == VAL_TRANSPARENT ? QColor(Qt::transparent) : ToQColor(textBgColor);
        pal.setColor(QPalette::Base, c);
    }
    widget->setPalette(pal);
    // An inset label lies across the box's top edge, so it gets padding and, unless colours are
    // set, the window background, which covers the edge behind its text, and a default text
    // colour.
    if (labelWidget) {
        QString css = "QLabel { ";
        if (labelColor >= 0) css += "color: " + CssColor(labelColor) + "; ";
        if (labelBgColor >= 0) css += "background: " + CssColor(labelBgColor) + "; ";
        if (Place() == LabelPlace::Inset) {
            css += "padding: 0 3px; ";
            if (labelBgColor < 0) css += "background: palette(window); ";
            if (labelColor < 0) css += "color: #3a4a5a; ";
        }
        css += "}";
        labelWidget->setStyleSheet(css);
    }
}

void Control::ApplyMode() {}

// Only a focusable control with a widget reacts; for any other kind the shortcut does nothing.
void Control::Operate() {
    if (Focusable() && widget) {
        widget->setFocus(Qt::ShortcutFocusReason);
        FocusIn(this);
    }
}

// Text is preferred; a kind with only a number gives it formatted by NumberText, and a kind with
// neither gives an empty string.
std::string Control::ShownText() const {
    std::string s;
    if (GetText(s) == 0) return s;
    double d = 0;
    if (GetNumber(d) == 0) return NumberText(d);
    return {};
}

// ---- values: nothing by default ----

int Control::SetNumber(double) {
    // These defaults answer UIE_WRONG_KIND or false, so a kind overrides only the values it has.
    return UIE_WRONG_KIND;
}
int Control::SetText(const std::string&) {
    return UIE_WRONG_KIND;
}
int Control::GetNumber(double&) const {
    return UIE_WRONG_KIND;
}
int Control::GetText(std::string&) const {
    return UIE_WRONG_KIND;
}
bool Control::UserEnterNumber(double, bool&) {
    return false;
}
bool Control::UserEnterText(const std::string&, bool&) {
    return false;
}
bool Control::UserType(const std::string&) {
    return false;
}

// ---- attributes every control has ----

int Control::SetAttr(int attr, int v) {
    switch (attr) {
        case ATTR_DIMMED:
            dimmed = v != 0;
            ApplyVisibility();
            return 0;
        case ATTR_VISIBLE:
            visible = v != 0;
            ApplyVisibility();
            return 0;
        case ATTR_LABEL_VISIBLE:
            labelVisible = v != 0;
            ApplyVisibility();
            return 0;
        case ATTR_TEXT_COLOR:
        case ATTR_TEXT_BGCOLOR:
        case ATTR_LABEL_COLOR:
        case ATTR_LABEL_BGCOLOR:
        case ATTR_FRAME_COLOR: {
            // A colour must be VAL_TRANSPARENT or lie in 0..0xFFFFFF; anything else gives
            // UIE_INDEX and changes nothing.
            if (v != VAL_TRANSPARENT && (v < 0 || v > 0xFFFFFF)) return UIE_INDEX;
            int& slot = attr == ATTR_TEXT_COLOR      ? textColor
                        : attr == ATTR_TEXT_BGCOLOR  ? textBgColor
                        : attr == ATTR_LABEL_COLOR   ? labelColor
                        : attr == ATTR_LABEL_BGCOLOR ? labelBgColor
                                                     : frameColor;
            if (slot == v) return 0;  // nothing to restyle
            slot = v;
            ApplyLook();
            return 0;
        }
        case ATTR_TEXT_POINT_SIZE:
            // The same bounds as ReadCommon; an auto-sized widget is refitted to the new font.
            if (v < 1 || v > 200) return UIE_INDEX;
            pointSize = v;
            ApplyLook();
            if (autoSize && widget) widget->adjustSize();
            return 0;
        case ATTR_TEXT_BOLD:
            bold = v != 0;
            ApplyLook();
            if (autoSize && widget) widget->adjustSize();
            return 0;
        case ATTR_TOP:
        case ATTR_LEFT:
        case ATTR_WIDTH:
        case ATTR_HEIGHT: {
            const bool extent = attr == ATTR_WIDTH || attr == ATTR_HEIGHT;
            if (extent ? (v < 0 || v > kMaxExtent) : (v < -kMaxCoord || v > kMaxCoord)) return UIE_INDEX;
            // For an auto-sized control the recorded size is first taken from the widget, which
            // may have grown with its text. An auto-sized text message at (10, 10), grown to 60 by
            // 15: LEFT 40 gives geometry (40, 10, 60, 15) and only moves the widget; WIDTH 100
            // sets the whole geometry and ends auto-sizing for good.
            if (autoSize && widget) geometry.setSize(widget->size());
            if (attr == ATTR_TOP) geometry.moveTop(v);
            if (attr == ATTR_LEFT) geometry.moveLeft(v);
            if (attr == ATTR_WIDTH) geometry.setWidth(v);
            if (attr == ATTR_HEIGHT) geometry.setHeight(v);
            if (extent) autoSize = false;
            if (widget) {
                if (autoSize)
                    widget->move(geometry.topLeft());
                else
                    widget->setGeometry(geometry);
            }
            PlaceLabel();
            return 0;
        }
        case ATTR_CTRL_MODE:
            // Only the three modes are accepted; indicator and hot are both set from one value, so
            // at most one is true.
            if (v != VAL_NORMAL && v != VAL_INDICATOR && v != VAL_HOT) return UIE_INDEX;
            indicator = v == VAL_INDICATOR;
            hot = v == VAL_HOT;
            ApplyMode();
            if (panel) ArrangeTabOrder(panel);  // one that takes the focus now takes its place
            return 0;
        default:
            return UIE_WRONG_KIND;
    }
}

int Control::SetAttr(int, double) {
    return UIE_WRONG_KIND;
}

int Control::SetAttr(int attr, const std::string& v) {
    switch (attr) {
        case ATTR_LABEL_TEXT:
            // The text is stored even when no label widget can show it yet.
            label = v;
            if (labelWidget) {
                labelWidget->setText(QString::fromStdString(v));
                PlaceLabel();
            } else if (Place() != LabelPlace::None && widget && widget->parentWidget()) {
                labelWidget = new QLabel(QString::fromStdString(v), widget->parentWidget());
                labelWidget->setTextFormat(Qt::PlainText);
                PlaceLabel();
                InstallFilter(labelWidget);
                ApplyLook();
                ApplyVisibility();
            }
            return 0;
        case ATTR_TEXT_FONT:
            font = v;
            ApplyLook();
            if (autoSize && widget) widget->adjustSize();
            return 0;
        default:
            return UIE_WRONG_KIND;
    }
}

int Control::GetAttr(int attr, int& v) const {
    switch (attr) {
        case ATTR_DIMMED:
            v = dimmed;
            return 0;
        case ATTR_VISIBLE:
            v = visible;
            return 0;
        case ATTR_LABEL_VISIBLE:
            v = labelVisible;
            return 0;
        // Unset colours are reported as the look they stand for: VAL_BLACK text and label,
        // VAL_WHITE background, transparent label background, 0xC0C0C0 frame.
        case ATTR_TEXT_COLOR:
            v = textColor < 0 ? VAL_BLACK : textColor;
            return 0;
        case ATTR_TEXT_BGCOLOR:
            v = textBgColor < 0 ? VAL_WHITE : textBgColor;
            return 0;
        case ATTR_LABEL_COLOR:
            v = labelColor < 0 ? VAL_BLACK : labelColor;
            return 0;
        case ATTR_LABEL_BGCOLOR:
            v = labelBgColor < 0 ? VAL_TRANSPARENT : labelBgColor;
            return 0;
        case ATTR_FRAME_COLOR:
            v = frameColor < 0 ? 0xC0C0C0 : frameColor;
            return 0;
        case ATTR_TEXT_POINT_SIZE:
            // A point size of 0 reports the widget's font size, or 9 without a widget.
            v = pointSize > 0 ? pointSize : (widget ? widget->font().pointSize() : 9);
            return 0;
        case ATTR_TEXT_BOLD:
            v = bold;
            return 0;
        case ATTR_TOP:
            // Position and size come from the widget when there is one, since an auto-sized widget
            // can differ from the recorded geometry.
            v = widget ? widget->y() : geometry.y();
            return 0;
        case ATTR_LEFT:
            v = widget ? widget->x() : geometry.x();
            return 0;
        case ATTR_WIDTH:
            v = widget ? widget->width() : geometry.width();
            return 0;
        case ATTR_HEIGHT:
            v = widget ? widget->height() : geometry.height();
            return 0;
        case ATTR_CTRL_MODE:
            v = indicator ? VAL_INDICATOR : hot ? VAL_HOT : VAL_NORMAL;
            return 0;
        default:
            return UIE_WRONG_KIND;
    }
}

int Control::GetAttr(int, double&) const {
    return UIE_WRONG_KIND;
}

int Control::GetAttr(int attr, std::string& v) const {
    switch (attr) {
        case ATTR_LABEL_TEXT:
            v = label;
            return 0;
        case ATTR_TEXT_FONT:
            v = font.empty() ? VAL_APP_META_FONT : font;
            return 0;
        default:
            return UIE_WRONG_KIND;
    }
}

}  // namespace plat::detail

namespace plat {

// Uses the Int rules of ReadTypedNumber, which test only wholeness: "12" gives 12, "12.5" gives
// false, and a whole value beyond int's range is returned unlimited.
bool ReadTypedWholeNumber(const std::string& text, double& value) {
    return detail::ReadTypedNumber(QString::fromStdString(text), detail::NumType::Int, value);
}

}  // namespace plat
