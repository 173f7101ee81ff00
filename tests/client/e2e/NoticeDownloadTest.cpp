// The frame's periodic notice download, end to end: the room's notice host
// is a loopback web server, and the notice file's text reaches the chat pane.
#include "client/generic/GenericGameApp.h"
#include "tests/client/e2e/support/ClientSession.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/TestHttpServer.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace client_e2e;
using testing_support::Gbk;

namespace {

// Runs the generic client against a loopback web server and checks that a served notice text
// reaches the chat pane, and that an interval of zero fetches nothing. The app's MakeFrame builds
// a frame whose GetChatView hands out a recording pane, so what the frame appends as system text
// lands in systemTexts, where the tests poll for it. A test serves its file before calling Enter,
// since the client may ask for it as soon as it runs.
class RecordingChatPane : public CNoticeChatPane {
public:
    void PlayerChat(std::span<const std::uint8_t>) override { }
    void ChatNotice(std::span<const std::uint8_t>) override { }
    void PlayerCalled(std::span<const std::uint8_t>) override { }
    void LookerLeft(const PlayerRecord&) override { }
    void PlayerSat(const PlayerRecord&) override { }
    void PlayerLeft(const PlayerRecord&) override { }
    void RandomTable() override { }
    void LookerJoined(const PlayerRecord&) override { }
    void AppendSystemText(const std::string& text) override { systemTexts.push_back(text); }

    std::vector<std::string> systemTexts;
};

class FrameWithChat : public CGenericFrame {
public:
    using CGenericFrame::CGenericFrame;
    CNoticeChatPane* GetChatView() override { return &chat; }
    RecordingChatPane chat;
};

class AppWithChat : public CGenericGameApp {
public:
    // The unchecked cast holds because MakeFrame below builds a FrameWithChat.
    FrameWithChat* ChatFrame() { return static_cast<FrameWithChat*>(Frame()); }

protected:
    std::unique_ptr<CGenericFrame> MakeFrame() override { return std::make_unique<FrameWithChat>(*this); }
};

class NoticeDownloadTest : public testing::Test {
protected:
    void Enter(std::int32_t interval)
    {
        SessionOptions options;
        options.noticeInterval = interval;
        options.noticeHost = web.HostAndPort();
        session = std::make_unique<ClientSession>(options);
        app = std::make_unique<AppWithChat>();
        ASSERT_TRUE(app->InitInstance(session->CommandLine()));
        // A stats timer with an id is the sign that the frame is up; the tests read frame state
        // only after that.
        ASSERT_TRUE(PumpUntil([this] { return app->Frame()->TimerIdOf(CGameFrameWnd::kStatsTimer) != 0; }));
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        // The app goes before the session, because it was started from the session's command line
        // and may still use what the session provides.
        app.reset();
        session.reset();
    }

    testing_support::TestHttpServer web;
    std::unique_ptr<ClientSession> session;
    std::unique_ptr<AppWithChat> app;
};

TEST_F(NoticeDownloadTest, TheNoticeFileReachesTheChatPaneAndLeavesNothingBehind)
{
    // Host and path are joined with a slash of their own, as the notice hosts expect.
    web.Serve("//notify/game/1001.txt", "<NOTIFY>今晚八点比赛");
    Enter(1);
    ASSERT_TRUE(PumpUntil([this] { return !app->ChatFrame()->chat.systemTexts.empty(); }, 5000))
        << "requests " << web.Requests().size() << "; the client's log: " << Gbk(session->ClientLog());
    EXPECT_EQ(Gbk(app->ChatFrame()->chat.systemTexts.front()), Gbk("<NOTIFY>今晚八点比赛"));
    // Each used job leaves the frame's list, and the downloaded file is gone.
    EXPECT_TRUE(PumpUntil([this] { return app->Frame()->NoticeJobCount() == 0; }, 3000));
    EXPECT_FALSE(std::filesystem::exists(session->ProgramFolder() + "temp/1_1001.txt"));
}

TEST_F(NoticeDownloadTest, AnIntervalOfNoneDownloadsNothing)
{
    web.Serve("//notify/game/1001.txt", "<notify>x");
    Enter(0);
    // The condition never holds, so this pumps messages for the full 1500 ms, giving an unwanted
    // download time to show itself before the checks.
    PumpUntil([] { return false; }, 1500);
    EXPECT_EQ(app->Frame()->TimerIdOf(CGameFrameWnd::kNoticeTimer), 0u);
    EXPECT_TRUE(web.Requests().empty());
    EXPECT_TRUE(app->ChatFrame()->chat.systemTexts.empty());
}

} // namespace
