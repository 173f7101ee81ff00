// The bookkeeping of one thread's window timers: periods, due times, and
// whether a WM_TIMER of a timer already waits in the queue. Times are the
// milliseconds of the thread's timer clock; the owner does the locking.
#pragma once

#include "platform/base/Win32Types.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

class TimerSet {
public:
    struct TimerKey {
        HWND window = 0;
        UINT id = 0;
        friend auto operator<=>(const TimerKey&, const TimerKey&) = default;
    };

    // Starts or restarts a timer: first due periodMs (at least 1) from now.
    void Set(TimerKey key, UINT periodMs, std::uint64_t now);
    bool Kill(TimerKey key);
    // Kills every timer of the window; the keys that were removed.
    std::vector<TimerKey> KillAllOf(HWND window);
    void Clear() { m_timers.clear(); }

    // The timers due at now with no WM_TIMER waiting, in the order in which
    // they fell due (equal times: the order they were set); each now has one
    // waiting.
    std::vector<TimerKey> TakeDue(std::uint64_t now);
    // A waiting WM_TIMER was delivered: the timer is next due a period from
    // now. false when the timer has gone meanwhile.
    bool Delivered(TimerKey key, std::uint64_t now);
    // The earliest due time among timers with no WM_TIMER waiting.
    std::optional<std::uint64_t> NextDue() const;
    // A new clock: every timer is next due a period from its present.
    void Rebase(std::uint64_t now);

private:
    struct Timer {
        UINT periodMs = 1;
        std::uint64_t dueMs = 0;
        std::uint64_t order = 0; // the order of setting, for equal due times
        bool queued = false;
    };
    std::map<TimerKey, Timer> m_timers;
    std::uint64_t m_nextOrder = 0;
};

} // namespace platform
