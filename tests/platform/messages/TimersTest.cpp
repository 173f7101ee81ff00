// Window timers: on the fake clock for order and bookkeeping, on the system
// clock for a real 1 ms timer.
#include "MessageRecorder.h"
#include "TargetThread.h"
#include "platform/base/TickClock.h"

#include <gtest/gtest.h>
#include <utility>

using namespace messages_test;

namespace {

std::vector<std::pair<HWND, WPARAM>> TimerLog(std::initializer_list<const RecordingTarget*> targets)
{
    std::vector<std::pair<HWND, WPARAM>> log;
    for (auto* t : targets)
        for (const auto& r : t->Log())
            if (r.message == WM_TIMER)
                log.emplace_back(t->Handle(), r.wParam);
    return log;
}

class FakeClockTimers : public testing::Test {
protected:
    void SetUp() override { platform::SetThreadTimerClock(clock); }
    void TearDown() override { platform::SetThreadTimerClock(platform::SystemClock()); }

    void AdvanceAndPump(std::uint64_t ms)
    {
        clock.Advance(ms);
        platform::PumpMessages();
    }

    platform::FakeTickClock clock { 1000 };
};

// Records every target's WM_TIMER in one list, in the order delivered.
struct SharedLog {
    std::vector<std::pair<HWND, WPARAM>> entries;
    void Attach(RecordingTarget& target)
    {
        target.onMessage = [this, &target](UINT m, WPARAM w, LPARAM) {
            if (m == WM_TIMER)
                entries.emplace_back(target.Handle(), w);
            return LRESULT(0);
        };
    }
};

} // namespace

TEST_F(FakeClockTimers, FireInTheOrderTheyFellDueAndOnceEachPerPass)
{
    RecordingTarget a, b;
    SharedLog log;
    log.Attach(a);
    log.Attach(b);
    ASSERT_EQ(SetTimer(a.Handle(), 1, 30), 1u);
    ASSERT_EQ(SetTimer(a.Handle(), 2, 10), 2u);
    ASSERT_EQ(SetTimer(b.Handle(), 5, 20), 5u);

    AdvanceAndPump(9);
    EXPECT_TRUE(log.entries.empty()) << "nothing is due before its period";

    AdvanceAndPump(21); // all three are due; the 10 ms one has been due three times
    using E = std::pair<HWND, WPARAM>;
    EXPECT_EQ(log.entries, (std::vector<E> { { a.Handle(), 2 }, { b.Handle(), 5 }, { a.Handle(), 1 } }));

    // Each runs again a period after its delivery.
    log.entries.clear();
    AdvanceAndPump(10);
    EXPECT_EQ(log.entries, (std::vector<E> { { a.Handle(), 2 } }));
    AdvanceAndPump(10);
    EXPECT_EQ(log.entries, (std::vector<E> { { a.Handle(), 2 }, { a.Handle(), 2 }, { b.Handle(), 5 } }));
}

TEST_F(FakeClockTimers, EqualDueTimesKeepTheOrderOfSetting)
{
    RecordingTarget a;
    SetTimer(a.Handle(), 9, 5);
    SetTimer(a.Handle(), 3, 5);
    SetTimer(a.Handle(), 0, 5);
    AdvanceAndPump(5);
    EXPECT_EQ(TimerLog({ &a }),
        (std::vector<std::pair<HWND, WPARAM>> { { a.Handle(), 9 }, { a.Handle(), 3 }, { a.Handle(), 0 } }));
}

TEST_F(FakeClockTimers, KillTimerStopsItAndWithdrawsItsWaitingMessage)
{
    RecordingTarget a;
    // Both fall due in one pass; the first one's handler kills the second,
    // whose WM_TIMER is already queued.
    a.onMessage = [&](UINT m, WPARAM w, LPARAM) {
        if (m == WM_TIMER && w == 1) {
            EXPECT_TRUE(KillTimer(a.Handle(), 2));
        }
        return LRESULT(0);
    };
    SetTimer(a.Handle(), 1, 10);
    SetTimer(a.Handle(), 2, 10);
    AdvanceAndPump(10);
    EXPECT_EQ(a.CountOf(WM_TIMER), 1u);

    EXPECT_FALSE(KillTimer(a.Handle(), 2)) << "already gone";
    EXPECT_TRUE(KillTimer(a.Handle(), 1));
    AdvanceAndPump(100);
    EXPECT_EQ(a.CountOf(WM_TIMER), 1u);
}

TEST_F(FakeClockTimers, SettingAnIdAgainRestartsItWithTheNewPeriod)
{
    RecordingTarget a;
    SetTimer(a.Handle(), 7, 100);
    AdvanceAndPump(60);
    EXPECT_EQ(SetTimer(a.Handle(), 7, 50), 7u);
    AdvanceAndPump(49);
    EXPECT_EQ(a.CountOf(WM_TIMER), 0u);
    AdvanceAndPump(1);
    EXPECT_EQ(a.CountOf(WM_TIMER), 1u);
}

TEST_F(FakeClockTimers, IdZeroAndPeriodZeroAreValid)
{
    RecordingTarget a;
    EXPECT_NE(SetTimer(a.Handle(), 0, 0), 0u) << "success is never 0, even for id 0";
    AdvanceAndPump(1); // a period of 0 runs as 1 ms
    ASSERT_EQ(a.CountOf(WM_TIMER), 1u);
    EXPECT_EQ(a.Log()[0].wParam, 0u);
    EXPECT_EQ(a.Log()[0].lParam, 0);
}

TEST_F(FakeClockTimers, ATargetsTimersGoWithIt)
{
    HWND gone = 0;
    {
        RecordingTarget a;
        gone = a.Handle();
        SetTimer(gone, 1, 10);
    }
    AdvanceAndPump(50);
    EXPECT_FALSE(KillTimer(gone, 1));

    // A new target is not given the old one's timer.
    RecordingTarget b;
    AdvanceAndPump(50);
    EXPECT_EQ(b.Count(), 0u);
}

TEST(SystemClockTimers, AOneMillisecondTimerRunsOnItsThreadUntilKilledFromAnother)
{
    TargetThread worker;
    ASSERT_TRUE(worker.Start());
    ASSERT_EQ(SetTimer(worker.Handle(), 0, 1), 1u);
    // About 1000 a second; ask for a few dozen to stay quick and robust under sanitizers.
    ASSERT_TRUE(WaitUntil([&] { return worker.Target().CountOf(WM_TIMER) >= 30; }, 10000));
    EXPECT_EQ(worker.Target().Log()[0].threadId, worker.ThreadId());

    EXPECT_TRUE(KillTimer(worker.Handle(), 0));
    // One may have been delivered while KillTimer ran; none after that.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto settled = worker.Target().CountOf(WM_TIMER);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(worker.Target().CountOf(WM_TIMER), settled);
}

TEST(SystemClockTimers, APeriodIsKeptRoughly)
{
    RecordingTarget a;
    const auto start = std::chrono::steady_clock::now();
    SetTimer(a.Handle(), 1, 40);
    ASSERT_TRUE(PumpUntil([&] { return a.CountOf(WM_TIMER) >= 1; }));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(39));
    KillTimer(a.Handle(), 1);
}

TEST(FakeClockTimersOnAThread, FireSoonAfterAnotherThreadMovesTheClock)
{
    platform::FakeTickClock clock(0);
    TargetThread worker(clock);
    ASSERT_TRUE(worker.Start());
    ASSERT_EQ(SetTimer(worker.Handle(), 3, 60000), 3u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(worker.Target().CountOf(WM_TIMER), 0u) << "the fake minute has not passed";

    const auto start = std::chrono::steady_clock::now();
    clock.Advance(60000);
    ASSERT_TRUE(WaitUntil([&] { return worker.Target().CountOf(WM_TIMER) == 1; }, 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    EXPECT_TRUE(worker.Quit(2000));
}
