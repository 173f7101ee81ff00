#include "platform/base/Sync.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// One lock for every event: a wait for any of several events tests and
// consumes them as one step, which needs them all under the same lock.
// It is held only for a few loads and stores: waiters are woken after it
// is released.
std::mutex& EventsLock()
{
    static std::mutex lock;
    return lock;
}

// A thread blocked in WaitForAny: one per thread, living as long as the
// thread. A Set still waking it after its wait has ended so touches nothing
// that has gone, and the wait never has to wait for that Set to finish: the
// setter may be the very thread the woken one has just displaced from its
// processor. Such a late wake seen by a later wait is spurious, and that
// wait's loop looks at its events again. It sleeps on its own futex word,
// not on a condition of the events' lock, so that neither side has to take
// that lock again through the kernel after a wake.
class BlockedThread final : public Event::Waiter {
public:
    ~BlockedThread() { AwaitWakes(); }
    void Wake() override
    {
        m_wakes.fetch_add(1);
        if (m_sleeping.load())
            syscall(SYS_futex, &m_wakes, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }
    // The wakes so far: read under the events' lock, before it is let go.
    std::uint32_t Wakes() const { return m_wakes.load(); }
    // Sleeps unless a wake has come since seen, at most until the deadline.
    void SleepAfter(std::uint32_t seen, const std::chrono::steady_clock::time_point* deadline)
    {
        timespec until {};
        if (deadline) {
            const auto since = deadline->time_since_epoch();
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
            until.tv_sec = static_cast<time_t>(seconds.count());
            until.tv_nsec = static_cast<long>(std::chrono::nanoseconds(since - seconds).count());
        }
        // The steady clock is the monotonic one the futex measures against.
        m_sleeping.store(true);
        syscall(SYS_futex, &m_wakes, FUTEX_WAIT_BITSET_PRIVATE, seen, deadline ? &until : nullptr, nullptr,
            FUTEX_BITSET_MATCH_ANY);
        m_sleeping.store(false);
    }

    static BlockedThread& OfThisThread()
    {
        thread_local BlockedThread waiter;
        return waiter;
    }

private:
    std::atomic<std::uint32_t> m_wakes { 0 };
    std::atomic<bool> m_sleeping { false };
};

// Wakes beyond this many at one Set are rare (a manual-reset event seen by
// many threads) and go through the heap.
constexpr std::size_t kWakesOnStack = 8;

// A gap this long between two looks of a spin means it was preempted.
constexpr int kPreemptedGapMicros = 20;

} // namespace

struct Event::State {
    bool manualReset = false;
    // Written under the events' lock only; read without it by IsSet.
    std::atomic<bool> set { false };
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
    Waiter* onStack[kWakesOnStack];
    std::vector<Waiter*> onHeap;
    std::size_t count = 0;
    {
        std::lock_guard<std::mutex> guard(EventsLock());
        m_state->set = true;
        count = m_state->waiters.size();
        if (count > kWakesOnStack)
            onHeap = m_state->waiters;
        else
            std::copy(m_state->waiters.begin(), m_state->waiters.end(), onStack);
        // Counted under the lock: a waiter removed after this stays until
        // its wake below is done.
        for (Waiter* waiter : m_state->waiters)
            waiter->m_waking.fetch_add(1, std::memory_order_relaxed);
    }
    Waiter* const* woken = count > kWakesOnStack ? onHeap.data() : onStack;
    for (std::size_t i = 0; i < count; ++i) {
        woken[i]->Wake();
        woken[i]->m_waking.fetch_sub(1, std::memory_order_release);
    }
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

void Event::AddWaiter(Waiter& waiter)
{
    std::lock_guard<std::mutex> guard(EventsLock());
    m_state->waiters.push_back(&waiter);
}

void Event::RemoveWaiter(Waiter& waiter)
{
    {
        std::lock_guard<std::mutex> guard(EventsLock());
        auto& waiters = m_state->waiters;
        const auto it = std::find(waiters.begin(), waiters.end(), &waiter);
        if (it != waiters.end())
            waiters.erase(it);
    }
    // A Set that counted this waiter before it left may still be waking it.
    waiter.AwaitWakes();
}

void Event::Waiter::AwaitWakes() const
{
    while (m_waking.load(std::memory_order_acquire) != 0)
        std::this_thread::yield();
}

bool Event::IsSet() const
{
    return m_state->set.load(std::memory_order_acquire);
}

bool Event::SpinForAny(std::initializer_list<const Event*> events, unsigned spinMicros)
{
    using Clock = std::chrono::steady_clock;
    const auto anySet
        = [&] { return std::any_of(events.begin(), events.end(), [](const Event* e) { return e && e->IsSet(); }); };
    if (anySet())
        return true;
    auto last = Clock::now();
    const auto deadline = last + std::chrono::microseconds(spinMicros);
    for (;;) {
        // The clock is read once per round of polls: it costs more than a look.
        for (int i = 0; i < 64; ++i) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
            if (anySet())
                return true;
        }
        const auto now = Clock::now();
        // A round of polls takes a microsecond or two: a longer gap means
        // the thread lost its processor to another, and spinning on only
        // takes time from the threads that would set the event.
        if (now >= deadline || now - last > std::chrono::microseconds(kPreemptedGapMicros))
            return false;
        last = now;
    }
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

    BlockedThread& waiter = BlockedThread::OfThisThread();
    for (Event* event : events) {
        if (event != nullptr)
            event->m_state->waiters.push_back(&waiter);
    }
    for (;;) {
        const std::uint32_t seen = waiter.Wakes();
        guard.unlock();
        waiter.SleepAfter(seen, timeoutMs == INFINITE ? nullptr : &deadline);
        guard.lock();
        found = takeFirstSet(); // one set just at the deadline still counts
        if (found >= 0 || (timeoutMs != INFINITE && Clock::now() >= deadline))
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
