// Posted and sent messages, thread messages and handles, over real threads.
#include "MessageRecorder.h"
#include "TargetThread.h"

#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace messages_test;
using platform::MessageThread;

namespace {

constexpr UINT WM_TEST = WM_USER + 1;

struct Block {
    int value = 0;
};

std::atomic<int> g_discarded { 0 };
// Frees the block of a message that no window procedure will get; wParam must be a Block made with
// new whose sender has given it up.
void DeleteBlock(UINT, WPARAM wParam, LPARAM)
{
    delete reinterpret_cast<Block*>(wParam);
    ++g_discarded;
}

} // namespace

TEST(PostMessage, ArrivesInTheOrderPostedOnTheTargetsThread)
{
    RecordingTarget target;
    // Each message carries its own pair, such as 3 and -3, so a swapped, lost or doubled one shows
    // up in the comparison below.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(PostMessage(target.Handle(), WM_TEST, i, -i));
    EXPECT_EQ(target.Count(), 0u) << "a post returns before the message is handled";

    platform::PumpMessages();

    ASSERT_EQ(target.Count(), 5u);
    for (int i = 0; i < 5; ++i) {
        // Equality of Received covers only the message and its two parameters, so the thread is
        // checked on its own.
        EXPECT_EQ(target.Log()[i], (Received { WM_TEST, WPARAM(i), LPARAM(-i) }));
        EXPECT_EQ(target.Log()[i].threadId, GetCurrentThreadId());
    }
}

TEST(PostMessage, AHandlerThatKeepsPostingDoesNotStarveQtsOwnEvents)
{
    RecordingTarget target;
    std::atomic<bool> stop { false };
    // Every message handled posts the next, so the queue does not run empty while stop is false.
    target.onMessage = [&](UINT, WPARAM, LPARAM) {
        if (!stop)
            PostMessage(target.Handle(), WM_TEST, 0, 0);
        return LRESULT(0);
    };
    bool qtEventRan = false;
    QTimer::singleShot(0, [&] { qtEventRan = true; });
    PostMessage(target.Handle(), WM_TEST, 0, 0);
    // PumpMessages() has to return although messages keep coming. If it ran until the queue was
    // empty, the first call would not come back and even the 2000 ms limit would not be checked.
    EXPECT_TRUE(PumpUntil([&] { return qtEventRan; }, 2000));
    EXPECT_GE(target.Count(), 1u);
    // Ends the chain, and the pump after it takes the last message while the hook and its captures
    // still exist.
    stop = true;
    platform::PumpMessages();
}

TEST(PostMessage, FailsToAGoneHandleAndTheSenderKeepsItsBlock)
{
    HWND gone = 0;
    {
        RecordingTarget target;
        gone = target.Handle();
        EXPECT_TRUE(IsWindow(gone));
    }
    EXPECT_FALSE(IsWindow(gone));
    auto block = std::make_unique<Block>();
    // Ownership passes only when the post succeeds. On failure the unique_ptr keeps the block and
    // frees it at the end of the test.
    if (PostMessage(gone, WM_TEST, reinterpret_cast<WPARAM>(block.get()), 0))
        block.release();
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(SendMessage(gone, WM_TEST, 0, 0), 0);
    EXPECT_EQ(SetTimer(gone, 1, 10), 0u);
    EXPECT_FALSE(KillTimer(gone, 1));
    EXPECT_FALSE(PostMessage(0x7FFFFFFF, WM_TEST, 0, 0));
    EXPECT_FALSE(IsWindow(0));
}

TEST(PostMessage, HandlesAreNeverReused)
{
    HWND first = 0;
    {
        RecordingTarget target;
        first = target.Handle();
    }
    RecordingTarget next;
    EXPECT_NE(next.Handle(), first);
    EXPECT_NE(next.Handle(), 0u);
}

TEST(PostMessage, AMessageWhoseTargetWentBeforeItsTurnGoesToItsDiscarder)
{
    constexpr UINT WM_BLOCK = WM_USER + 2;
    platform::SetMessageDiscarder(WM_BLOCK, DeleteBlock);
    g_discarded = 0;
    {
        RecordingTarget target;
        auto block = std::make_unique<Block>();
        ASSERT_TRUE(PostMessage(target.Handle(), WM_BLOCK, reinterpret_cast<WPARAM>(block.get()), 0));
        // Released only after the post has succeeded; otherwise the target's end would leave both
        // the unique_ptr and the discarder to delete it.
        block.release(); // the receiver's now
    }
    platform::PumpMessages();
    EXPECT_EQ(g_discarded, 1);
    // Clears the registration so that it does not carry over into later tests.
    platform::SetMessageDiscarder(WM_BLOCK, nullptr);
}

TEST(PostMessage, FailsOnceTheTargetsThreadHasEnded)
{
    TargetThread worker;
    // The target object lives on after the thread, so the failures below come from the end of the
    // thread and not from the target's destructor.
    worker.keepTargetAtExit = true;
    ASSERT_TRUE(worker.Start());
    const HWND handle = worker.Handle();
    EXPECT_TRUE(IsWindow(handle));
    ASSERT_TRUE(worker.Quit(2000));

    EXPECT_FALSE(IsWindow(handle)) << "a window does not outlive its thread's loop";
    EXPECT_FALSE(PostMessage(handle, WM_TEST, 0, 0));
    EXPECT_EQ(SendMessage(handle, WM_TEST, 0, 0), 0);
    EXPECT_EQ(SetTimer(handle, 1, 1), 0u);
    // Destroys the target from the test's thread, after its own thread has ended.
    worker.DropTarget();
}

TEST(SendMessage, OnTheTargetsOwnThreadCallsTheWindowProcedureAtOnce)
{
    RecordingTarget target;
    target.onMessage = [](UINT, WPARAM w, LPARAM l) { return LRESULT(w + l); };
    // Nothing pumps here, so the 42 (40 + 2) can only come from a direct call.
    EXPECT_EQ(SendMessage(target.Handle(), WM_TEST, 40, 2), 42);
    EXPECT_EQ(target.Count(), 1u);
}

TEST(SendMessage, FromAnotherThreadWaitsUntilTheTargetsThreadHandledIt)
{
    TargetThread worker;
    ASSERT_TRUE(worker.Start());
    // The sleep gives the lower bound checked below: a send that did not wait would return before
    // 50 ms. The result is 21 * 2 = 42.
    worker.Target().onMessage = [](UINT, WPARAM w, LPARAM) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return LRESULT(w * 2);
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendMessage(worker.Handle(), WM_TEST, 21, 0), 42);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    // The recorder logs before it returns the result, so the entry is there by the time the send
    // is answered.
    ASSERT_EQ(worker.Target().Count(), 1u);
    EXPECT_EQ(worker.Target().Log()[0].threadId, worker.ThreadId());
    EXPECT_NE(worker.ThreadId(), GetCurrentThreadId());
}

TEST(SendMessage, BetweenTwoThreadsSendingToEachOtherDoesNotLock)
{
    RecordingTarget mine;
    mine.onMessage = [](UINT, WPARAM w, LPARAM) { return LRESULT(w + 1); };
    TargetThread worker;
    ASSERT_TRUE(worker.Start());
    // The worker answers our send by sending back to us while we wait.
    worker.Target().onMessage = [&](UINT, WPARAM w, LPARAM) { return SendMessage(mine.Handle(), WM_TEST, w, 0) * 10; };
    // The 4 goes to the worker, which sends it on to mine; mine answers 4 + 1 = 5 and the worker
    // returns 5 * 10 = 50. This thread has to handle the inner send while it is blocked in the
    // outer one, or neither would return.
    EXPECT_EQ(SendMessage(worker.Handle(), WM_TEST, 4, 0), 50);
    ASSERT_EQ(mine.Count(), 1u);
    EXPECT_EQ(mine.Log()[0].threadId, GetCurrentThreadId());
}

TEST(SendMessage, FailsWhenTheTargetsThreadEndsBeforeHandlingIt)
{
    TargetThread worker;
    worker.keepTargetAtExit = true;
    std::atomic<bool> quitQueued { false };
    std::atomic<bool> sendQueued { false };
    // Queues the WM_QUIT and then holds the loop, so that a send made meanwhile lands behind the
    // quit.
    worker.onThreadMessage = [&](UINT, WPARAM, LPARAM) {
        PostQuitMessage(3);
        quitQueued = true;
        WaitUntil([&] { return sendQueued.load(); }, 2000);
    };
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(PostThreadMessage(worker.ThreadId(), WM_TEST, 0, 0));
    ASSERT_TRUE(WaitUntil([&] { return quitQueued.load(); }));

    // Queued behind the worker's WM_QUIT: the loop ends first, so the send fails
    // instead of waiting for ever.
    std::thread release([&] {
        // The test's thread is blocked in SendMessage, so another thread must free the worker. The
        // 50 ms give the send time to be queued first.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sendQueued = true;
    });
    EXPECT_EQ(SendMessage(worker.Handle(), WM_TEST, 1, 0), 0);
    release.join();
    EXPECT_TRUE(worker.Join(2000));
    EXPECT_EQ(worker.ExitCode(), 3);
    EXPECT_EQ(worker.Target().Count(), 0u);
}

TEST(PostMessage, FromManyThreadsAtOnceKeepsEachSendersOrder)
{
    TargetThread worker;
    ASSERT_TRUE(worker.Start());
    constexpr int kSenders = 4;
    constexpr int kEach = 300;
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s) {
        senders.emplace_back([&, s] {
            // A refused post is tried again with the same i, so a sender's numbers have no gaps.
            for (int i = 0; i < kEach; ++i)
                while (!PostMessage(worker.Handle(), WM_TEST, s, i))
                    std::this_thread::yield();
        });
    }
    for (auto& t : senders)
        t.join();
    // Waits for all 4 * 300 = 1200 messages, so the log read below is complete.
    ASSERT_TRUE(WaitUntil([&] { return worker.Target().Count() == kSenders * kEach; }));
    // Starts at -1 so that the first number expected from each sender is 0.
    std::vector<LPARAM> last(kSenders, -1);
    for (const auto& r : worker.Target().Log()) {
        // Senders may interleave freely, but each one's numbers must rise by one: after sender 2's
        // message 4 its next must be 5, whatever came between.
        EXPECT_EQ(r.lParam, last[r.wParam] + 1) << "sender " << r.wParam;
        last[r.wParam] = r.lParam;
    }
}

TEST(PostThreadMessage, ReachesTheMessageThreadsHandlerOnItsThread)
{
    TargetThread worker;
    std::atomic<DWORD> handledOn { 0 };
    worker.onThreadMessage = [&](UINT, WPARAM, LPARAM) { handledOn = GetCurrentThreadId(); };
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(PostThreadMessage(worker.ThreadId(), WM_TEST, 7, 8));
    // The message is logged after the hook has returned, so once the size is 1, handledOn has been
    // set.
    ASSERT_TRUE(WaitUntil([&] { return worker.ThreadMessages().size() == 1; }));
    EXPECT_EQ(worker.ThreadMessages()[0], (Received { WM_TEST, 7, 8 }));
    EXPECT_EQ(handledOn, worker.ThreadId());
    EXPECT_EQ(worker.Target().Count(), 0u) << "a thread message goes to no window";

    // Kept to show that the id of an ended thread is refused, just as the id 0 is.
    const DWORD id = worker.ThreadId();
    ASSERT_TRUE(worker.Quit(2000));
    EXPECT_FALSE(PostThreadMessage(id, WM_TEST, 0, 0));
    EXPECT_FALSE(PostThreadMessage(0, WM_TEST, 0, 0));
}

TEST(PostThreadMessage, ToAThreadThatIsNoMessageThreadGoesToItsHandler)
{
    std::vector<Received> got;
    // The handler refers to the local vector, so it must be removed before the test returns.
    platform::SetThreadMessageHandler([&](UINT m, WPARAM w, LPARAM l) { got.push_back({ m, w, l }); });
    EXPECT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_TEST, 1, 0));
    // With no window given, the message goes to the calling thread, which is why the same handler
    // gets it, after the 1 posted before it.
    EXPECT_TRUE(PostMessage(0, WM_TEST, 2, 0)) << "a post to no window is a thread message";
    platform::PumpMessages();
    platform::SetThreadMessageHandler(nullptr);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].wParam, 1u);
    EXPECT_EQ(got[1].wParam, 2u);
}
