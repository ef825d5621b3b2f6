#include "platform/ui/controls/string.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>
#include <QWheelEvent>
#include <algorithm>

#include "platform/util/numtext.h"

namespace plat::detail {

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

StringControl* Find(int panel, int control) {
    return dynamic_cast<StringControl*>(FindControl(panel, control));
}

// The combo box's widget. Its list opens on the entry the field shows, and going through the entries
// by key or wheel starts there: typing does not move the box's own current entry, so it is set from
// the field's text first. Opening the list leaves the field, so a typed text is committed first and
// the list opens with the entries that the commit leaves.
class HistoryBox : public QComboBox {
  public:
    HistoryBox(int panel, int control, QWidget* parent)
        : QComboBox(parent), panel_(panel), control_(control) {}

    void showPopup() override {
        CommitTypedEdits(nullptr);
        StringControl* c = Find(panel_, control_);
        if (!c || c->widget != this) return;  // the commit's callback took the box away
        c->ShowEntryInList();
        QComboBox::showPopup();
    }

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        const int k = e->key();
        if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown) ShowEntry();
        QComboBox::keyPressEvent(e);
    }
    void wheelEvent(QWheelEvent* e) override {
        ShowEntry();
        QComboBox::wheelEvent(e);
    }

  private:
    void ShowEntry() {
        if (StringControl* c = Find(panel_, control_); c && c->widget == this) c->ShowEntryInList();
    }
    int panel_, control_;
};

}  // namespace

bool StringControl::Read(DefReader& r) {
    r.Int("maxLength", maxLength_, 0, kMaxEntryLength);
    r.Bool("readonly", readonly_);
    r.String("value", initial_, kMaxEntryLength);
    if (r.ok() && static_cast<int>(QString::fromStdString(initial_).size()) > maxLength_)
        r.Fail("value is longer than maxLength " + std::to_string(maxLength_));
    return r.ok();
}

void StringControl::Create(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setMaxLength(maxLength_);
    e->setText(QString::fromStdString(initial_));
    committed_ = e->text().toStdString();
    widget = e;
    Wire();
}

QLineEdit* StringControl::Edit() const {
    if (!widget) return nullptr;
    if (auto* cb = qobject_cast<QComboBox*>(widget.data())) return cb->lineEdit();
    return qobject_cast<QLineEdit*>(widget.data());
}

void StringControl::Wire() {
    const int ph = Handle(), cid = id;
    QObject::connect(Edit(), &QLineEdit::textEdited, widget, [ph, cid](const QString&) {
        if (StringControl* c = Find(ph, cid)) c->OnTyped();
    });
    if (auto* box = qobject_cast<QComboBox*>(widget.data())) {
        // Typed text is committed as in every string field (Enter, the focus leaving). When editing
        // ends, also when a message box takes the focus, the box itself would take a typed text that
        // matches an entry for a choice of that entry and report it once more: only a choice made in
        // the list counts as one.
        QObject::disconnect(box->lineEdit(), &QLineEdit::editingFinished, box, nullptr);
        QObject::connect(box, &QComboBox::activated, box, [ph, cid](int index) {
            StringControl* c = Find(ph, cid);
            bool changed = false;
            if (c && c->PickItem(index, changed)) DeliverCommit(c, changed, true);
        });
    }
}

void StringControl::OnTyped() {
    if (indicator) return;
    typed_ = true;
    NoteTypedEdit(this);
}

bool StringControl::TakeTypedEdit() {
    if (!typed_) return false;
    typed_ = false;
    const std::string now = Edit()->text().toStdString();
    const bool changed = now != committed_;
    committed_ = now;
    return changed;
}

void StringControl::OnEnter() {
    DropTypedEdit(this);
    const bool changed = TakeTypedEdit();
    DeliverCommit(this, changed, true);
}

int StringControl::SetText(const std::string& s) {
    DropTypedEdit(this);
    typed_ = false;
    QLineEdit* e = Edit();
    const QSignalBlocker block(e);
    e->setText(QString::fromStdString(s));
    e->setCursorPosition(0);
    committed_ = e->text().toStdString();
    ShowEntryInList();
    return 0;
}

int StringControl::SetNumber(double v) {
    return SetText(QString::number(v, 'g', 15).toStdString());
}

int StringControl::GetText(std::string& s) const {
    const QString t = Edit()->text();
    // A password field reports its mask, never the secret it holds.
    s = password_ ? std::string(static_cast<std::size_t>(t.size()), mask_) : t.toStdString();
    return 0;
}

int StringControl::GetNumber(double& v) const {
    if (password_) return UIE_WRONG_KIND;
    v = RealOf(Edit()->text().toStdString());  // a decimal point in any locale
    return 0;
}

std::string StringControl::ShownText() const {
    std::string s;
    GetText(s);
    return s;
}

bool StringControl::UserEnterText(const std::string& s, bool& changed) {
    if (indicator || readonly_) return false;
    DropTypedEdit(this);
    typed_ = false;
    QLineEdit* e = Edit();
    {
        const QSignalBlocker block(e);
        e->setText(QString::fromStdString(s));  // a user cannot type past the maximum length
    }
    const std::string now = e->text().toStdString();
    changed = now != committed_;
    committed_ = now;
    return true;
}

bool StringControl::UserType(const std::string& s) {
    if (indicator || readonly_) return false;
    {
        const QSignalBlocker block(Edit());
        Edit()->setText(QString::fromStdString(s));
    }
    OnTyped();
    return true;
}

void StringControl::ApplyMode() {
    QLineEdit* e = Edit();
    if (!e) return;
    if (indicator && typed_) {
        DropTypedEdit(this);
        TakeTypedEdit();
    }
    e->setReadOnly(indicator || readonly_);
    // An indicator is no stop of the Tab key, but a click puts the keyboard into it, so that its
    // text can be selected and copied.
    widget->setFocusPolicy(indicator ? Qt::ClickFocus : Qt::StrongFocus);
}

void StringControl::ApplyLook() {
    Control::ApplyLook();
    if (combo_ && comboFrameColor_ >= 0)
        widget->setStyleSheet(
            QString("QComboBox { border: 1px solid %1; border-radius: 2px; padding: 1px 4px; "
                    "background: white; }")
                .arg(CssColor(comboFrameColor_)));
}

int StringControl::SetAttr(int attr, int v) {
    if (attr == ATTR_MAX_ENTRY_LENGTH) {
        if (v < 0 || v > kMaxEntryLength) return UIE_INDEX;
        SetMaxLength(v);
        return 0;
    }
    return Control::SetAttr(attr, v);
}

int StringControl::GetAttr(int attr, int& v) const {
    if (attr == ATTR_MAX_ENTRY_LENGTH) {
        v = maxLength_;
        return 0;
    }
    return Control::GetAttr(attr, v);
}

void StringControl::SetMaxLength(int n) {
    maxLength_ = n;
    const QSignalBlocker block(Edit());
    Edit()->setMaxLength(n);  // also cuts a longer text
    if (static_cast<int>(committed_.size()) > n) committed_ = Edit()->text().toStdString();
}

// ---- the combo-box instrument ----

void StringControl::MakeCombo() {
    if (combo_) return;
    DropTypedEdit(this);
    typed_ = false;
    auto* old = qobject_cast<QLineEdit*>(widget.data());
    auto* box = new HistoryBox(Handle(), id, old->parentWidget());
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(geometry);
    box->setObjectName(old->objectName());
    box->lineEdit()->setMaxLength(old->maxLength());
    box->lineEdit()->setText(old->text());
    old->hide();
    old->deleteLater();
    widget = box;
    combo_ = true;
    items_.clear();
    Wire();
    InstallFilter(box);  // right clicks keep giving the help text
    ApplyLook();
    ApplyMode();
    ApplyVisibility();
    ArrangeTabOrder(panel);  // the new widget takes the field's place in the focus chain
}

void StringControl::MakeLine() {
    if (!combo_) return;
    DropTypedEdit(this);
    typed_ = false;
    auto* box = static_cast<QComboBox*>(widget.data());
    auto* e = new QLineEdit(box->parentWidget());
    e->setGeometry(geometry);
    e->setObjectName(box->objectName());
    e->setMaxLength(box->lineEdit()->maxLength());
    e->setText(box->lineEdit()->text());
    box->hide();
    box->deleteLater();
    widget = e;
    combo_ = false;
    items_.clear();
    comboFrameColor_ = -1;
    Wire();
    InstallFilter(e);
    ApplyLook();
    ApplyMode();
    ApplyVisibility();
    ArrangeTabOrder(panel);
}

void StringControl::SetComboFrameColor(int color) {
    comboFrameColor_ = color;
    ApplyLook();
}

bool StringControl::PickItem(int index, bool& changed) {
    if (!combo_ || indicator || index < 0 || index >= ItemCount()) return false;
    auto* box = static_cast<QComboBox*>(widget.data());
    DropTypedEdit(this);
    typed_ = false;
    {
        const QSignalBlocker block(box);
        box->setCurrentIndex(index);
        box->lineEdit()->setText(QString::fromStdString(items_[static_cast<std::size_t>(index)]));
    }
    const std::string now = box->lineEdit()->text().toStdString();
    changed = now != committed_;
    committed_ = now;
    return true;
}

void StringControl::ShowEntryInList() {
    auto* box = combo_ ? qobject_cast<QComboBox*>(widget.data()) : nullptr;
    if (!box) return;
    QLineEdit* e = box->lineEdit();
    const QSignalBlocker blockBox(box);
    const QSignalBlocker blockEdit(e);
    const int index = CurrentIndex();
    if (box->currentIndex() == index) return;
    const QString text = e->text();
    const int cursor = e->cursorPosition();
    const int selStart = e->selectionStart();
    const int selLength = e->selectionLength();
    box->setCurrentIndex(index);  // sets the text of the entry, or none
    e->setText(text);
    if (selStart >= 0 && selLength > 0) {
        // the selection as it was, the cursor at the same end of it
        if (cursor == selStart)
            e->setSelection(selStart + selLength, -selLength);
        else
            e->setSelection(selStart, selLength);
    } else {
        e->setCursorPosition(cursor);
    }
}

int StringControl::InsertItem(int index, const std::string& label, int) {
    auto* box = qobject_cast<QComboBox*>(widget.data());
    if (!combo_ || !box) return UIE_WRONG_KIND;
    const int n = ItemCount();
    if (index < 0 || index > n) index = n;  // -1 appends
    const QSignalBlocker block(box);
    const QString keep = box->lineEdit()->text();
    items_.insert(items_.begin() + index, label);
    box->insertItem(index, QString::fromStdString(label));
    box->lineEdit()->setText(keep);
    ShowEntryInList();
    return index;
}

int StringControl::DeleteItems(int index, int count) {
    auto* box = qobject_cast<QComboBox*>(widget.data());
    if (!combo_ || !box) return UIE_WRONG_KIND;
    const int n = ItemCount();
    if (index < 0 || index >= n) return UIE_INDEX;
    if (count < 0 || index + count > n) count = n - index;
    const QSignalBlocker block(box);
    const QString keep = box->lineEdit()->text();
    items_.erase(items_.begin() + index, items_.begin() + index + count);
    for (int i = 0; i < count; ++i)
        box->removeItem(index);
    box->lineEdit()->setText(keep);
    ShowEntryInList();
    return 0;
}

int StringControl::ReplaceItem(int index, const std::string& label, int) {
    auto* box = qobject_cast<QComboBox*>(widget.data());
    if (!combo_ || !box) return UIE_WRONG_KIND;
    if (index < 0 || index >= ItemCount()) return UIE_INDEX;
    const QSignalBlocker block(box);
    const QString keep = box->lineEdit()->text();
    items_[static_cast<std::size_t>(index)] = label;
    box->setItemText(index, QString::fromStdString(label));
    box->lineEdit()->setText(keep);
    ShowEntryInList();
    return 0;
}

std::string StringControl::ItemLabel(int index) const {
    return index >= 0 && index < ItemCount() ? items_[static_cast<std::size_t>(index)] : std::string();
}

int StringControl::ItemValue(int) const {
    return 0;
}

int StringControl::CurrentIndex() const {
    const std::string now = Edit()->text().toStdString();
    for (int i = 0; i < ItemCount(); ++i)
        if (items_[static_cast<std::size_t>(i)] == now) return i;
    return -1;
}

int StringControl::SetCurrentIndex(int index) {
    if (!combo_) return UIE_WRONG_KIND;
    if (index < 0 || index >= ItemCount()) return UIE_INDEX;
    return SetText(items_[static_cast<std::size_t>(index)]);
}

// ---- the password instrument ----

void StringControl::MakePassword() {
    QLineEdit* e = Edit();
    password_ = true;
    SetText("");
    e->setEchoMode(QLineEdit::Password);
    SetMask(mask_);
}

void StringControl::SetMask(char mask) {
    mask_ = mask;
    QLineEdit* e = Edit();
    auto* style = new MaskStyle(QChar::fromLatin1(mask));
    style->setParent(e);
    QStyle* old = e->style();
    e->setStyle(style);
    if (old && old->parent() == e) old->deleteLater();
    e->update();
}

std::string StringControl::Secret() const {
    return Edit()->text().toStdString();
}

void StringControl::SetSecret(const std::string& s) {
    SetText(s.substr(0, static_cast<std::size_t>(std::max(0, maxLength_))));
}

}  // namespace plat::detail
