// Control values, attributes, list items and graphs.
#include <qcustomplot.h>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/ui/ui_internal.h"

namespace plat::detail {

namespace {
// Splits a packed 0xRRGGBB value into its three channels, so 0x336699 becomes red 0x33, green
// 0x66, blue 0x99; bits above the low 24 are ignored.
QColor ToQColor(int rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Gives the editable line of a String control, whether the control is a combo box (its embedded
// edit) or a plain line edit. It gives null for every other kind, even one whose widget is a
// QLineEdit, so callers fall through to their per-kind branches.
QLineEdit* LineEditOf(const Control* c) {
    if (c->kind != Kind::String) return nullptr;
    if (auto* cb = qobject_cast<QComboBox*>(c->widget.data())) return cb->lineEdit();
    return qobject_cast<QLineEdit*>(c->widget.data());
}
}  // namespace

// Writes a number into a control without firing its change signals. Each widget type gets its own
// handling, and kinds that hold text get the number as text.
void SetNumeric(Control* c, double v) {
    switch (c->kind) {
        case Kind::Numeric: {
            // The blocker keeps the program's own write from reaching the control's handlers as if
            // the user had changed it.
            const QSignalBlocker block(c->widget.data());
            if (c->numType == NumType::Double) {
                // The stored exact value is the one GetNumeric reports, so it is clamped first.
                // For example, with limits 0 and 10, the value 12.345 is stored as 10, and with
                // fixed format and precision 2 it is shown as "10.00".
                c->exact = std::clamp(v, c->minValue, c->maxValue);
                auto* e = static_cast<QLineEdit*>(c->widget.data());
                e->setText(QString::number(c->exact, c->fixedFormat ? 'f' : 'g', c->precision));
                // Clears the edit's modified flag so this text is not taken for a user edit, and
                // moves the cursor to the start so a long number shows its leading digits.
                e->setModified(false);
                e->setCursorPosition(0);
            } else if (auto* s = qobject_cast<QSpinBox*>(c->widget.data())) {
                // Integer fields truncate toward zero, so -2.7 becomes -2; the spin box then
                // applies its own range.
                s->setValue(static_cast<int>(std::trunc(v)));
            }
            break;
        }
        case Kind::Ring: {
            auto* r = static_cast<QComboBox*>(c->widget.data());
            for (std::size_t i = 0; i < c->items.size(); ++i) {
                // Ring values are compared as ints, so 3.9 selects the item whose value is 3. The
                // first matching item wins.
                if (c->items[i].value == static_cast<int>(v)) {
                    const QSignalBlocker block(r);
                    r->setCurrentIndex(static_cast<int>(i));
                    return;
                }
            }
            // A value that no item has leaves the ring as it was.
            break;
        }
        case Kind::Button:
        case Kind::Tab:
        case Kind::Graph:
        case Kind::Decoration:
            break;
        default:
            // Kinds not listed here get the number as text with up to 15 significant digits, for
            // example 0.1 as "0.1" and 1e20 as "1e+20".
            SetText(c, QString::number(v, 'g', 15).toStdString());
            break;
    }
}

// Reads a control's number by kind. Double numerics return the stored exact value rather than
// reparsing their text. Spin boxes return their int. Rings return the value of the current item,
// or 0 when no item is current.
double GetNumeric(const Control* c) {
    if (c->kind == Kind::Numeric && c->numType == NumType::Double) return c->exact;
    if (auto* s = qobject_cast<QSpinBox*>(c->widget.data())) return s->value();
    if (c->kind == Kind::Ring) {
        int i = static_cast<QComboBox*>(c->widget.data())->currentIndex();
        return (i >= 0 && i < static_cast<int>(c->items.size())) ? c->items[static_cast<std::size_t>(i)].value
                                                                 : 0;
    }
    // Any other kind is read from its text with atof, so "12abc" gives 12 and empty text gives 0.
    return std::atof(GetText(c).c_str());
}

// Sets a control's text. Line edits and labels replace what they show, text boxes append, and
// buttons change their caption; kinds with no branch here are left unchanged.
void SetText(Control* c, const std::string& s) {
    const QString q = QString::fromStdString(s);
    if (QLineEdit* e = LineEditOf(c)) {
        e->setText(q);
    } else if (c->kind == Kind::TextMsg) {
        static_cast<QLabel*>(c->widget.data())->setText(q);
    } else if (c->kind == Kind::TextBox) {
        auto* t = static_cast<QPlainTextEdit*>(c->widget.data());
        // A text box keeps what it had: new text goes to the end.
        QTextCursor cur(t->document());
        cur.movePosition(QTextCursor::End);
        cur.insertText(q);
        // Moving the widget's own cursor to the end and scrolling to it keeps the newest text in
        // view.
        t->moveCursor(QTextCursor::End);
        t->ensureCursorVisible();
    } else if (c->kind == Kind::Button) {
        static_cast<QPushButton*>(c->widget.data())->setText(q);
    }
}

// The checks run in order: line edit first, then label, text box, ring and button. Any other kind
// gives an empty string.
std::string GetText(const Control* c) {
    if (QLineEdit* e = LineEditOf(c)) {
        // A password field reports its mask, never the secret it holds.
        if (c->password) return std::string(static_cast<std::size_t>(e->text().size()), c->passwordMask);
        return e->text().toStdString();
    }
    if (c->kind == Kind::TextMsg) return static_cast<QLabel*>(c->widget.data())->text().toStdString();
    if (c->kind == Kind::TextBox)
        return static_cast<QPlainTextEdit*>(c->widget.data())->toPlainText().toStdString();
    if (c->kind == Kind::Ring) {
        auto* r = static_cast<QComboBox*>(c->widget.data());
        return r->currentText().toStdString();
    }
    if (c->kind == Kind::Button) return static_cast<QPushButton*>(c->widget.data())->text().toStdString();
    return {};
}

// A colour below zero means the program never set one, so the widget keeps its default look.
void ApplyButtonColor(Control* c) {
    if (c->buttonColor < 0) return;
    const QColor col = ToQColor(c->buttonColor);
    // The caption is white on dark backgrounds (lightness below 110) and black otherwise, so it
    // stays readable on the chosen colour.
    const QColor text = col.lightness() < 110 ? Qt::white : Qt::black;
    c->widget->setStyleSheet(
        QString("QPushButton { background-color: %1; color: %2; border: 1px solid #7a8590; "
                "border-radius: 3px; padding: 2px; }")
            .arg(col.name(), text.name()));
}

// Visibility and dimming are stored on the control and applied here together, so changing one
// never loses the other. The separate label widget, when there is one, follows its control.
void ApplyVisibility(Control* c) {
    c->widget->setVisible(c->visible);
    c->widget->setEnabled(!c->dimmed);
    if (c->labelWidget) {
        c->labelWidget->setVisible(c->visible);
        c->labelWidget->setEnabled(!c->dimmed);
    }
}

// Rebuilds every curve from the control's stored plot records on each call, then rescales each
// axis by its mode. The stored records are what is kept; the widget's graphs are recreated each
// time from them.
void RefreshGraph(Control* c) {
    auto* g = static_cast<QCustomPlot*>(c->widget.data());
    g->clearGraphs();
    for (const auto& p : c->plots) {
        QCPGraph* gr = g->addGraph();
        gr->setData(QVector<double>(p.x.begin(), p.x.end()), QVector<double>(p.y.begin(), p.y.end()), true);
        QPen pen(ToQColor(p.color));
        // Line width depends on the plot style: fat lines are 2.5 wide, connected points 1.5, and
        // all others 1.0. Any line style other than solid is drawn dashed.
        pen.setWidthF(p.plotStyle == VAL_FAT_LINE ? 2.5 : p.plotStyle == VAL_CONNECTED_POINTS ? 1.5 : 1.0);
        if (p.lineStyle != VAL_SOLID) pen.setStyle(Qt::DashLine);
        gr->setPen(pen);
        if (p.pointStyle != VAL_NO_POINT) gr->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 3));
    }
    QCPAxis* axes[2] = {g->xAxis, g->yAxis};
    for (int a = 0; a < 2; ++a) {
        // Autoscale takes the union of the key or value ranges of every graph. Graphs that report
        // no valid range are skipped.
        if (c->axisMode[a] == VAL_AUTOSCALE && !c->plots.empty()) {
            bool found = false;
            QCPRange range;
            for (int i = 0; i < g->graphCount(); ++i) {
                bool ok = false;
                QCPRange r = a == 0 ? g->graph(i)->getKeyRange(ok) : g->graph(i)->getValueRange(ok);
                if (ok) {
                    range =
                        found ? QCPRange(std::min(range.lower, r.lower), std::max(range.upper, r.upper)) : r;
                    found = true;
                }
            }
            if (found) {
                // A zero-width range, such as a single point at 3, is widened to 2..4 before
                // padding.
                if (range.size() == 0) range = QCPRange(range.lower - 1, range.upper + 1);
                // Five percent of the span is added on each side. Data from 2 to 12 has span 10
                // and pad 0.5, giving an axis from 1.5 to 12.5.
                const double pad = range.size() * 0.05;
                axes[a]->setRange(range.lower - pad, range.upper + pad);
            }
        } else if (c->axisMode[a] == VAL_MANUAL) {
            axes[a]->setRange(c->axisMin[a], c->axisMax[a]);
        }
    }
    // A queued replot lets several changes made in one pass be drawn once.
    g->replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace plat::detail

namespace plat {
using namespace detail;

namespace {
// Looks up a control and reports through err why it could not. A missing panel gives
// UIE_INVALID_PANEL, a missing control on an existing panel gives UIE_INVALID_CONTROL, and success
// sets err to 0.
Control* Ctrl(int panel, int control, int& err) {
    if (!PanelExists(panel)) {
        err = UIE_INVALID_PANEL;
        return nullptr;
    }
    Control* c = FindControl(panel, control);
    err = c ? 0 : UIE_INVALID_CONTROL;
    return c;
}
// The macro declares err_ and the named pointer in the caller's scope, so it can appear only once
// per function, and it returns the error code on failure.
#define CTRL_OR_RETURN(c, panel, control)        \
    int err_ = 0;                                \
    Control* c = Ctrl((panel), (control), err_); \
    if (!c) return err_

// Tabs, graphs, decorations and tables hold no single value, so the value getters and setters
// reject them.
bool IsValueKind(const Control* c) {
    return c->kind != Kind::Tab && c->kind != Kind::Graph && c->kind != Kind::Decoration &&
           c->kind != Kind::Table;
}
bool IsTextKind(const Control* c) {
    return c->kind == Kind::String || c->kind == Kind::TextMsg || c->kind == Kind::TextBox;
}
}  // namespace

// Text kinds get the number formatted with 15 significant digits; a text box appends it rather
// than replacing its text. Other value kinds go through SetNumeric, where a button ignores the
// number but the call still returns 0.
int SetCtrlVal(int panel, int control, double value) {
    CTRL_OR_RETURN(c, panel, control);
    if (!IsValueKind(c)) return UIE_WRONG_KIND;
    if (IsTextKind(c)) {
        SetText(c, QString::number(value, 'g', 15).toStdString());
    } else {
        SetNumeric(c, value);
    }
    return 0;
}
int SetCtrlVal(int panel, int control, int value) {
    return SetCtrlVal(panel, control, static_cast<double>(value));
}
int SetCtrlVal(int panel, int control, unsigned value) {
    return SetCtrlVal(panel, control, static_cast<double>(value));
}
// Only text kinds and buttons accept a string. Rings and numerics return UIE_WRONG_KIND rather
// than parsing it.
int SetCtrlVal(int panel, int control, const std::string& value) {
    CTRL_OR_RETURN(c, panel, control);
    if (!IsTextKind(c) && c->kind != Kind::Button) return UIE_WRONG_KIND;
    SetText(c, value);
    return 0;
}
int SetCtrlVal(int panel, int control, const char* value) {
    // A null pointer is taken as empty text.
    return SetCtrlVal(panel, control, std::string(value ? value : ""));
}

int GetCtrlVal(int panel, int control, double& value) {
    CTRL_OR_RETURN(c, panel, control);
    if (!IsValueKind(c)) return UIE_WRONG_KIND;
    value = GetNumeric(c);
    return 0;
}
int GetCtrlVal(int panel, int control, int& value) {
    double d = 0;
    int r = GetCtrlVal(panel, control, d);
    // Truncation is toward zero, so -3.9 gives -3.
    if (r == 0) value = static_cast<int>(std::trunc(d));
    return r;
}
int GetCtrlVal(int panel, int control, unsigned short& value) {
    double d = 0;
    int r = GetCtrlVal(panel, control, d);
    // The value passes through long long and then narrows to unsigned short, which wraps modulo
    // 65536, so 70000 gives 4464.
    if (r == 0) value = static_cast<unsigned short>(static_cast<long long>(std::trunc(d)));
    return r;
}
int GetCtrlVal(int panel, int control, short& value) {
    double d = 0;
    int r = GetCtrlVal(panel, control, d);
    if (r == 0) value = static_cast<short>(static_cast<long long>(std::trunc(d)));
    return r;
}
int GetCtrlVal(int panel, int control, std::string& value) {
    CTRL_OR_RETURN(c, panel, control);
    if (!IsValueKind(c)) return UIE_WRONG_KIND;
    value = GetText(c);
    return 0;
}
// Copies at most capacity - 1 bytes and always terminates the copy. With capacity 4, "hello"
// becomes "hel". With capacity 0 nothing is written, and the lookup's result is still returned.
int GetCtrlVal(int panel, int control, char* buffer, std::size_t capacity) {
    std::string s;
    int r = GetCtrlVal(panel, control, s);
    if (r != 0 || capacity == 0) return r;
    const std::size_t n = std::min(s.size(), capacity - 1);
    std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
    return 0;
}

// Only a text box is replaced whole here, whereas SetText appends to it. Other text kinds go
// through SetText, which already replaces their text.
int ResetTextBox(int panel, int control, const std::string& text) {
    CTRL_OR_RETURN(c, panel, control);
    if (c->kind == Kind::TextBox) {
        static_cast<QPlainTextEdit*>(c->widget.data())->setPlainText(QString::fromStdString(text));
        return 0;
    }
    if (!IsTextKind(c)) return UIE_WRONG_KIND;
    SetText(c, text);
    return 0;
}

// Attributes not handled here go to the double overload, so an int ATTR_MIN_VALUE or
// ATTR_MAX_VALUE still reaches a numeric control.
int SetCtrlAttribute(int panel, int control, int attribute, int value) {
    CTRL_OR_RETURN(c, panel, control);
    switch (attribute) {
        case ATTR_DIMMED:
            c->dimmed = value != 0;
            ApplyVisibility(c);
            return 0;
        case ATTR_VISIBLE:
            c->visible = value != 0;
            ApplyVisibility(c);
            return 0;
        case ATTR_CMD_BUTTON_COLOR:
            if (c->kind != Kind::Button) return UIE_WRONG_KIND;
            // Only the low 24 bits are kept as 0xRRGGBB.
            c->buttonColor = value & 0xFFFFFF;
            ApplyButtonColor(c);
            return 0;
        case ATTR_TEXT_COLOR: {
            c->textColor = value & 0xFFFFFF;
            QPalette pal = c->widget->palette();
            // WindowText colours labels and Text colours edit fields, so both are set and either
            // widget type takes the colour.
            pal.setColor(QPalette::WindowText,
                         QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF));
            pal.setColor(QPalette::Text, QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF));
            c->widget->setPalette(pal);
            return 0;
        }
        case ATTR_MAX_ENTRY_LENGTH:
            if (QLineEdit* e = c->kind == Kind::String ? c->widget->findChild<QLineEdit*>() : nullptr)
                e->setMaxLength(value);
            if (auto* e = qobject_cast<QLineEdit*>(c->widget.data())) e->setMaxLength(value);
            // The length is stored whatever the widget, so GetCtrlAttribute returns it even when
            // no line edit took it.
            c->maxLength = value;
            return 0;
        case ATTR_POINTS_PER_SCREEN:
            // This attribute is accepted and has no effect.
            return 0;
        default:
            return SetCtrlAttribute(panel, control, attribute, static_cast<double>(value));
    }
}

// Only numerics accept this overload, and only for the min and max attributes; everything else
// returns UIE_WRONG_KIND.
int SetCtrlAttribute(int panel, int control, int attribute, double value) {
    CTRL_OR_RETURN(c, panel, control);
    if (c->kind != Kind::Numeric) return UIE_WRONG_KIND;
    if (attribute == ATTR_MIN_VALUE)
        c->minValue = value;
    else if (attribute == ATTR_MAX_VALUE)
        c->maxValue = value;
    else
        return UIE_WRONG_KIND;
    // Writing the current exact value back re-clamps it to the new limits. For example, with 8
    // shown and the max set to 5, the field then shows 5.
    if (c->numType == NumType::Double) SetNumeric(c, c->exact);
    if (auto* s = qobject_cast<QSpinBox*>(c->widget.data()))
        s->setRange(static_cast<int>(c->minValue), static_cast<int>(c->maxValue));
    return 0;
}

int SetCtrlAttribute(int panel, int control, int attribute, const std::string& value) {
    CTRL_OR_RETURN(c, panel, control);
    // Only the label attribute is accepted. Buttons show the label as their caption, and any
    // separate label widget shows it too.
    if (attribute != ATTR_LABEL_TEXT) return UIE_WRONG_KIND;
    c->label = value;
    if (c->kind == Kind::Button)
        static_cast<QPushButton*>(c->widget.data())->setText(QString::fromStdString(value));
    if (c->labelWidget) c->labelWidget->setText(QString::fromStdString(value));
    return 0;
}

int GetCtrlAttribute(int panel, int control, int attribute, int& value) {
    CTRL_OR_RETURN(c, panel, control);
    switch (attribute) {
        case ATTR_DIMMED:
            value = c->dimmed;
            return 0;
        case ATTR_VISIBLE:
            value = c->visible;
            return 0;
        case ATTR_CMD_BUTTON_COLOR:
            // An unset colour (-1) is reported as the default grey 0xE0E0E0.
            value = c->buttonColor < 0 ? 0xE0E0E0 : c->buttonColor;
            return 0;
        case ATTR_TEXT_COLOR:
            value = c->textColor;
            return 0;
        case ATTR_MAX_ENTRY_LENGTH:
            value = c->maxLength;
            return 0;
        default:
            return UIE_WRONG_KIND;
    }
}

int GetCtrlAttribute(int panel, int control, int attribute, double& value) {
    CTRL_OR_RETURN(c, panel, control);
    if (attribute == ATTR_MIN_VALUE)
        value = c->minValue;
    else if (attribute == ATTR_MAX_VALUE)
        value = c->maxValue;
    else
        return UIE_WRONG_KIND;
    return 0;
}

int GetCtrlAttribute(int panel, int control, int attribute, std::string& value) {
    CTRL_OR_RETURN(c, panel, control);
    if (attribute != ATTR_LABEL_TEXT) return UIE_WRONG_KIND;
    value = c->label;
    return 0;
}

// ---- rings and lists ----
namespace {
// Gives the combo box that holds a ring's items, or a String control's history list when its combo
// flag is set. It gives null for every other control, and each list function then returns
// UIE_WRONG_KIND.
QComboBox* ListWidget(Control* c) {
    if (c->kind == Kind::Ring || (c->kind == Kind::String && c->combo))
        return qobject_cast<QComboBox*>(c->widget.data());
    return nullptr;
}
}  // namespace

// The count comes from c->items. Every list function below edits it and the combo entries at the
// same index, keeping the two in step.
int GetNumListItems(int panel, int control, int* count) {
    CTRL_OR_RETURN(c, panel, control);
    if (!ListWidget(c)) return UIE_WRONG_KIND;
    *count = static_cast<int>(c->items.size());
    return 0;
}

int InsertListItem(int panel, int control, int index, const std::string& label, int value) {
    CTRL_OR_RETURN(c, panel, control);
    QComboBox* w = ListWidget(c);
    if (!w) return UIE_WRONG_KIND;
    const int n = static_cast<int>(c->items.size());
    // An index outside 0..n appends, and the return value is the index actually used, so inserting
    // at 9 into 3 items returns 3.
    if (index < 0 || index > n) index = n;  // -1 appends
    const QSignalBlocker block(w);
    // Inserting into a combo box can change its current item and with it the edit text, so a
    // String control's typed text is saved here and put back afterwards.
    const QString keep = c->kind == Kind::String ? w->lineEdit()->text() : QString();
    c->items.insert(c->items.begin() + index, RingItem{label, value});
    w->insertItem(index, QString::fromStdString(label), value);
    if (c->kind == Kind::String) w->lineEdit()->setText(keep);
    return index;
}

int DeleteListItem(int panel, int control, int index, int count) {
    CTRL_OR_RETURN(c, panel, control);
    QComboBox* w = ListWidget(c);
    if (!w) return UIE_WRONG_KIND;
    const int n = static_cast<int>(c->items.size());
    // An index equal to the item count is accepted only with count 0 or below, returning 0 with
    // nothing removed; any other index outside the list gives UIE_INDEX.
    if (index < 0 || index >= n) return index == n && count <= 0 ? 0 : UIE_INDEX;
    // A negative count, or one running past the end, deletes to the end. With 5 items, index 3 and
    // count -1 remove 2.
    if (count < 0 || index + count > n) count = n - index;
    const QSignalBlocker block(w);
    const QString keep = c->kind == Kind::String ? w->lineEdit()->text() : QString();
    c->items.erase(c->items.begin() + index, c->items.begin() + index + count);
    for (int i = 0; i < count; ++i)
        w->removeItem(index);
    if (c->kind == Kind::String) w->lineEdit()->setText(keep);
    return 0;
}

int ReplaceListItem(int panel, int control, int index, const std::string& label, int value) {
    CTRL_OR_RETURN(c, panel, control);
    QComboBox* w = ListWidget(c);
    if (!w) return UIE_WRONG_KIND;
    if (index < 0 || index >= static_cast<int>(c->items.size())) return UIE_INDEX;
    // The combo entry's label and data are updated to match the stored item.
    c->items[static_cast<std::size_t>(index)] = RingItem{label, value};
    w->setItemText(index, QString::fromStdString(label));
    w->setItemData(index, value);
    return 0;
}

int GetLabelFromIndex(int panel, int control, int index, std::string& label) {
    CTRL_OR_RETURN(c, panel, control);
    if (!ListWidget(c)) return UIE_WRONG_KIND;
    if (index < 0 || index >= static_cast<int>(c->items.size())) return UIE_INDEX;
    label = c->items[static_cast<std::size_t>(index)].label;
    return 0;
}

int GetValueFromIndex(int panel, int control, int index, int* value) {
    CTRL_OR_RETURN(c, panel, control);
    if (!ListWidget(c)) return UIE_WRONG_KIND;
    if (index < 0 || index >= static_cast<int>(c->items.size())) return UIE_INDEX;
    *value = c->items[static_cast<std::size_t>(index)].value;
    return 0;
}

int GetCtrlIndex(int panel, int control, int* index) {
    CTRL_OR_RETURN(c, panel, control);
    QComboBox* w = ListWidget(c);
    if (!w) return UIE_WRONG_KIND;
    *index = w->currentIndex();
    return 0;
}

int SetCtrlIndex(int panel, int control, int index) {
    CTRL_OR_RETURN(c, panel, control);
    QComboBox* w = ListWidget(c);
    if (!w) return UIE_WRONG_KIND;
    if (index < 0 || index >= static_cast<int>(c->items.size())) return UIE_INDEX;
    // The blocker keeps this programmatic selection from firing the control's change handling.
    const QSignalBlocker block(w);
    w->setCurrentIndex(index);
    return 0;
}

// ---- graphs ----
int PlotXY(int panel, int control, const std::vector<double>& x, const std::vector<double>& y, int plotStyle,
           int pointStyle, int lineStyle, int, int color) {
    CTRL_OR_RETURN(c, panel, control);
    if (c->kind != Kind::Graph) return UIE_WRONG_KIND;
    PlotRecord rec;
    // Handles come from a per-control counter that is never decremented, so a deleted plot's
    // handle is not given to a later plot on the same graph.
    rec.handle = c->nextPlot++;
    // Only as many points as the shorter array holds are kept, so 5 x values and 3 y values plot 3
    // points.
    const std::size_t n = std::min(x.size(), y.size());
    rec.x.assign(x.begin(), x.begin() + static_cast<long>(n));
    rec.y.assign(y.begin(), y.begin() + static_cast<long>(n));
    rec.plotStyle = plotStyle;
    rec.pointStyle = pointStyle;
    rec.lineStyle = lineStyle;
    rec.color = color;
    c->plots.push_back(std::move(rec));
    RefreshGraph(c);
    // Returns the new plot's handle, which DeleteGraphPlot takes to remove it.
    return c->plots.back().handle;
}

int DeleteGraphPlot(int panel, int control, int plotHandle, int) {
    CTRL_OR_RETURN(c, panel, control);
    if (c->kind != Kind::Graph) return UIE_WRONG_KIND;
    // -1 removes every plot. Any other handle removes the matching plots, and an unknown handle
    // removes nothing but still returns 0.
    if (plotHandle == -1) {
        c->plots.clear();
    } else {
        std::erase_if(c->plots, [plotHandle](const PlotRecord& p) { return p.handle == plotHandle; });
    }
    RefreshGraph(c);
    return 0;
}

int SetAxisScalingMode(int panel, int control, int axis, int mode, double min, double max) {
    CTRL_OR_RETURN(c, panel, control);
    if (c->kind != Kind::Graph) return UIE_WRONG_KIND;
    if (axis != VAL_XAXIS && axis != VAL_LEFT_YAXIS) return UIE_INDEX;
    // The limits are stored only in manual mode; switching to autoscale leaves the last manual
    // limits in place.
    c->axisMode[axis] = mode;
    if (mode == VAL_MANUAL) {
        c->axisMin[axis] = min;
        c->axisMax[axis] = max;
    }
    RefreshGraph(c);
    return 0;
}

int GetAxisScalingMode(int panel, int control, int axis, int* mode, double* min, double* max) {
    CTRL_OR_RETURN(c, panel, control);
    if (c->kind != Kind::Graph) return UIE_WRONG_KIND;
    if (axis != VAL_XAXIS && axis != VAL_LEFT_YAXIS) return UIE_INDEX;
    if (mode) *mode = c->axisMode[axis];
    auto* g = static_cast<QCustomPlot*>(c->widget.data());
    const QCPRange r = axis == VAL_XAXIS ? g->xAxis->range() : g->yAxis->range();
    // In manual mode the stored limits are returned; otherwise the axis range last set by
    // RefreshGraph is returned. A null out-pointer is skipped.
    if (min) *min = c->axisMode[axis] == VAL_MANUAL ? c->axisMin[axis] : r.lower;
    if (max) *max = c->axisMode[axis] == VAL_MANUAL ? c->axisMax[axis] : r.upper;
    return 0;
}

std::vector<PlotRecord> GetGraphPlots(int panel, int control) {
    // No panel check is made: a missing control or a non-graph gives an empty list, and the caller
    // gets its own copy of the records.
    Control* c = FindControl(panel, control);
    if (!c || c->kind != Kind::Graph) return {};
    return c->plots;
}

// ---- tables ----
namespace {
QTableWidget* TableOf(Control* c) {
    return c->kind == Kind::Table ? qobject_cast<QTableWidget*>(c->widget.data()) : nullptr;
}

// Integer column types truncate toward zero and then clamp to their range, so 40000.7 in a Short
// column gives 32767 and -5 in a UShort column gives 0; doubles pass through unchanged.
double Coerce(NumType t, double v) {
    switch (t) {
        case NumType::UShort:
            return std::clamp(std::trunc(v), 0.0, 65535.0);
        case NumType::Short:
            return std::clamp(std::trunc(v), -32768.0, 32767.0);
        case NumType::Int:
            return std::clamp(std::trunc(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
        case NumType::Double:
            return v;
    }
    return v;
}

// A cell is given as x = column and y = row, both counted from 1. The column record is read at x -
// 1 only after TableItem has accepted the cell.
#define CELL_OR_RETURN(item, col, c, panel, control, cell)     \
    CTRL_OR_RETURN(c, panel, control);                         \
    if (c->kind != Kind::Table) return UIE_WRONG_KIND;         \
    QTableWidgetItem* item = TableItem(c, (cell).x, (cell).y); \
    if (!item) return UIE_INDEX;                               \
    const TableColumn& col = c->columns[static_cast<std::size_t>((cell).x - 1)]

void PutCell(Control* c, QTableWidgetItem* item, const TableColumn& col, double v) {
    const QSignalBlocker block(TableOf(c));  // the program's own writes are no user edits
    // Text columns store the number as text with 15 significant digits, double columns store it as
    // is, and integer columns store the coerced int, so 3.9 in an Int column is stored as 3.
    if (col.text)
        item->setData(Qt::EditRole, QString::number(v, 'g', 15));
    else if (col.type == NumType::Double)
        item->setData(Qt::EditRole, v);
    else
        item->setData(Qt::EditRole, static_cast<int>(Coerce(col.type, v)));
}
}  // namespace
}  // namespace plat

namespace plat::detail {
// Converts the 1-based column and row to the table's 0-based indexes. It returns null for a
// non-table control or for any position outside 1..count.
QTableWidgetItem* TableItem(Control* c, int column, int row) {
    auto* t = c && c->kind == Kind::Table ? qobject_cast<QTableWidget*>(c->widget.data()) : nullptr;
    if (!t || column < 1 || row < 1 || column > t->columnCount() || row > t->rowCount()) return nullptr;
    return t->item(row - 1, column - 1);
}
}  // namespace plat::detail

namespace plat {

int SetTableCellVal(int panel, int control, Point cell, double value) {
    CELL_OR_RETURN(item, col, c, panel, control, cell);
    PutCell(c, item, col, value);
    return 0;
}
int SetTableCellVal(int panel, int control, Point cell, int value) {
    return SetTableCellVal(panel, control, cell, static_cast<double>(value));
}
int SetTableCellVal(int panel, int control, Point cell, const std::string& value) {
    CELL_OR_RETURN(item, col, c, panel, control, cell);
    // Strings are accepted only by text columns; numeric columns return UIE_WRONG_KIND.
    if (!col.text) return UIE_WRONG_KIND;
    const QSignalBlocker block(TableOf(c));
    item->setData(Qt::EditRole, QString::fromStdString(value));
    return 0;
}

int GetTableCellVal(int panel, int control, Point cell, double& value) {
    CELL_OR_RETURN(item, col, c, panel, control, cell);
    bool ok = false;
    const double v = item->data(Qt::EditRole).toDouble(&ok);
    // Text that does not parse as a number reads as 0.0, and numbers from numeric columns pass
    // through Coerce.
    value = ok ? (col.text ? v : Coerce(col.type, v)) : 0.0;
    return 0;
}
int GetTableCellVal(int panel, int control, Point cell, int& value) {
    double d = 0;
    const int r = GetTableCellVal(panel, control, cell, d);
    if (r == 0)
        value = static_cast<int>(
            std::clamp(std::trunc(d), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
    return r;
}
int GetTableCellVal(int panel, int control, Point cell, std::string& value) {
    CELL_OR_RETURN(item, col, c, panel, control, cell);
    (void)col;
    value = item->data(Qt::EditRole).toString().toStdString();
    return 0;
}

int GetNumTableRows(int panel, int control, int* rows) {
    CTRL_OR_RETURN(c, panel, control);
    QTableWidget* t = TableOf(c);
    if (!t) return UIE_WRONG_KIND;
    *rows = t->rowCount();
    return 0;
}
int GetNumTableColumns(int panel, int control, int* columns) {
    CTRL_OR_RETURN(c, panel, control);
    QTableWidget* t = TableOf(c);
    if (!t) return UIE_WRONG_KIND;
    *columns = t->columnCount();
    return 0;
}

int SetTableColumnAttribute(int panel, int control, int column, int attribute, int value) {
    CTRL_OR_RETURN(c, panel, control);
    QTableWidget* t = TableOf(c);
    if (!t) return UIE_WRONG_KIND;
    if (column < 1 || column > t->columnCount()) return UIE_INDEX;
    TableColumn& col = c->columns[static_cast<std::size_t>(column - 1)];
    if (attribute != ATTR_CELL_MODE_EDITABLE) return UIE_WRONG_KIND;
    col.editable = value != 0;
    const QSignalBlocker block(t);
    for (int r = 0; r < t->rowCount(); ++r) {
        QTableWidgetItem* item = t->item(r, column - 1);
        Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // A cell is editable only when its column and its row are both editable and the control is
        // not an indicator. The flags are recomputed for every row in the column.
        if (col.editable && c->rowEditable[static_cast<std::size_t>(r)] && !c->indicator)
            fl |= Qt::ItemIsEditable;
        item->setFlags(fl);
    }
    return 0;
}
int SetTableColumnAttribute(int panel, int control, int column, int attribute, const std::string& value) {
    CTRL_OR_RETURN(c, panel, control);
    QTableWidget* t = TableOf(c);
    if (!t) return UIE_WRONG_KIND;
    if (column < 1 || column > t->columnCount()) return UIE_INDEX;
    if (attribute != ATTR_LABEL_TEXT) return UIE_WRONG_KIND;
    c->columns[static_cast<std::size_t>(column - 1)].label = value;
    // The table takes ownership of the new header item and replaces any earlier one.
    t->setHorizontalHeaderItem(column - 1, new QTableWidgetItem(QString::fromStdString(value)));
    return 0;
}
int GetTableColumnAttribute(int panel, int control, int column, int attribute, int& value) {
    CTRL_OR_RETURN(c, panel, control);
    QTableWidget* t = TableOf(c);
    if (!t) return UIE_WRONG_KIND;
    if (column < 1 || column > t->columnCount()) return UIE_INDEX;
    if (attribute != ATTR_CELL_MODE_EDITABLE) return UIE_WRONG_KIND;
    value = c->columns[static_cast<std::size_t>(column - 1)].editable ? 1 : 0;
    return 0;
}
int GetTableColumnAttribute(int panel, int control, int column, int attribute, std::string& value) {
    CTRL_OR_RETURN(c, panel, control);
    QTableWidget* t = TableOf(c);
    if (!t) return UIE_WRONG_KIND;
    if (column < 1 || column > t->columnCount()) return UIE_INDEX;
    if (attribute != ATTR_LABEL_TEXT) return UIE_WRONG_KIND;
    value = c->columns[static_cast<std::size_t>(column - 1)].label;
    return 0;
}

int SetTableCellAttribute(int panel, int control, Point cell, int attribute, int value) {
    CELL_OR_RETURN(item, col, c, panel, control, cell);
    (void)col;
    if (attribute != ATTR_TEXT_BGCOLOR) return UIE_WRONG_KIND;
    const QSignalBlocker block(TableOf(c));
    item->setBackground(QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF));
    // The int colour is kept in the item's user data, so GetTableCellAttribute can return it
    // exactly.
    item->setData(Qt::UserRole, value & 0xFFFFFF);
    return 0;
}
int GetTableCellAttribute(int panel, int control, Point cell, int attribute, int& value) {
    CELL_OR_RETURN(item, col, c, panel, control, cell);
    (void)col;
    if (attribute != ATTR_TEXT_BGCOLOR) return UIE_WRONG_KIND;
    const QVariant v = item->data(Qt::UserRole);
    // A cell never given a colour reports white, 0xFFFFFF.
    value = v.isValid() ? v.toInt() : 0xFFFFFF;
    return 0;
}

}  // namespace plat
