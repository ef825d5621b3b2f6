/*
 * Backs a multi-line text box with a QPlainTextEdit and tracks the user's uncommitted typing
 * against committed_, the text as last committed or set. Typing calls OnTyped, which sets typed_
 * and registers the box with NoteTypedEdit. The event code later calls TakeTypedEdit, which clears
 * the mark, adopts the shown text as committed and reports whether it differed. Program writes set
 * programWrite_ so that the widget's textChanged signal is not taken as typing. Reset and
 * UserEnterText first drop any pending registration, so a replaced text is not later committed as
 * typing.
 */
#include "platform/ui/controls/textbox.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace plat::detail {

namespace {
// Callers here pass the widget that Create made, so the static cast holds only after Create has
// run.
QPlainTextEdit* Box(const QWidget* w) {
    return static_cast<QPlainTextEdit*>(const_cast<QWidget*>(w));
}
// For example, "a\nb\n" splits into "a", "b" and "", and the empty tail is dropped, giving 2
// lines; "a\nb" also gives 2, and empty text gives 0.
QStringList Lines(const QString& text) {
    // Each line ends with a line break; text after the last break is a line of its own when not empty.
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}
}  // namespace

bool TextBoxControl::Read(DefReader& r) {
    r.String("value", initial_);
    r.Bool("mono", mono_);
    return r.ok();
}

void TextBoxControl::Create(QWidget* parent) {
    auto* t = new QPlainTextEdit(parent);
    t->setTabChangesFocus(true);  // Tab goes on to the next control, as from every field
    t->setPlainText(QString::fromStdString(initial_));
    committed_ = initial_;
    widget = t;
    const int ph = Handle(), cid = id;
    // The lambda captures the panel handle and id, not this, and looks the control up on each
    // signal, so a signal that arrives after the control has left the registry does nothing.
    QObject::connect(t, &QPlainTextEdit::textChanged, t, [ph, cid]() {
        if (auto* c = dynamic_cast<TextBoxControl*>(FindControl(ph, cid))) c->OnTyped();
    });
}

void TextBoxControl::OnTyped() {
    // Program writes and read-only indicators never count as user typing.
    if (programWrite_ || indicator) return;
    typed_ = true;
    NoteTypedEdit(this);
}

bool TextBoxControl::TakeTypedEdit() {
    if (!typed_) return false;
    typed_ = false;
    const std::string now = Box(widget)->toPlainText().toStdString();
    const bool changed = now != committed_;
    // The shown text becomes the base even when unchanged, so a second call without new typing
    // returns false.
    committed_ = now;
    return changed;
}

int TextBoxControl::SetText(const std::string& s) {
    QPlainTextEdit* t = Box(widget);
    programWrite_ = true;
    // A text box keeps what it had: new text goes to the end.
    QTextCursor cur(t->document());
    cur.movePosition(QTextCursor::End);
    cur.insertText(QString::fromStdString(s));
    // After appending, the visible cursor moves to the end and the view scrolls there, so the
    // newest text shows.
    t->moveCursor(QTextCursor::End);
    t->ensureCursorVisible();
    programWrite_ = false;
    // While typing is pending, committed_ keeps its old base, so the later TakeTypedEdit still
    // reports the user's change, with the appended text included.
    if (!indicator && !typed_) committed_ = t->toPlainText().toStdString();
    return 0;
}

int TextBoxControl::SetNumber(double v) {
    // 15 significant digits, so 0.1 shows as "0.1" and 1e20 as "1e+20".
    return SetText(QString::number(v, 'g', 15).toStdString());
}

void TextBoxControl::Reset(const std::string& s) {
    DropTypedEdit(this);
    typed_ = false;
    programWrite_ = true;
    Box(widget)->setPlainText(QString::fromStdString(s));
    programWrite_ = false;
    // An indicator keeps no committed base because it cannot be edited.
    committed_ = indicator ? std::string() : s;
}

int TextBoxControl::GetText(std::string& s) const {
    s = Box(widget)->toPlainText().toStdString();
    return 0;
}

int TextBoxControl::LineCount() const {
    return static_cast<int>(Lines(Box(widget)->toPlainText()).size());
}

bool TextBoxControl::Line(int index, std::string& out) const {
    const QStringList lines = Lines(Box(widget)->toPlainText());
    if (index < 0 || index >= lines.size()) return false;
    out = lines.at(index).toStdString();
    return true;
}

bool TextBoxControl::InsertLine(int index, const std::string& text) {
    QStringList lines = Lines(Box(widget)->toPlainText());
    // An index out of range appends at the end.
    if (index < 0 || index > lines.size()) index = static_cast<int>(lines.size());
    if (index > lines.size()) return false;
    lines.insert(index, QString::fromStdString(text));
    // The text is rebuilt through Reset with a final break, so each line ends with a break and
    // pending typing is discarded; for example, inserting "x" at 1 into "a\nb\n" gives
    // "a\nx\nb\n".
    Reset((lines.join('\n') + '\n').toStdString());
    return true;
}

bool TextBoxControl::UserEnterText(const std::string& s, bool& changed) {
    if (indicator) return false;
    DropTypedEdit(this);
    typed_ = false;
    programWrite_ = true;
    Box(widget)->setPlainText(QString::fromStdString(s));
    programWrite_ = false;
    // The caller uses changed to decide whether value-changed events follow.
    changed = s != committed_;
    committed_ = s;
    return true;
}

bool TextBoxControl::UserType(const std::string& s) {
    if (indicator) return false;
    programWrite_ = true;
    Box(widget)->setPlainText(QString::fromStdString(s));
    programWrite_ = false;
    // The signal is muted during the write, and OnTyped then runs once, so the text stays pending
    // as real typing would.
    OnTyped();
    return true;
}

void TextBoxControl::ApplyMode() {
    // On becoming an indicator, a pending edit is unregistered and silently adopted, with no
    // events.
    if (indicator && typed_) {
        DropTypedEdit(this);
        TakeTypedEdit();
    }
    Box(widget)->setReadOnly(indicator);
    // An indicator is no stop of the Tab key, but a click puts the keyboard into it, so that its
    // text can be selected and copied.
    widget->setFocusPolicy(indicator ? Qt::ClickFocus : Qt::StrongFocus);
}

void TextBoxControl::ApplyLook() {
    Control::ApplyLook();
    if (mono_) {
        QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setPointSize(pointSize > 0 ? pointSize : 9);
        f.setBold(bold);
        widget->setFont(f);
    }
}

}  // namespace plat::detail
