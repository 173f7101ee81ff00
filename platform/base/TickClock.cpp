/*
 * Reads the steady clock in whole milliseconds through one shared clock object.
 */
#include "platform/base/TickClock.h"

#include <chrono>

namespace platform {

std::uint64_t SystemTickClock::NowMs() const
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

const TickClock& SystemClock()
{
    static const SystemTickClock clock;
    return clock;
}

} // namespace platform

DWORD GetTickCount()
{
    // Wraps to 0 after 2^32 ms, about 49.7 days.
    return platform::SystemClock().Ticks();
}
