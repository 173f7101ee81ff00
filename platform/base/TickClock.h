// Milliseconds from one monotonic clock. Timed logic takes a TickClock so
// that tests can run it on a FakeTickClock.
#pragma once

#include "platform/base/Win32Types.h"

#include <atomic>
#include <cstdint>

namespace platform {

class TickClock {
public:
    virtual ~TickClock() = default;
    // Milliseconds since an arbitrary, fixed start; never goes back.
    virtual std::uint64_t NowMs() const = 0;
    // The low 32 bits, as GetTickCount gives them: compare by unsigned differences.
    DWORD Ticks() const { return static_cast<DWORD>(NowMs()); }
};

class SystemTickClock final : public TickClock {
public:
    std::uint64_t NowMs() const override;
};

// Moves only when told to. Safe to read from any thread.
class FakeTickClock final : public TickClock {
public:
    explicit FakeTickClock(std::uint64_t startMs = 0)
        : m_now(startMs)
    {
    }
    std::uint64_t NowMs() const override { return m_now.load(); }
    void Advance(std::uint64_t ms) { m_now += ms; }
    void Set(std::uint64_t ms) { m_now = ms; }

private:
    std::atomic<std::uint64_t> m_now;
};

// The process's system clock.
const TickClock& SystemClock();

} // namespace platform

// Milliseconds of the system clock, low 32 bits.
DWORD GetTickCount();
