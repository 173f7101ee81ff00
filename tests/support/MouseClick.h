// A left click sent to a widget as the window system would send it: the
// pointer moves to the point, the left button goes down there and comes up,
// each as a mouse event of the widget. The caller may run something between
// the events (let timers tick, as time passes between a user's hand moves).
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <functional>

namespace testing_support {

inline void SendLeftClick(QWidget& widget, QPoint at, const std::function<void()>& between = {})
{
    for (const QEvent::Type type : { QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
        QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
        if (between)
            between();
    }
}

} // namespace testing_support
