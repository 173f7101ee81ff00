#include "platform/ui/WindowTimers.h"

#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

using platform::FakeTickClock;
using platform::ui::WindowTimers;

TEST(WindowTimersTest, FireOnTheFakeClockOncePerDueTimeAndNotForMissedIntervals)
{
    FakeTickClock clock(1000);
    std::vector<UINT> fired;
    WindowTimers timers([&](UINT id) { fired.push_back(id); }, clock);
    EXPECT_EQ(timers.Set(1, 1000), 1u);
    EXPECT_EQ(timers.Set(0, 1000), 0u);
    timers.FireDue();
    EXPECT_TRUE(fired.empty());
    clock.Advance(999);
    timers.FireDue();
    EXPECT_TRUE(fired.empty());
    clock.Advance(1);
    ui_test::PumpUntil([&] { return !fired.empty(); }, 1000); // the poll finds it by itself
    EXPECT_EQ(fired, std::vector<UINT> { 1 });
    clock.Advance(5000); // five intervals late: one tick
    timers.FireDue();
    timers.FireDue();
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_TRUE(timers.Kill(1));
    EXPECT_FALSE(timers.Kill(1));
    clock.Advance(5000);
    timers.FireDue();
    EXPECT_EQ(fired.size(), 2u);
}

TEST(WindowTimersTest, AHandlerMayKillOrRestartTimers)
{
    FakeTickClock clock;
    WindowTimers* self = nullptr;
    std::vector<UINT> fired;
    WindowTimers timers(
        [&](UINT id) {
            fired.push_back(id);
            self->Kill(2); // the other due timer is killed before it runs
            self->Kill(id);
        },
        clock);
    self = &timers;
    timers.Set(1, 10);
    timers.Set(2, 10);
    clock.Advance(10);
    timers.FireDue();
    EXPECT_EQ(fired, std::vector<UINT> { 1 });
    EXPECT_FALSE(timers.IsSet(1));
    EXPECT_FALSE(timers.IsSet(2));
}

TEST(WindowTimersTest, RunOnTheSystemClock)
{
    int fired = 0;
    WindowTimers timers([&](UINT) { ++fired; });
    timers.Set(3, 20);
    EXPECT_TRUE(ui_test::PumpUntil([&] { return fired >= 2; }, 2000));
}
