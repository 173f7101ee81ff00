/*
 * Starts a real CGameCommThread and checks that it relays notices to a frame window and runs the
 * waiting dialog. Notices are pairs of heap blocks posted to the thread, which passes them to the
 * window set by WM_COMM_SET_TARGET; those it cannot deliver go to a registered discarder that
 * frees and counts them. Window messages and dialog changes reach the test's own thread, so the
 * tests pump events before they look at the results.
 */
#include "client/net/GameCommThread.h"

#include "client/net/CommMessages.h"
#include "platform/messages/ModalWait.h"
#include "platform/ui/Fonts.h"
#include "tests/client/ui/ClientUiTestSupport.h"
#include "tests/support/GbkPrint.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using client_test::PumpUntil;
using client_test::RecordingWindow;
using testing_support::Gbk;

namespace {

// The notice blocks of these tests: a sequence number each; whoever ends up
// with one deletes it.
struct TestNotice {
    // The context block holds the number and the message block its negative, so the receiver can
    // tell that the two belong together.
    int sequence;
};

// Atomic because the discarder can run on the communication thread while the test thread polls the
// count.
std::atomic<int> g_discarded { 0 };

// Counts once per message although it frees two blocks. The casts must match the types PostNotice
// allocates.
void DiscardTestNotice(UINT, WPARAM wParam, LPARAM lParam)
{
    delete reinterpret_cast<TestNotice*>(wParam);
    delete reinterpret_cast<TestNotice*>(lParam);
    ++g_discarded;
}

// Until the post succeeds the two pointers own the blocks, so a refused post frees them on return.
bool PostNotice(DWORD threadId, int sequence)
{
    auto context = std::make_unique<TestNotice>(TestNotice { sequence });
    auto message = std::make_unique<TestNotice>(TestNotice { -sequence });
    if (!PostThreadMessage(
            threadId, WM_NET_NOTIFY, reinterpret_cast<WPARAM>(context.get()), reinterpret_cast<LPARAM>(message.get())))
        return false;
    // The receiver may already have deleted the blocks by now; release() only forgets the pointers
    // and does not touch what they point to.
    context.release();
    message.release();
    return true;
}

// The frame's side: takes the blocks, remembers their order, frees them.
class NoticeFrame : public RecordingWindow {
public:
    // There is no lock, so this relies on the handler running on the thread that pumps events and
    // reads the list.
    std::vector<int> sequences;
    NoticeFrame()
    {
        onMessage = [this](const Message& m) {
            if (m.message != WM_NET_NOTIFY)
                return;
            // Both blocks get owners before anything is compared, so they are freed on every way
            // out.
            std::unique_ptr<TestNotice> context(reinterpret_cast<TestNotice*>(m.wParam));
            std::unique_ptr<TestNotice> message(reinterpret_cast<TestNotice*>(m.lParam));
            EXPECT_EQ(context->sequence, -message->sequence);
            sequences.push_back(context->sequence);
        };
    }
};

class GameCommThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ui::InstallFontSubstitutes();
        // The discarder has to be in place before the first notice is posted. A test's locals, the
        // thread among them, are destroyed before TearDown removes it again.
        platform::SetMessageDiscarder(WM_NET_NOTIFY, &DiscardTestNotice);
        // The counter is global, so a previous test's discards would otherwise be counted here.
        g_discarded = 0;
    }
    void TearDown() override { platform::SetMessageDiscarder(WM_NET_NOTIFY, nullptr); }
};

} // namespace

TEST_F(GameCommThreadTest, RelaysNoticesFromSocketThreadsToTheFrameInOrder)
{
    CGameCommThread thread("");
    ASSERT_TRUE(thread.StartThread());
    NoticeFrame frame;

    // Before the frame is known, notices are freed and lost.
    ASSERT_TRUE(PostNotice(thread.ThreadId(), 1000));
    ASSERT_TRUE(PumpUntil([&] { return g_discarded == 1; }));

    ASSERT_TRUE(PostThreadMessage(thread.ThreadId(), WM_COMM_SET_TARGET, frame.Handle(), 0));
    // Without this wait the first of the 200 notices would not be known to follow the change of
    // target.
    ASSERT_TRUE(PumpUntil([&] { return thread.TargetWindow() == frame.Handle(); }));

    constexpr int kNotices = 200;
    std::thread socketThread([&] {
        for (int i = 0; i < kNotices; ++i)
            ASSERT_TRUE(PostNotice(thread.ThreadId(), i));
    });
    // Posting does not wait for the receiver, so the join returns even though this thread is not
    // pumping yet.
    socketThread.join();
    ASSERT_TRUE(PumpUntil([&] { return frame.sequences.size() == kNotices; }));
    for (int i = 0; i < kNotices; ++i)
        ASSERT_EQ(frame.sequences[static_cast<std::size_t>(i)], i);
    // Still the one notice from before the target was set: none of the 200 took the discard path.
    EXPECT_EQ(g_discarded, 1);
    EXPECT_TRUE(thread.Stop());
}

TEST_F(GameCommThreadTest, ANoticeForAFrameThatHasGoneIsFreedAndPostsNothing)
{
    CGameCommThread thread("");
    ASSERT_TRUE(thread.StartThread());
    HWND gone = 0;
    {
        // The inner block destroys the window and leaves only the number of its handle.
        NoticeFrame frame;
        gone = frame.Handle();
    }
    PostThreadMessage(thread.ThreadId(), WM_COMM_SET_TARGET, gone, 0);
    // Both posts go into the same queue, so the dead target is in place when the notice is read;
    // no wait is needed between them.
    ASSERT_TRUE(PostNotice(thread.ThreadId(), 5));
    ASSERT_TRUE(PumpUntil([&] { return g_discarded == 1; }));
    EXPECT_TRUE(thread.Stop());
}

TEST_F(GameCommThreadTest, DrivesTheWaitingDialogWithTimedTexts)
{
    platform::FakeTickClock clock(100);
    CGameCommThread thread("", clock);
    ASSERT_TRUE(thread.StartThread());
    CCommWaitDlg& dialog = *thread.WaitDialog();
    EXPECT_NE(thread.WaitDialogWindow(), 0u);

    // Hiding while nothing is shown changes nothing.
    EXPECT_TRUE(CGameCommThread::PostHideWaitText(thread.ThreadId()));
    // Nothing visible will happen, so there is no condition to wait for; a fixed time lets the
    // hide request arrive.
    client_test::PumpFor(30);
    EXPECT_FALSE(dialog.isVisible());

    ASSERT_TRUE(CGameCommThread::PostWaitText(thread.ThreadId(), "无法连接游戏服务器，请稍后再试。", 3));
    ASSERT_TRUE(PumpUntil([&] { return dialog.isVisible(); }));
    EXPECT_EQ(Gbk(dialog.Text()), Gbk("无法连接游戏服务器，请稍后再试。"));
    clock.Advance(3000);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.isVisible(); }));

    // Zero seconds sets no end, so this text leaves only through the hide request that follows.
    ASSERT_TRUE(CGameCommThread::PostWaitText(thread.ThreadId(), "正在连接游戏服务器......", 0));
    ASSERT_TRUE(PumpUntil([&] { return dialog.isVisible(); }));
    ASSERT_TRUE(CGameCommThread::PostHideWaitText(thread.ThreadId()));
    ASSERT_TRUE(PumpUntil([&] { return !dialog.isVisible(); }));

    EXPECT_TRUE(thread.Stop());
    EXPECT_FALSE(thread.IsRunning());
    // A stopped thread takes nothing, and the text is not left allocated.
    EXPECT_FALSE(CGameCommThread::PostWaitText(thread.ThreadId(), "late", 1));
    EXPECT_TRUE(thread.Stop());
}

TEST_F(GameCommThreadTest, StopsWithinTheWaitAndHidesTheDialog)
{
    CGameCommThread thread("");
    ASSERT_TRUE(thread.StartThread());
    ASSERT_TRUE(CGameCommThread::PostWaitText(thread.ThreadId(), "x", 0));
    ASSERT_TRUE(PumpUntil([&] { return thread.WaitDialog()->isVisible(); }));
    EXPECT_TRUE(thread.Stop(CGameCommThread::kStopWaitMs));
    // The dialog can be asked for after Stop, but it disappears only once this thread pumps
    // events.
    ASSERT_TRUE(PumpUntil([&] { return !thread.WaitDialog()->isVisible(); }));
}

TEST_F(GameCommThreadTest, TheWaitingDialogAnswersWhileTheUserInterfaceThreadWaits)
{
    CGameCommThread thread("");
    ASSERT_TRUE(thread.StartThread());
    CCommWaitDlg& dialog = *thread.WaitDialog();
    platform::Event answered(true, false);
    bool shownWhenAnswered = false;
    dialog.SetCopyDataHandler([&](WPARAM, LPARAM) -> LRESULT {
        // Recorded before the event is set, so the value is there when the waiting thread goes on.
        shownWhenAnswered = dialog.isVisible();
        answered.Set();
        return 1;
    });
    RecordingWindow other; // an ordinary window: held until the wait ends
    ASSERT_TRUE(CGameCommThread::PostWaitText(thread.ThreadId(), "正在连接游戏服务器......", 0));
    ASSERT_TRUE(PostMessage(other.Handle(), 0x8600, 0, 0));

    // The hall answers by a send from its own thread, as the hall link does.
    std::thread hall([&] {
        // The pause lets the other thread enter its wait first. The send then blocks until the
        // dialog's thread serves it, so the event is set only if the wait itself lets the dialog's
        // messages through.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        SendMessage(dialog.Handle(), 0x004A, 0, 0);
    });
    const platform::ModalWaitResult result = platform::ModalWaitFor(answered, 5000);
    // Joining before the wait would block: the hall's send cannot finish while the dialog's thread
    // stands still.
    hall.join();
    EXPECT_EQ(result, platform::ModalWaitResult::Signalled);
    // Nothing was pumped between posting the text and the wait, so the dialog must have been shown
    // during the wait.
    EXPECT_TRUE(shownWhenAnswered);
    EXPECT_TRUE(PumpUntil([&] { return other.Count(0x8600) == 1; }));
    EXPECT_TRUE(thread.Stop());
}
