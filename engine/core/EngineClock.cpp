#include "engine/core/EngineClock.h"

#include <chrono>

CEngineClock::CEngineClock(const platform::TickClock& ticks, const HighResolutionCounter& counter, DWORD mode)
    : m_ticks(ticks)
    , m_counter(counter)
    , m_mode(mode)
{
}

DWORD CEngineClock::GetEngineTime()
{
    if (m_mode == 1) {
        m_lastTime = m_ticks.Ticks();
        return m_lastTime;
    }
    if (!m_started) {
        m_started = true;
        m_frequency = m_counter.Frequency();
        if (m_frequency <= 0)
            m_frequency = 1;
        m_firstCount = m_counter.Count();
        m_firstTick = m_ticks.Ticks();
        // The raw count as the last time makes the first read take the tick path below.
        m_lastHighResolutionMs = m_firstCount;
    }
    const std::int64_t elapsed = m_counter.Count() - m_firstCount;
    // Split the product so that long runs of a fast counter cannot overflow.
    const std::int64_t ms = elapsed / m_frequency * 1000 + elapsed % m_frequency * 1000 / m_frequency;
    DWORD result;
    if (ms >= m_lastHighResolutionMs) {
        m_lastHighResolutionMs = ms;
        result = static_cast<DWORD>(ms);
    } else {
        const DWORD tick = m_ticks.Ticks();
        // Unsigned subtraction covers a wrapped tick count as well.
        result = tick >= m_firstTick ? tick - m_firstTick : (0xFFFFFFFFu - m_firstTick) + tick;
        m_lastHighResolutionMs = result;
    }
    m_lastTime = result;
    return result;
}

namespace {

class SteadyCounter final : public HighResolutionCounter {
public:
    std::int64_t Frequency() const override { return 1'000'000'000; }
    std::int64_t Count() const override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

} // namespace

CEngineClock& EngineClock()
{
    static const SteadyCounter counter;
    static CEngineClock clock(platform::SystemClock(), counter, 1);
    return clock;
}

DWORD GetEngineTime()
{
    return EngineClock().GetEngineTime();
}
DWORD GetLastEngineTime()
{
    return EngineClock().GetLastEngineTime();
}
DWORD GetClockMode()
{
    return EngineClock().GetClockMode();
}
