// Message threads: start and ready, the loop's end by WM_QUIT, the timed join.
#include "MessageRecorder.h"
#include "TargetThread.h"

#include <atomic>
#include <gtest/gtest.h>

using namespace messages_test;

namespace {

constexpr UINT WM_WORKER_TEST = WM_USER + 10;

class RefusingThread : public platform::MessageThread {
public:
    // Has to join here, not in the base destructor: by then exitInstanceRan and the ExitInstance
    // override, which the thread still uses, would be gone.
    ~RefusingThread() override { Quit(INFINITE); }
    std::atomic<bool> exitInstanceRan { false };

protected:
    bool InitInstance() override { return false; }
    // Ignores the code passed in and returns 5, so the test can tell that ExitCode() is what
    // ExitInstance returned.
    int ExitInstance(int) override
    {
        exitInstanceRan = true;
        return 5;
    }
};

std::atomic<int> g_leftBlocks { 0 };
// Takes ownership of the block: wParam must be a pointer to an int made with new, as the discarder
// is the last to see the message.
void CountLeftBlock(UINT, WPARAM wParam, LPARAM)
{
    delete reinterpret_cast<int*>(wParam);
    ++g_leftBlocks;
}

} // namespace

TEST(MessageThread, StartReturnsWhenTheThreadIsReadyWithItsTargetsMadeThere)
{
    TargetThread worker;
    EXPECT_EQ(worker.ThreadId(), 0u);
    EXPECT_TRUE(worker.Join(0)) << "a thread never started has nothing to wait for";
    ASSERT_TRUE(worker.Start());
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_NE(worker.ThreadId(), 0u);
    EXPECT_NE(worker.ThreadId(), GetCurrentThreadId());
    // InitInstance makes the target on the worker, and Target() dereferences it, so this holds
    // only because Start() came back after InitInstance.
    EXPECT_EQ(worker.Target().ThreadId(), worker.ThreadId());
    // Ready means posting works at once: no handshake is needed.
    EXPECT_TRUE(PostThreadMessage(worker.ThreadId(), WM_WORKER_TEST, 0, 0));
    EXPECT_FALSE(worker.Start()) << "a thread runs once";

    EXPECT_TRUE(worker.Quit(2000));
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(worker.exitInstanceRan);
    // ThreadId() still gives the id after the thread has ended; the checks made after Quit or Join
    // rely on that.
    EXPECT_EQ(worker.exitInstanceThread, worker.ThreadId());
}

TEST(MessageThread, ARefusedInitInstanceEndsTheThread)
{
    RefusingThread thread;
    // InitInstance returning false makes Start() return false, yet ExitInstance still runs and
    // sets the exit code.
    EXPECT_FALSE(thread.Start());
    EXPECT_TRUE(thread.Join(2000));
    EXPECT_TRUE(thread.exitInstanceRan);
    EXPECT_EQ(thread.ExitCode(), 5);
    EXPECT_FALSE(PostThreadMessage(thread.ThreadId(), WM_WORKER_TEST, 0, 0));
}

TEST(MessageThread, PostQuitMessageEndsTheLoopWithItsExitCode)
{
    TargetThread worker;
    ASSERT_TRUE(worker.Start());
    // Assigned before the first post, since the worker reads the hook for each message its target
    // gets.
    worker.Target().onMessage = [](UINT, WPARAM, LPARAM) {
        PostQuitMessage(7);
        return LRESULT(0);
    };
    ASSERT_TRUE(PostMessage(worker.Handle(), WM_WORKER_TEST, 0, 0));
    EXPECT_TRUE(worker.Join(2000));
    // The 7 travels in the WM_QUIT to ExitInstance, which hands it back unchanged.
    EXPECT_EQ(worker.ExitCode(), 7);
}

TEST(MessageThread, WmQuitPostedToOneOfItsWindowsEndsTheLoopToo)
{
    TargetThread worker;
    // Without this ExitInstance would reset the target, and Target().Count() below would
    // dereference null.
    worker.keepTargetAtExit = true;
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(PostMessage(worker.Handle(), WM_QUIT, 2, 0));
    EXPECT_TRUE(worker.Join(2000));
    EXPECT_EQ(worker.ExitCode(), 2);
    EXPECT_EQ(worker.Target().Count(), 0u) << "WM_QUIT is never handed to a window";
}

TEST(MessageThread, QuitGivesUpAfterItsTimeOutWhileTheThreadIsBusy)
{
    TargetThread worker;
    std::atomic<bool> busy { false };
    std::atomic<bool> release { false };
    worker.onThreadMessage = [&](UINT, WPARAM, LPARAM) {
        busy = true;
        // Bounded to 10 seconds, so the handler returns by itself if the test never sets release.
        WaitUntil([&] { return release.load(); }, 10000);
    };
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(PostThreadMessage(worker.ThreadId(), WM_WORKER_TEST, 0, 0));
    // Quit must find the loop inside the handler; an idle worker would take the quit at once and
    // the time-out would not be reached.
    ASSERT_TRUE(WaitUntil([&] { return busy.load(); }));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(worker.Quit(100));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_TRUE(worker.IsRunning()) << "nothing ends a thread by force";

    release = true;
    EXPECT_TRUE(worker.Join(2000)) << "the quit already posted ends it once it is free";
}

TEST(MessageThread, MessagesStillQueuedAtTheEndGoToTheirDiscarder)
{
    constexpr UINT WM_BLOCK = WM_USER + 11;
    platform::SetMessageDiscarder(WM_BLOCK, CountLeftBlock);
    g_leftBlocks = 0;

    TargetThread worker;
    worker.keepTargetAtExit = true;
    std::atomic<bool> quitQueued { false };
    std::atomic<bool> blocksPosted { false };
    worker.onThreadMessage = [&](UINT, WPARAM, LPARAM) {
        // Queued from inside the handler, which then holds the loop until both blocks are posted.
        // That fixes the order: WM_QUIT first, the blocks behind it.
        PostQuitMessage(0);
        quitQueued = true;
        WaitUntil([&] { return blocksPosted.load(); });
    };
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(PostThreadMessage(worker.ThreadId(), WM_WORKER_TEST, 0, 0));
    ASSERT_TRUE(WaitUntil([&] { return quitQueued.load(); }));
    // Behind the WM_QUIT: never handled, but their blocks are not lost.
    ASSERT_TRUE(PostMessage(worker.Handle(), WM_BLOCK, reinterpret_cast<WPARAM>(new int(1)), 0));
    // One block goes by the window and one by the thread, so a count of 2 shows that both kinds of
    // message reach the discarder.
    ASSERT_TRUE(PostThreadMessage(worker.ThreadId(), WM_BLOCK, reinterpret_cast<WPARAM>(new int(2)), 0));
    blocksPosted = true;

    EXPECT_TRUE(worker.Join(2000));
    EXPECT_EQ(g_leftBlocks, 2);
    EXPECT_EQ(worker.Target().Count(), 0u);
    // Taken back so that the registration does not outlast the test.
    platform::SetMessageDiscarder(WM_BLOCK, nullptr);
}

TEST(MessageThread, TheDestructorStopsAThreadThatStillRuns)
{
    DWORD id = 0;
    {
        TargetThread worker;
        ASSERT_TRUE(worker.Start());
        id = worker.ThreadId();
    }
    // The destructor waits without limit for the thread to end, so the post is refused without any
    // further wait here.
    EXPECT_FALSE(PostThreadMessage(id, WM_WORKER_TEST, 0, 0));
}
