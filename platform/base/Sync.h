// Events and locks with the Windows meaning the system's threads rely on.
#pragma once

#include "platform/base/Win32Types.h"

#include <atomic>
#include <initializer_list>
#include <memory>
#include <mutex>

namespace platform {

// A Windows event: manual reset stays set until Reset; auto reset lets one
// waiter through and clears itself.
class Event {
public:
    // Told each time one of the events it was added to is set, after the
    // event's lock is released, so the woken side never blocks on it: a
    // wait that is not a thread blocked here (an event loop) registers one.
    class Waiter {
    public:
        virtual void Wake() = 0;

    protected:
        Waiter() = default;
        ~Waiter() = default;
        // Returns once no Set is waking this waiter any more.
        void AwaitWakes() const;

    private:
        friend class Event;
        // Wakes under way: a waiter removed from its events is gone only
        // once none is left.
        std::atomic<int> m_waking { 0 };
    };

    Event(bool manualReset, bool initiallySet);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event();

    void Set();
    void Reset();
    // True when the event was set within timeoutMs (INFINITE waits for ever).
    bool Wait(DWORD timeoutMs);

    // Index of the first event that became set, or -1 on time-out. When
    // several are set, the lowest index wins, and only that event is
    // consumed (an auto-reset event clears; the others stay as they are).
    // A null entry is never set; with no event at all the wait ends at once (-1).
    static int WaitForAny(std::initializer_list<Event*> events, DWORD timeoutMs);

    // Whether the event is set, looked at without its lock and without
    // consuming it: for a waiter that spins before it sleeps.
    bool IsSet() const;
    // Spins up to spinMicros for one of the events to be set, without
    // consuming it: true when one is. An answer that comes within a few tens
    // of microseconds is then taken without the sleep and the wake-up, which
    // cost more than the wait itself. The spin ends early (false) once the
    // thread was seen to lose its processor: on a busy machine spinning
    // only delays the thread that would set the event. A null entry is
    // never set.
    static bool SpinForAny(std::initializer_list<const Event*> events, unsigned spinMicros);

    // The waiter is woken at every later Set until it is removed; Remove
    // returns once no wake of it is under way, so it may go right after.
    void AddWaiter(Waiter& waiter);
    void RemoveWaiter(Waiter& waiter);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// A critical section: recursive, as on Windows.
using CriticalSection = std::recursive_mutex;
using Lock = std::lock_guard<std::recursive_mutex>;

} // namespace platform
