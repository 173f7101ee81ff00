// A window's numbered timers, measured on a tick clock so that timed windows
// run on a fake clock in tests. As with the system's window timers, a timer
// that falls behind fires once, not once for every interval it missed, and
// keeps its beat: a tick handled late does not put off the next.
//
// Due timers reach their handler through the thread's message queue, in
// order with the messages posted before they fell due; so a modal wait holds
// them as it holds every posted message, unless the window passes the wait
// (the waiting dialog), and the handler runs once the wait has ended.
#pragma once

#include "platform/base/TickClock.h"
#include "platform/base/Win32Types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace platform::ui {

class WindowTimers {
public:
    using Handler = std::function<void(UINT id)>;

    explicit WindowTimers(Handler handler, const platform::TickClock& clock = platform::SystemClock());
    ~WindowTimers();
    WindowTimers(const WindowTimers&) = delete;
    WindowTimers& operator=(const WindowTimers&) = delete;

    // Setting a timer that is already set restarts it with the new interval.
    // Returns the id (never 0; id 0 is refused and gives 0).
    UINT Set(UINT id, UINT intervalMs);
    bool Kill(UINT id);
    void KillAll();
    bool IsSet(UINT id) const { return m_timers.count(id) != 0; }

    void SetClock(const platform::TickClock& clock);
    const platform::TickClock& Clock() const { return *m_clock; }

    // Whether the timers keep firing while the thread waits in a modal wait.
    void SetPassesModalWait(bool passes);

    // Fires every timer that is due now (what the poll does on its own).
    void FireDue();

private:
    class DueTarget;
    struct Entry {
        UINT intervalMs;
        std::uint64_t dueMs;
    };

    void Reschedule();
    // The poll found timers due: their firing is queued, once.
    void QueueFiring();

    Handler m_handler;
    const platform::TickClock* m_clock;
    std::map<UINT, Entry> m_timers;
    std::unique_ptr<QTimer> m_poll;
    std::unique_ptr<DueTarget> m_dueTarget;
    bool m_firingQueued = false;
};

} // namespace platform::ui
