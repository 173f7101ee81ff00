#include "platform/messages/ModalWait.h"

#include "platform/messages/ThreadQueue.h"

#include <QEventLoop>
#include <atomic>
#include <optional>
#include <thread>

namespace platform {

namespace {

ModalWaitResult RunModalWait(Event* event, DWORD timeoutMs)
{
    if (event && event->Wait(0))
        return ModalWaitResult::Signalled;
    if (timeoutMs == 0)
        return ModalWaitResult::TimedOut;

    auto queue = ThreadQueue::Current();
    QEventLoop loop;
    ModalFrame frame;
    frame.loop = &loop;
    Event cancel(true, false);
    std::atomic<int> outcome { -1 };

    // The event cannot wake Qt's loop itself: a helper thread waits for it
    // and ends the loop from outside.
    std::thread waiter([&] {
        ModalWaitResult result = ModalWaitResult::TimedOut;
        if (event) {
            const int which = Event::WaitForAny({ event, &cancel }, timeoutMs);
            if (which == 1)
                return;
            if (which == 0)
                result = ModalWaitResult::Signalled;
        } else if (cancel.Wait(timeoutMs)) {
            return;
        }
        outcome = static_cast<int>(result);
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.exit(); }, Qt::QueuedConnection);
    });

    queue->EnterModalWait(frame);
    if (!frame.quitSeen)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    queue->LeaveModalWait(frame);
    cancel.Set();
    waiter.join();

    // A set event wins over a quit seen at the same time, so that a consumed
    // auto-reset event is never reported as not set.
    const int result = outcome;
    if (result >= 0)
        return static_cast<ModalWaitResult>(result);
    return ModalWaitResult::Quit;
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
