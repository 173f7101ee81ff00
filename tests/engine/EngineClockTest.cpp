#include "engine/core/EngineClock.h"

#include <gtest/gtest.h>

namespace {

class FakeCounter : public HighResolutionCounter {
public:
    std::int64_t Frequency() const override { return 10'000; }
    std::int64_t Count() const override { return count; }
    std::int64_t count = 5'000'000;
};

TEST(EngineClock, TickModeReadsTheTickCount)
{
    platform::FakeTickClock ticks(0xFFFFFFF0ull);
    FakeCounter counter;
    CEngineClock clock(ticks, counter, 1);
    EXPECT_EQ(clock.GetClockMode(), 1u);
    EXPECT_EQ(clock.GetEngineTime(), 0xFFFFFFF0u);
    ticks.Advance(0x20);
    EXPECT_EQ(clock.GetEngineTime(), 0x10u); // raw 32-bit ticks: it wraps
    EXPECT_EQ(clock.GetLastEngineTime(), 0x10u);
}

TEST(EngineClock, CounterModeStartsAtZeroAndNeverGoesBack)
{
    platform::FakeTickClock ticks(1000);
    FakeCounter counter;
    CEngineClock clock(ticks, counter, 0);
    EXPECT_EQ(clock.GetEngineTime(), 0u); // the first read takes the tick path
    counter.count += 1234 * 10; // 1234 ms of counts
    EXPECT_EQ(clock.GetEngineTime(), 1234u);
    counter.count += 5; // half a millisecond truncates
    EXPECT_EQ(clock.GetEngineTime(), 1234u);

    // The counter goes back: the tick count since the first read answers.
    counter.count -= 100 * 10;
    ticks.Advance(1500);
    EXPECT_EQ(clock.GetEngineTime(), 1500u);
    EXPECT_EQ(clock.GetLastEngineTime(), 1500u);
}

TEST(EngineClock, ProcessClockIsTickMode)
{
    EXPECT_EQ(GetClockMode(), 1u);
    const DWORD a = GetEngineTime();
    EXPECT_EQ(GetLastEngineTime(), a);
    EXPECT_LT(GetEngineTime() - a, 1000u);
}

} // namespace
