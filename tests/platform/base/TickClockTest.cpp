/*
 * Checks that the system clock does not run backwards and that a fake one wraps at 32 bits.
 */
#include "platform/base/TickClock.h"

#include <gtest/gtest.h>

TEST(TickClock, SystemClockNeverGoesBack)
{
    const auto& clock = platform::SystemClock();
    auto first = clock.NowMs();
    auto second = clock.NowMs();
    EXPECT_LE(first, second);
}

TEST(TickClock, FakeClockMovesOnlyWhenTold)
{
    platform::FakeTickClock clock(0xFFFFFFF0ull);
    EXPECT_EQ(clock.Ticks(), 0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 is 0x100000010, whose low 32 bits are 0x10.
    clock.Advance(0x20);
    // The 32-bit tick count wraps; differences taken unsigned stay right.
    EXPECT_EQ(clock.Ticks(), 0x10u);
    EXPECT_EQ(static_cast<DWORD>(clock.Ticks() - 0xFFFFFFF0u), 0x20u);
}
