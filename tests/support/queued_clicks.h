// Clicks as the window system hands them over: a press and a release posted to a control's widget,
// which run when the program next lets events run - inside one of its waits, or after its last one.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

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

}  // namespace testsupport
