// Keys typed into a real numeric field of a panel as a user types them: the window made active, a
// click into the field, its text selected, the keys as key events and Enter or Tab after them.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <string>

namespace testsupport {

// Activates the window of `w`, so that keys reach the widget with the focus; false when it does not
// become active within 30 s.
inline bool ActivateWindowOf(QWidget* w) {
    w->window()->activateWindow();
    return QTest::qWaitForWindowActive(w->window(), 30000);
}

// The key on the widget with the focus, and the events it sets going (a table cell's editor commits
// on Enter once the key is handled).
inline void PressKey(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    QCoreApplication::processEvents();
}

// Clicks into the field, selects its text, types `keys` and presses `then`. A fatal failure when the
// window does not become active or the field takes no focus, a failure when a key typed does not
// stand in the field before `then`.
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
