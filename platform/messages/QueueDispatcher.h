// Internal: the QObject through which Qt's event loop of a thread delivers
// that thread's queued messages: a wake-up event when messages arrive, and a
// timer for the next due window timer.
#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>

namespace platform {

class ThreadQueue;

class QueueDispatcher final : public QObject {
public:
    explicit QueueDispatcher(ThreadQueue& queue);

    static QEvent::Type WakeEventType();
    // Asks for a pass after delayMs; nullopt: no timer is waiting.
    void ArmTimer(std::optional<std::uint64_t> delayMs);

protected:
    bool event(QEvent* event) override;

private:
    ThreadQueue& m_queue;
    QTimer m_timer;
};

} // namespace platform
