// The engine clock in milliseconds: the tick count in clock mode 1 (this
// client's), else a high-resolution counter since the first read that is kept
// from going backwards. Engine times are unsigned and compared by differences.
#pragma once

#include "platform/base/TickClock.h"

#include <cstdint>

// A high-resolution counter (QueryPerformanceCounter's role).
class HighResolutionCounter {
public:
    virtual ~HighResolutionCounter() = default;
    virtual std::int64_t Frequency() const = 0; // counts per second
    virtual std::int64_t Count() const = 0;
};

class CEngineClock {
public:
    CEngineClock(const platform::TickClock& ticks, const HighResolutionCounter& counter, DWORD mode = 1);

    DWORD GetEngineTime();
    DWORD GetLastEngineTime() const { return m_unread && m_mode == 1 ? m_ticks.Ticks() : m_lastTime; }
    // While nobody reads the clock (the frames rest), its last reading lies
    // ever further back and is no time to count from: the last reading is
    // then the time now, in tick mode.
    void SetUnread(bool unread) { m_unread = unread; }
    DWORD GetClockMode() const { return m_mode; }

private:
    const platform::TickClock& m_ticks;
    const HighResolutionCounter& m_counter;
    DWORD m_mode;
    DWORD m_lastTime = 0;
    bool m_unread = false;
    bool m_started = false;
    std::int64_t m_frequency = 1;
    std::int64_t m_firstCount = 0;
    DWORD m_firstTick = 0;
    std::int64_t m_lastHighResolutionMs = 0;
};

// The process's engine clock (mode 1 over the system tick clock).
CEngineClock& EngineClock();
DWORD GetEngineTime();
DWORD GetLastEngineTime();
DWORD GetClockMode();
