#include "platform/messages/ModalWait.h"

#include "platform/messages/ThreadQueue.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

namespace {

// The waited event wakes the thread's event dispatcher directly from
// whichever thread sets it: the pass of the loop below then returns, and the
// event is looked at. No event is posted and nothing has to be interrupted,
// so a reply costs the waiting thread one wake-up.
class DispatcherWaker final : public Event::Waiter {
public:
    explicit DispatcherWaker(QAbstractEventDispatcher* dispatcher)
        : m_dispatcher(dispatcher)
    {
    }
    void Wake() override { m_dispatcher->wakeUp(); }

private:
    QAbstractEventDispatcher* m_dispatcher;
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
    // Made for the dispatcher it ensures the thread has; its passes are run
    // here one by one, never by exec, so that nothing but the tests below
    // decides when the wait ends.
    QEventLoop loop;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        // No application object, hence no loop to keep turning: a plain wait.
        if (!event) {
            std::this_thread::sleep_for(std::chrono::milliseconds(waitsForEver ? 0 : timeoutMs));
            return ModalWaitResult::TimedOut;
        }
        return event->Wait(timeoutMs) ? ModalWaitResult::Signalled : ModalWaitResult::TimedOut;
    }
    ModalFrame frame;
    DispatcherWaker waker(dispatcher);
    // The time-out wakes the pass that is waiting, as any timer does.
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    if (event)
        event->AddWaiter(waker);

    ModalWaitResult result = ModalWaitResult::TimedOut;
    queue->EnterModalWait(frame);
    for (;;) {
        // A set event wins over a quit seen at the same time, so that a
        // consumed auto-reset event is never reported as not set. An event
        // set after this look wakes the pass below, which then returns at
        // once.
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
            if (!timer.isActive())
                timer.start(static_cast<int>(std::min<long long>(left.count(), 0x7FFFFFFF)));
        }
        // One pass: waits until something happens (the waker, the timer,
        // a held or passing message, a paint), handles it and returns.
        dispatcher->processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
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
