// A user's mouse and keys on the widgets of a panel offscreen, through QApplication as the window
// system delivers them: a click gives the focus to the widget clicked where its focus policy lets a
// click give it, keys go to the widget that has the focus. Clicks either run at once or are queued,
// to run when the program next lets events run - inside one of its waits, or after its last one.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <string>

namespace testsupport {

// The widget of a control (its constant name in the panel file) that is on screen, nullptr when none
// is.
inline QWidget* ShownWidget(const char* name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
}

// A click with `button` on the middle of the widget, queued.
inline void QueueClick(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF local(w->rect().center()), global(w->mapToGlobal(w->rect().center()));
    QCoreApplication::postEvent(
        w, new QMouseEvent(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier));
    QCoreApplication::postEvent(
        w, new QMouseEvent(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier));
}

// A left click in the middle of the widget, received by the innermost widget there (the line edit of
// a spin box or combo box, the viewport of a text box), as a user's click is.
inline void ClickInTheMiddle(QWidget* w) {
    const QPoint middle = w->rect().center();
    QWidget* inner = w->childAt(middle);
    QWidget* target = inner ? inner : w;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(w, middle));
}

// Activates the window of `w`, so that keys reach the widget with the focus; false when it does not
// become active within 30 s.
inline bool ActivateWindowOf(QWidget* w) {
    w->window()->activateWindow();
    return QTest::qWaitForWindowActive(w->window(), 30000);
}

// A key pressed and let go in the widget that has the focus (the active window when none has it),
// and the events it sets going (a table cell's editor commits on Enter once the key is handled).
inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::processEvents();
}

// Ctrl+A, Ctrl+C where the focus is; the clipboard's text afterwards. The clipboard holds `before`
// until then, so text that was on it before is never taken for the copy.
inline std::string SelectAllAndCopy(const QString& before = QStringLiteral("(nothing copied)")) {
    QApplication::clipboard()->setText(before);
    PressKey(Qt::Key_A, Qt::ControlModifier);
    PressKey(Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text().toStdString();
}

// Clicks into a numeric field, selects its text, types `keys` and presses `then`. A fatal failure
// when the window does not become active or the field takes no focus, a failure when a key typed
// does not stand in the field before `then`.
inline void TypeKeysInto(QAbstractSpinBox* field, const std::string& keys, Qt::Key then) {
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(ActivateWindowOf(field));
    QLineEdit* edit = field->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());
    edit->selectAll();
    QTest::keyClicks(field, QString::fromStdString(keys));
    EXPECT_EQ(edit->text().toStdString(), keys) << "every key typed stands in the field";
    PressKey(then);
}

}  // namespace testsupport
