// A user's mouse and keys on the widgets of a panel offscreen, through QApplication as the window
// system delivers them: a click gives the focus to the widget clicked where its focus policy lets a
// click give it, keys go to the widget that has the focus.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>
#include <string>

namespace testsupport {

// A left click in the middle of the widget, received by the innermost widget there (the line edit of
// a spin box or combo box, the viewport of a text box), as a user's click is.
inline void ClickInTheMiddle(QWidget* w) {
    const QPoint middle = w->rect().center();
    QWidget* inner = w->childAt(middle);
    QWidget* target = inner ? inner : w;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(w, middle));
}

// A key pressed and let go in the widget that has the focus (the active window when none has it).
inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Ctrl+A, Ctrl+C where the focus is; the clipboard's text afterwards. The clipboard holds `before`
// until then, so text that was on it before is never taken for the copy.
inline std::string SelectAllAndCopy(const QString& before = QStringLiteral("(nothing copied)")) {
    QApplication::clipboard()->setText(before);
    PressKey(Qt::Key_A, Qt::ControlModifier);
    PressKey(Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text().toStdString();
}

}  // namespace testsupport
