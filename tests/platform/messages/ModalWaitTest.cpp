// The modal wait: what it holds, what passes it, and how it ends.
#include "platform/messages/ModalWait.h"

#include "MessageRecorder.h"
#include "TargetThread.h"
#include "platform/base/Sync.h"
#include "platform/base/TickClock.h"

#include <QPaintEvent>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <gtest/gtest.h>

using namespace messages_test;
using platform::Event;
using platform::ModalWaitResult;

namespace {

constexpr UINT WM_GAME = WM_USER + 20;
constexpr UINT WM_DIALOG = WM_USER + 21;

// The waiting dialog: it passes the wait.
struct DialogTarget : RecordingTarget {
    // This flag is what sets the dialog apart from the plain RecordingTarget used as the game.
    DialogTarget() { SetPassesModalWait(true); }
};

// Counts paint events, which shows whether the widget was really repainted and not just asked to.
class PaintCounter : public QWidget {
public:
    std::atomic<int> paints { 0 };

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

TEST(ModalWait, HoldsTimersAndPostsOfOtherTargetsAndDeliversThemAfterInOrder)
{
    platform::FakeTickClock clock(5000);
    // Installed before any timer is set, so that due times are counted on the fake clock and only
    // Advance() makes a timer due.
    platform::SetThreadTimerClock(clock);
    RecordingTarget game;
    DialogTarget dialog;
    std::vector<Received> threadMessages;
    platform::SetThreadMessageHandler([&](UINT m, WPARAM w, LPARAM l) { threadMessages.push_back({ m, w, l }); });

    ASSERT_TRUE(PostMessage(game.Handle(), WM_GAME, 1, 0));
    SetTimer(game.Handle(), 9, 10);
    clock.Advance(10); // due: its WM_TIMER is queued by the wait's first pass, after the post

    Event done(false, false);
    // Message 1 runs inside the wait and creates what must be held: a post, a thread message and
    // more timer periods. It then posts message 2 to the dialog itself, which sets the event and
    // ends the wait.
    dialog.onMessage = [&](UINT m, WPARAM w, LPARAM) {
        if (m == WM_DIALOG && w == 1) {
            PostMessage(game.Handle(), WM_GAME, 2, 0);
            PostThreadMessage(GetCurrentThreadId(), WM_GAME, 3, 0);
            clock.Advance(50); // due again and again: still one WM_TIMER waits
            PostMessage(dialog.Handle(), WM_DIALOG, 2, 0);
        } else if (m == WM_DIALOG && w == 2) {
            done.Set();
        }
        return LRESULT(0);
    };
    // The dialog is driven from another thread, as the communication thread does.
    std::thread driver([&] { PostMessage(dialog.Handle(), WM_DIALOG, 1, 0); });

    EXPECT_EQ(platform::ModalWaitFor(done, 5000), ModalWaitResult::Signalled);
    driver.join();

    // Message 1 from the driver and message 2 from the dialog's own hook; the wait could not have
    // been signalled without both.
    EXPECT_EQ(dialog.Count(), 2u) << "the dialog took its messages during the wait";
    for (const auto& r : dialog.Log())
        EXPECT_TRUE(r.inModalWait);
    EXPECT_EQ(game.Count(), 0u) << "the game's messages and timer were held";
    EXPECT_TRUE(threadMessages.empty()) << "thread messages are held as well";
    EXPECT_FALSE(platform::InModalWait());

    platform::PumpMessages();
    // The first post, then the timer queued by the first pass, then the post made during the wait.
    // Received compares only message and parameters. The timer appears once, although 10 + 50 ms
    // on a 10 ms period is six periods.
    const std::vector<Received> expected { { WM_GAME, 1, 0 }, { WM_TIMER, 9, 0 }, { WM_GAME, 2, 0 } };
    EXPECT_EQ(game.Log(), expected);
    for (const auto& r : game.Log())
        EXPECT_FALSE(r.inModalWait);
    ASSERT_EQ(threadMessages.size(), 1u);
    EXPECT_EQ(threadMessages[0].wParam, 3u);

    platform::SetThreadMessageHandler(nullptr);
    // The fake clock is a local, so the thread must go back to the system clock before it is
    // destroyed.
    platform::SetThreadTimerClock(platform::SystemClock());
}

TEST(ModalWait, ThePassingTargetsTimersRunWhileTheOthersWaitAsOne)
{
    // A test clock moved by another thread while the wait runs, and still
    // once the wait is over, so that what arrives afterwards is exact.
    platform::FakeTickClock clock(0);
    platform::SetThreadTimerClock(clock);
    std::atomic<bool> stopClock { false };
    std::thread clockDriver([&] {
        // Bounded so that the driver ends even if stopClock is not set. Each step moves the clock
        // 5 ms while at least 1 ms of real time passes.
        for (int i = 0; i < 10000 && !stopClock; ++i) {
            clock.Advance(5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    RecordingTarget game;
    DialogTarget dialog;
    Event done(true, false);
    dialog.onMessage = [&](UINT m, WPARAM, LPARAM) {
        // The hook runs before the message is recorded, so a count of 2 means that the third
        // WM_TIMER is being handled now.
        if (m == WM_TIMER && dialog.CountOf(WM_TIMER) == 2) // the third
            done.Set();
        return LRESULT(0);
    };
    SetTimer(game.Handle(), 1, 1);
    SetTimer(dialog.Handle(), 100, 20);

    EXPECT_EQ(platform::ModalWaitFor(done, 5000), ModalWaitResult::Signalled);
    // The clock must stand still before the pump below; if it moved on, the game's 1 ms timer
    // could fall due again and the count of exactly 1 would not hold.
    stopClock = true;
    clockDriver.join();
    EXPECT_GE(dialog.CountOf(WM_TIMER), 3u) << "(one more may come before the wait has seen the event)";
    EXPECT_EQ(game.Count(), 0u);

    platform::PumpMessages();
    EXPECT_EQ(game.CountOf(WM_TIMER), 1u) << "a 1 ms timer held for 60 ms or more arrives once";
    KillTimer(dialog.Handle(), 100);
    KillTimer(game.Handle(), 1);
    platform::SetThreadTimerClock(platform::SystemClock());
}

TEST(ModalWait, SendsFromOtherThreadsWaitUnlessTheirTargetPasses)
{
    RecordingTarget game;
    DialogTarget dialog;
    game.onMessage = [](UINT, WPARAM w, LPARAM) { return LRESULT(w); };
    dialog.onMessage = [](UINT, WPARAM w, LPARAM) { return LRESULT(w); };
    // -1 stands for no answer yet, which neither window procedure returns here.
    std::atomic<LRESULT> toDialog { -1 };
    std::atomic<LRESULT> toGame { -1 };
    std::thread sender([&] {
        // The sends are made in turn, so the second starts only after the first was answered. The
        // dialog's 11 must therefore come back during the wait for the game's send to be tried at
        // all.
        toDialog = SendMessage(dialog.Handle(), WM_DIALOG, 11, 0);
        toGame = SendMessage(game.Handle(), WM_GAME, 22, 0);
    });

    EXPECT_EQ(platform::ModalSleep(150), ModalWaitResult::TimedOut);
    EXPECT_EQ(toDialog, 11) << "answered during the wait";
    EXPECT_EQ(toGame, -1) << "still waiting: the game is not re-entered";
    EXPECT_EQ(game.Count(), 0u);

    // This thread has to pump before it joins: the sender is blocked until the game's message is
    // handled here, so joining first would leave each waiting for the other.
    EXPECT_TRUE(PumpUntil([&] { return toGame == 22; }));
    sender.join();
    ASSERT_EQ(game.Count(), 1u);
    EXPECT_FALSE(game.Log()[0].inModalWait);
}

TEST(ModalWait, EndsWhenTheEventIsSetFromAnotherThreadOrTheTimeRunsOut)
{
    Event reply(false, false);
    std::thread replier([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        reply.Set();
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::ModalWaitFor(reply, 5000), ModalWaitResult::Signalled);
    // Well below the 5000 ms limit, so it was the event that ended the wait and not the time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4000));
    replier.join();
    EXPECT_FALSE(reply.Wait(0)) << "the auto-reset event was consumed by the wait";

    start = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::ModalWaitFor(reply, 60), ModalWaitResult::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));

    reply.Set();
    // A time-out of 0 still looks at the event. That takes its signal, so the same call right
    // after it times out.
    EXPECT_EQ(platform::ModalWaitFor(reply, 0), ModalWaitResult::Signalled) << "already set";
    EXPECT_EQ(platform::ModalWaitFor(reply, 0), ModalWaitResult::TimedOut);

    start = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::ModalSleep(40), ModalWaitResult::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
}

// Replies that come at once, one after the other, as on a fast connection:
// every wait ends signalled, and what came with them waits, in order.
TEST(ModalWait, FastRepliesInARowStillHoldTheMessagesThatCameWithThemInOrder)
{
    RecordingTarget game;
    // Both events reset themselves, so the two threads move in step: next lets the replier post
    // and answer one round, reply lets the test go on to the following one.
    Event reply(false, false);
    Event next(false, false);
    constexpr int kRounds = 300;
    std::thread replier([&] {
        for (int i = 0; i < kRounds; ++i) {
            // Gives up after 5 seconds, so that join() returns even if the test's thread stops
            // asking.
            if (!next.Wait(5000))
                return;
            // Posted before the reply is set, so each round's message is already queued when its
            // wait ends.
            PostMessage(game.Handle(), WM_GAME, static_cast<WPARAM>(i), 0);
            // Sometimes before the wait has begun, sometimes while it runs.
            if (i % 3 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            reply.Set();
        }
    });
    int signalled = 0;
    for (int i = 0; i < kRounds; ++i) {
        next.Set();
        // Adds 1 for each wait that ended signalled, so a single time-out leaves the sum below
        // 300.
        signalled += platform::ModalWaitFor(reply, 5000) == ModalWaitResult::Signalled;
    }
    replier.join();
    EXPECT_EQ(signalled, kRounds);
    // Nothing pumps between the rounds, so a count above 0 would mean that a wait had let a
    // message through as it began or ended.
    EXPECT_EQ(game.Count(), 0u) << "held through every wait";
    platform::PumpMessages();
    const std::vector<Received> log = game.Log();
    ASSERT_EQ(log.size(), static_cast<std::size_t>(kRounds));
    for (int i = 0; i < kRounds; ++i)
        EXPECT_EQ(log[static_cast<std::size_t>(i)].wParam, static_cast<WPARAM>(i));
}

TEST(ModalWait, WindowsKeepPaintingAndQtTimersRun)
{
    PaintCounter widget;
    widget.resize(64, 64);
    widget.show();
    // Lets the painting caused by show() happen first, so that it is not taken for the repaint
    // during the wait.
    platform::PumpMessages();
    const int before = widget.paints;
    bool qtTimerRan = false;
    // Due 10 ms into a wait of 300 ms. update() only asks for a repaint, so the paint event needs
    // the wait to keep running Qt's events.
    QTimer::singleShot(10, [&] {
        qtTimerRan = true;
        widget.update();
    });
    EXPECT_EQ(platform::ModalSleep(300), ModalWaitResult::TimedOut);
    EXPECT_TRUE(qtTimerRan);
    EXPECT_GT(widget.paints, before) << "an update during the wait is painted during the wait";
}

TEST(ModalWait, NestedWaitsHoldUntilTheOutermostEnds)
{
    RecordingTarget game;
    DialogTarget dialog;
    bool innerRan = false;
    dialog.onMessage = [&](UINT, WPARAM, LPARAM) {
        PostMessage(game.Handle(), WM_GAME, 1, 0);
        // Runs a second wait inside the dialog's window procedure, which is itself called from the
        // outer wait. After 20 ms only the inner one is over.
        EXPECT_EQ(platform::ModalSleep(20), ModalWaitResult::TimedOut);
        innerRan = true;
        return LRESULT(0);
    };
    // Posted before the outer wait starts and delivered within it, as the dialog passes.
    PostMessage(dialog.Handle(), WM_DIALOG, 0, 0);
    EXPECT_EQ(platform::ModalSleep(150), ModalWaitResult::TimedOut);
    EXPECT_TRUE(innerRan);
    EXPECT_EQ(game.Count(), 0u) << "the inner wait's end does not release the outer one's hold";
    platform::PumpMessages();
    EXPECT_EQ(game.Count(), 1u);
}

TEST(ModalWait, WmQuitEndsTheWaitAndStaysQueuedForTheThreadsLoop)
{
    TargetThread worker;
    std::atomic<int> firstWait { -1 };
    std::atomic<int> secondWait { -1 };
    std::atomic<bool> waiting { false };
    // Not set anywhere, so the waits can end only by the quit or after their 10 seconds.
    Event never(true, false);
    // Runs on the worker's own loop, so that loop cannot take the WM_QUIT until both waits have
    // returned.
    worker.onThreadMessage = [&](UINT m, WPARAM, LPARAM) {
        if (m == WM_GAME) {
            waiting = true;
            firstWait = static_cast<int>(platform::ModalWaitFor(never, 10000));
            // A quit already queued ends a new wait at once.
            secondWait = static_cast<int>(platform::ModalWaitFor(never, 10000));
        }
    };
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(PostThreadMessage(worker.ThreadId(), WM_GAME, 0, 0));
    ASSERT_TRUE(WaitUntil([&] { return waiting.load(); }));
    // The flag is set just before the wait begins; the pause lets the worker get into it, so that
    // the quit arrives while it runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(PostThreadMessage(worker.ThreadId(), WM_QUIT, 4, 0));
    // If the first wait removed the WM_QUIT, the second would run its full 10 seconds and this
    // join would time out.
    EXPECT_TRUE(worker.Join(3000)) << "the thread's own loop took the quit after the waits";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
    EXPECT_EQ(firstWait, static_cast<int>(ModalWaitResult::Quit));
    EXPECT_EQ(secondWait, static_cast<int>(ModalWaitResult::Quit));
    // The 4 posted with the WM_QUIT reaches the loop unchanged, although two waits have seen it
    // before.
    EXPECT_EQ(worker.ExitCode(), 4);
}
