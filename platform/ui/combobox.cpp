#include "platform/ui/combobox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/ui/ui_internal.h"

namespace plat {
using namespace detail;

namespace {
Control* ComboCtrl(int panel, int control, int& err) {
    Control* c = FindControl(panel, control);
    if (!c) {
        err = PanelExists(panel) ? UIE_INVALID_CONTROL : UIE_INVALID_PANEL;
        return nullptr;
    }
    if (c->kind != Kind::String || !c->combo) {
        err = UIE_WRONG_KIND;
        return nullptr;
    }
    err = 0;
    return c;
}
}  // namespace

int Combo_NewComboBox(int panel, int control) {
    Control* c = FindControl(panel, control);
    if (!c) return PanelExists(panel) ? UIE_INVALID_CONTROL : UIE_INVALID_PANEL;
    if (c->kind != Kind::String) return UIE_WRONG_KIND;
    if (c->combo) return 0;
    auto* old = qobject_cast<QLineEdit*>(c->widget.data());
    auto* box = new QComboBox(old->parentWidget());
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(c->geometry);
    box->setObjectName(old->objectName());
    box->lineEdit()->setMaxLength(old->maxLength());
    box->lineEdit()->setText(old->text());
    const int ph = panel, cid = control;
    QObject::connect(box->lineEdit(), &QLineEdit::returnPressed, box, [ph, cid]() {
        if (Control* cc = FindControl(ph, cid)) DeliverControlEvent(cc, EVENT_COMMIT);
    });
    QObject::connect(box, &QComboBox::activated, box, [ph, cid](int) {
        if (Control* cc = FindControl(ph, cid)) DeliverControlEvent(cc, EVENT_COMMIT);
    });
    InstallClickFilter(box, ph, cid);  // right clicks keep giving the help text
    old->hide();
    old->deleteLater();
    c->widget = box;
    c->combo = true;
    c->items.clear();
    ApplyVisibility(c);
    return 0;
}

int Combo_DiscardComboBox(int panel, int control) {
    int err;
    Control* c = ComboCtrl(panel, control, err);
    if (!c) return err;
    auto* box = static_cast<QComboBox*>(c->widget.data());
    auto* e = new QLineEdit(box->parentWidget());
    e->setGeometry(c->geometry);
    e->setMaxLength(box->lineEdit()->maxLength());
    e->setText(box->lineEdit()->text());
    box->hide();
    box->deleteLater();
    InstallClickFilter(e, panel, control);
    c->widget = e;
    c->combo = false;
    c->items.clear();
    ApplyVisibility(c);
    return 0;
}

int Combo_SetComboAttribute(int panel, int control, int attribute, int value) {
    int err;
    Control* c = ComboCtrl(panel, control, err);
    if (!c) return err;
    if (attribute == COMBO_ATTR_FRAME_COLOR) {
        c->comboFrameColor = value & 0xFFFFFF;
        c->widget->setStyleSheet(
            QString("QComboBox { border: 1px solid #%1; border-radius: 2px; padding: 1px 4px; "
                    "background: white; }")
                .arg(c->comboFrameColor, 6, 16, QChar('0')));
        return 0;
    }
    if (attribute == COMBO_ATTR_VISIBLE) {
        c->visible = value != 0;
        ApplyVisibility(c);
        return 0;
    }
    return UIE_WRONG_KIND;
}

int Combo_GetComboAttribute(int panel, int control, int attribute, int* value) {
    int err;
    Control* c = ComboCtrl(panel, control, err);
    if (!c) return err;
    if (attribute == COMBO_ATTR_FRAME_COLOR)
        *value = c->comboFrameColor;
    else if (attribute == COMBO_ATTR_VISIBLE)
        *value = c->visible;
    else
        return UIE_WRONG_KIND;
    return 0;
}

int Combo_InsertComboItem(int panel, int control, int index, const std::string& text) {
    int err;
    if (!ComboCtrl(panel, control, err)) return err;
    return InsertListItem(panel, control, index, text, 0);
}

int Combo_DeleteComboItem(int panel, int control, int index, int count) {
    int err;
    if (!ComboCtrl(panel, control, err)) return err;
    return DeleteListItem(panel, control, index, count);
}

int Combo_GetIndex(int panel, int control, const std::string& text, int* index) {
    int err;
    Control* c = ComboCtrl(panel, control, err);
    if (!c) return err;
    *index = -1;
    for (std::size_t i = 0; i < c->items.size(); ++i)
        if (c->items[i].label == text) {
            *index = static_cast<int>(i);
            break;
        }
    return 0;
}

int Combo_GetNumItems(int panel, int control, int* count) {
    int err;
    if (!ComboCtrl(panel, control, err)) return err;
    return GetNumListItems(panel, control, count);
}

int Combo_GetItemText(int panel, int control, int index, std::string& text) {
    int err;
    if (!ComboCtrl(panel, control, err)) return err;
    return GetLabelFromIndex(panel, control, index, text);
}

}  // namespace plat
