/*
 * Brings a ThreadQueue's work into Qt's event loop. A wake event or the expiry of a single-shot
 * timer leads to the same DispatchPending call, and ArmTimer sets when the next expiry comes.
 */
#include "platform/messages/QueueDispatcher.h"

#include "platform/messages/ThreadQueue.h"

#include <algorithm>
#include <limits>

namespace platform {

QueueDispatcher::QueueDispatcher(ThreadQueue& queue)
    : m_queue(queue)
{
    m_timer.setSingleShot(true);
    // Window timers go down to 1 ms: Qt's coarse timers would let them slip by 5%.
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { m_queue.DispatchPending(); });
}

QEvent::Type QueueDispatcher::WakeEventType()
{
    // Registered once for the process, so all dispatchers share one event type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void QueueDispatcher::ArmTimer(std::optional<std::uint64_t> delayMs)
{
    if (!delayMs) {
        m_timer.stop();
        return;
    }
    // QTimer takes an int: a delay of 3000000000 ms is cut to 2147483647, and the timer then fires
    // early.
    const auto limited = std::min<std::uint64_t>(*delayMs, std::numeric_limits<int>::max());
    m_timer.start(static_cast<int>(limited));
}

bool QueueDispatcher::event(QEvent* event)
{
    if (event->type() == WakeEventType()) {
        m_queue.DispatchPending();
        return true;
    }
    return QObject::event(event);
}

} // namespace platform
