#include "platform/ui/WindowTimers.h"

#include "platform/messages/MessageTarget.h"
#include "platform/messages/Messages.h"
#include "platform/messages/ModalWait.h"
#include "platform/messages/WindowMessages.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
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

TEST(WindowTimersTest, KeepTheirBeatWhenTheirTicksAreHandledLate)
{
    // A thread that looks at its queue only every 300 ms handles each tick
    // of a one-second timer up to 300 ms late; the ticks still come once a
    // second, so the table's turn clock counts thirty seconds in thirty
    // seconds and throws before the server does.
    FakeTickClock clock(0);
    int fired = 0;
    WindowTimers timers([&](UINT) { ++fired; }, clock);
    timers.Set(1, 1000);
    for (std::uint64_t now = 0; now <= 30'000; now += 300) {
        clock.Set(now);
        timers.FireDue();
    }
    EXPECT_EQ(fired, 30);
    // A tick handled late does not put off the next one.
    clock.Set(31'000);
    timers.FireDue();
    EXPECT_EQ(fired, 31);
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

namespace {

// A window of the game that records when its posted messages arrive.
class PostedOrder final : public platform::MessageTarget {
public:
    explicit PostedOrder(std::vector<std::string>& order)
        : m_order(order)
    {
    }
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        if (message == WM_USER)
            m_order.push_back("posted");
        return 0;
    }

private:
    std::vector<std::string>& m_order;
};

} // namespace

TEST(WindowTimersTest, AModalWaitHoldsThemUnlessTheyPassItAndThenTheyFireOnceAfterWhatWasPostedBefore)
{
    std::vector<std::string> order;
    int gameFiredInWait = 0;
    int dialogFired = 0;
    int dialogFiredInWait = 0;
    WindowTimers game([&](UINT) {
        order.push_back("game timer");
        gameFiredInWait += platform::InModalWait() ? 1 : 0;
    });
    WindowTimers dialog([&](UINT) {
        ++dialogFired;
        dialogFiredInWait += platform::InModalWait() ? 1 : 0;
    });
    dialog.SetPassesModalWait(true);
    PostedOrder window(order);
    game.Set(1, 100);
    dialog.Set(2, 20);
    ASSERT_TRUE(PostMessage(window.Handle(), WM_USER, 0, 0));

    EXPECT_EQ(platform::ModalSleep(300), platform::ModalWaitResult::TimedOut);
    EXPECT_EQ(gameFiredInWait, 0) << "the game's timer was held";
    EXPECT_TRUE(order.empty()) << "and so was the post";
    EXPECT_GE(dialogFiredInWait, 1) << "the waiting dialog's timer went on";
    EXPECT_EQ(dialogFired, dialogFiredInWait);

    ASSERT_TRUE(ui_test::PumpUntil([&] { return order.size() >= 2; }));
    const std::vector<std::string> expected { "posted", "game timer" };
    EXPECT_EQ(order, expected) << "the post first, then the timer once for all the intervals it missed";
    EXPECT_TRUE(game.IsSet(1));
}
