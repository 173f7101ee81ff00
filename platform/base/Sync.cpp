#include "platform/base/Sync.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <vector>

namespace platform {

namespace {

// One lock for every event: a wait for any of several events tests and
// consumes them as one step, which needs them all under the same lock.
// Events are few and short-held, so one lock costs nothing.
std::mutex& EventsLock()
{
    static std::mutex lock;
    return lock;
}

struct Waiter {
    std::condition_variable wake;
};

} // namespace

struct Event::State {
    bool manualReset = false;
    bool set = false;
    std::vector<Waiter*> waiters;
};

Event::Event(bool manualReset, bool initiallySet)
    : m_state(std::make_unique<State>())
{
    m_state->manualReset = manualReset;
    m_state->set = initiallySet;
}

Event::~Event() = default;

void Event::Set()
{
    std::lock_guard<std::mutex> guard(EventsLock());
    m_state->set = true;
    for (Waiter* waiter : m_state->waiters)
        waiter->wake.notify_one();
}

void Event::Reset()
{
    std::lock_guard<std::mutex> guard(EventsLock());
    m_state->set = false;
}

bool Event::Wait(DWORD timeoutMs)
{
    return WaitForAny({ this }, timeoutMs) == 0;
}

int Event::WaitForAny(std::initializer_list<Event*> events, DWORD timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);

    std::unique_lock<std::mutex> guard(EventsLock());
    auto takeFirstSet = [&]() -> int {
        int index = 0;
        for (Event* event : events) {
            if (event != nullptr && event->m_state->set) {
                if (!event->m_state->manualReset)
                    event->m_state->set = false;
                return index;
            }
            ++index;
        }
        return -1;
    };

    int found = takeFirstSet();
    bool anyEvent = std::any_of(events.begin(), events.end(), [](Event* event) { return event != nullptr; });
    // Nothing to wait for would otherwise be a wait for ever.
    if (found >= 0 || timeoutMs == 0 || !anyEvent)
        return found;

    Waiter waiter;
    for (Event* event : events) {
        if (event != nullptr)
            event->m_state->waiters.push_back(&waiter);
    }
    for (;;) {
        if (timeoutMs == INFINITE) {
            waiter.wake.wait(guard);
        } else if (waiter.wake.wait_until(guard, deadline) == std::cv_status::timeout) {
            found = takeFirstSet(); // one set just at the deadline still counts
            break;
        }
        found = takeFirstSet();
        if (found >= 0)
            break;
    }
    for (Event* event : events) {
        if (event != nullptr) {
            auto& waiters = event->m_state->waiters;
            waiters.erase(std::find(waiters.begin(), waiters.end(), &waiter));
        }
    }
    return found;
}

} // namespace platform
