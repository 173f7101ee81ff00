#include "platform/messages/ModalWait.h"

#include "platform/messages/ThreadQueue.h"

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>

namespace platform {

namespace {

// The waited event ends the loop from whichever thread sets it: a queued
// call to the loop, which wakes the thread's event dispatcher directly.
class LoopWaker final : public Event::Waiter {
public:
    explicit LoopWaker(QEventLoop& loop)
        : m_loop(loop)
    {
    }
    void Wake() override
    {
        // One queued call per round of the loop is enough.
        if (!m_posted.exchange(true, std::memory_order_acq_rel))
            QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
    }
    void Rearm() { m_posted.store(false, std::memory_order_release); }

private:
    QEventLoop& m_loop;
    std::atomic<bool> m_posted { false };
};

ModalWaitResult RunModalWait(Event* event, DWORD timeoutMs)
{
    if (event && event->Wait(0))
        return ModalWaitResult::Signalled;
    if (timeoutMs == 0)
        return ModalWaitResult::TimedOut;

    using Clock = std::chrono::steady_clock;
    const bool waitsForEver = timeoutMs == INFINITE;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitsForEver ? 0 : timeoutMs);

    auto queue = ThreadQueue::Current();
    QEventLoop loop;
    ModalFrame frame;
    frame.loop = &loop;
    LoopWaker waker(loop);
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (event)
        event->AddWaiter(waker);

    ModalWaitResult result = ModalWaitResult::TimedOut;
    queue->EnterModalWait(frame);
    for (;;) {
        // A set event wins over a quit seen at the same time, so that a
        // consumed auto-reset event is never reported as not set.
        if (event && event->Wait(0)) {
            result = ModalWaitResult::Signalled;
            break;
        }
        if (frame.quitSeen) {
            result = ModalWaitResult::Quit;
            break;
        }
        if (!waitsForEver) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                result = ModalWaitResult::TimedOut;
                break;
            }
            timer.start(static_cast<int>(std::min<long long>(left.count(), 0x7FFFFFFF)));
        }
        waker.Rearm();
        // The event may have been set between the test above and the re-arm.
        if (event && event->Wait(0)) {
            result = ModalWaitResult::Signalled;
            break;
        }
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // Another event, an auto-reset event someone else took, or the
        // timer: the tests at the top decide.
    }
    timer.stop();
    if (event)
        event->RemoveWaiter(waker);
    queue->LeaveModalWait(frame);
    return result;
}

} // namespace

ModalWaitResult ModalWaitFor(Event& event, DWORD timeoutMs)
{
    return RunModalWait(&event, timeoutMs);
}

ModalWaitResult ModalSleep(DWORD timeoutMs)
{
    return RunModalWait(nullptr, timeoutMs);
}

bool InModalWait()
{
    return ThreadQueue::Current()->InModalWait();
}

} // namespace platform
