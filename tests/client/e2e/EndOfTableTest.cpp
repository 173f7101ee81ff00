// How a table ends for the client in the test's own process: every box that
// tells the end closes the client through the frame's close (the leave
// request, the exit report), the results box opens its address signed by the
// hall, and the hall's leave record is obeyed on its own conditions.
#include "client/generic/GenericGameApp.h"
#include "client/hall/HallRecordTypes.h"
#include "client/net/GameConnection.h"
#include "client/net/GameRequestCodes.h"
#include "client/net/NotifyCodes.h"
#include "client/ui/ModelessMsgBox.h"
#include "platform/base/Process.h"
#include "tests/client/e2e/support/ClientSession.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/ScopedSetting.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

using namespace client_e2e;
using testing_support::Gbk;

namespace {

// The name is the only argument. A format without %s ignores it, so a text such as the table round
// limit's comes back unchanged. The buffer keeps at most 255 bytes of the result.
std::string Formatted(const char* format, const std::string& name)
{
    char text[256];
    std::snprintf(text, sizeof text, format, name.c_str());
    return text;
}

// The way Finish lets a box go: a press of 确定, a press of 取消, or no press at all while the box
// clock runs out.
enum class Ending { FirstButton, SecondButton, Countdown };

// One test may run several clients in turn: End takes the current one down completely, and the
// next Enter or Start builds a new session and application.
class EndOfTableTest : public testing::Test {
protected:
    void Start(SessionOptions options = {})
    {
        session = std::make_unique<ClientSession>(options);
        app = std::make_unique<CGenericGameApp>();
        // The boxes count on this clock, which moves only when Finish advances it, so a countdown
        // of 30 or 60 s costs no such real time and cannot run out while a test is still reading
        // the box.
        app->SetBoxClock(boxClock);
    }
    void Enter(SessionOptions options = {})
    {
        Start(options);
        ASSERT_TRUE(app->InitInstance(session->CommandLine())) << Gbk(session->ClientLog());
        // InitInstance may return before the client is at the table. The running timer marks the
        // entry, for a looker-on too.
        ASSERT_TRUE(PumpUntil([this] { return app->Frame()->TimerIdOf(CGameFrameWnd::kStatsTimer) != 0; }))
            << "the client never entered the table; its log: " << Gbk(session->ClientLog());
    }
    // Runs between two clients of one test and again from TearDown. The second call finds both
    // pointers empty and does nothing.
    void End()
    {
        if (app)
            app->ExitInstance();
        // The application goes before the session, whose hall and server it is linked to.
        app.reset();
        session.reset();
    }
    void TearDown() override { End(); }

    // A function that returns a value cannot use ASSERT, so a missing box is only recorded here
    // and null is returned; the callers assert on the pointer before they use it.
    CModelessMsgBox* WaitForBox()
    {
        EXPECT_TRUE(PumpUntil([] { return OpenModelessBox() != nullptr; })) << Gbk(session->ClientLog());
        return OpenModelessBox();
    }
    void Finish(CModelessMsgBox* box, Ending ending)
    {
        switch (ending) {
        case Ending::FirstButton:
            PressButton(box, "确定");
            break;
        case Ending::SecondButton:
            PressButton(box, "取消");
            break;
        case Ending::Countdown:
            // From 30 this makes 29 rounds and leaves 1. Each round waits until the box has taken
            // its second before the next is added, and the box is still open after the last round,
            // so reading its countdown is valid throughout.
            for (int left = box->Countdown(); left > 1; --left) {
                boxClock.Advance(1000);
                ASSERT_TRUE(PumpUntil([&] { return box->Countdown() < left; }));
            }
            // The last second ends the box in the application's own loop, which the close then ends.
            boxClock.Advance(1000);
            break;
        }
    }
    // The client ends by the frame's close: the leave request and the exit report of its window.
    void ExpectTheFramesClose(HWND frameWindow, std::uint32_t recordType = 2)
    {
        // The flag tells a loop that was asked to end from one that merely ran for the whole wait.
        bool quit = false;
        RunLoopUntilQuit(kWaitMs, &quit);
        EXPECT_TRUE(quit) << "the client stayed at a dead table";
        const std::optional<test_hall::ReceivedExitReport> report = session->Hall().WaitForExitReport(kWaitMs);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->recordType, recordType);
        // Callers take the handle before the box is answered, because the frame may be gone by
        // now.
        EXPECT_EQ(report->report.nMainWindow, frameWindow);
        EXPECT_EQ(report->report.nUserId, kUser);
    }

    // Declared before the application so that it outlives it: the boxes read this very object. It
    // is not set back between clients, so its value keeps growing through the rows of one test.
    platform::FakeTickClock boxClock { 0 };
    std::unique_ptr<ClientSession> session;
    std::unique_ptr<CGenericGameApp> app;
};

// Each row gets a client of its own, since every ending closes it. Among them the rows cover both
// buttons and the countdown.
TEST_F(EndOfTableTest, EveryEndOfTableBoxClosesTheClientWhicheverWayItGoes)
{
    struct Row {
        const char* name;
        std::int32_t code;
        std::vector<std::uint8_t> body;
        const char* format; // with the name of user kUser + 1, when it has a %s
        int countdown;
        Ending ending;
    };
    const std::int32_t other = kUser + 1;
    // The braced pairs give an offset in the body and the value put there: 16 at offset 12 is the
    // limit shown as 16局. Times are hour * 100 + minute, so 800 reads 8点00分 and 2230 reads 22点30分.
    const Row rows[] = {
        { "silver short", GAME_SILVER_SHORT, NoticeWords(4, { { 0, other } }), "%s的银子不够了，这一桌游戏结束。", 30,
            Ending::FirstButton },
        { "score short", GAME_SCORE_SHORT, NoticeWords(4, { { 0, other } }), "%s的积分不够了，这一桌游戏结束。", 30,
            Ending::SecondButton },
        { "score over", GAME_SCORE_OVER, NoticeWords(4, { { 0, other } }), "%s的积分超出限制，这一桌游戏结束。", 30,
            Ending::Countdown },
        { "player round limit", GAME_PLAYER_ROUND_LIMIT, NoticeWords(16, { { 0, other }, { 12, 16 } }),
            "%s的总局数超出限制(16局)，这一桌游戏结束。", 30, Ending::FirstButton },
        { "table round limit", GAME_TABLE_ROUND_LIMIT, NoticeWords(12, { { 8, 8 } }),
            "这一桌的局数超出限制(8局)，游戏结束。", 30, Ending::SecondButton },
        { "time closed", GAME_TIME_CLOSED, NoticeWords(92, { { 8, 1 }, { 28, 800 }, { 60, 2230 } }),
            "已超出限定时间，不能继续游戏。下列时间段开放：\r\n\r\n8点00分 ~ 22点30分\r\n", 60, Ending::Countdown },
        { "server text", GAME_SERVER_TEXT, NoticeWords(8, {}, 8, "服务器维护，本桌结束。"), "服务器维护，本桌结束。",
            60, Ending::FirstButton },
    };
    for (const Row& row : rows) {
        // Failures inside the helpers name the row as well.
        SCOPED_TRACE(row.name);
        Enter();
        const HWND frameWindow = app->Frame()->Handle();
        const std::string expected = Formatted(row.format, app->GetUserName(other));
        ASSERT_EQ(session->Server().PushNotice(row.code, row.body), 1);
        CModelessMsgBox* box = WaitForBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Gbk(box->Settings().message), Gbk(expected));
        // Read before Finish moves the clock, so this is the full starting value.
        EXPECT_EQ(box->Countdown(), row.countdown);
        EXPECT_EQ(Gbk(box->Settings().title), Gbk("四人麻将"));
        Finish(box, row.ending);
        ExpectTheFramesClose(frameWindow);
        // The leave request wants no reply: the frame may be gone before the server counts it.
        EXPECT_TRUE(PumpUntil([&] { return session->Server().CountRequests(GAME_LEAVE) >= 1; }));
        // Without this, the next Start would replace the session while the old application still
        // existed.
        End();
    }
}

TEST_F(EndOfTableTest, TheResultsBoxOpensTheAddressSignedByTheHallThenClosesTheClient)
{
    Enter();
    const HWND frameWindow = app->Frame()->Handle();
    const std::string opened = session->ProgramFolder() + "opened.txt";
    const std::string opener = session->ProgramFolder() + "opener.sh";
    // The script stands in for the web opener and writes its first argument without a line end, so
    // the file can be compared with the address exactly.
    testing_support::WriteFile(opener, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + opened + "\"\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const testing_support::ScopedWebOpener webOpener(opener);

    // The text before the bar becomes the box's message, and the part after it is the address to
    // open.
    ASSERT_EQ(session->Server().PushNotice(
                  GAME_RESULTS_BOX, NoticeWords(32, {}, 32, "本局成绩已经出来了|http://127.0.0.1/results?table=3")),
        1);
    CModelessMsgBox* box = WaitForBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Gbk(box->Settings().message), Gbk("本局成绩已经出来了"));
    EXPECT_EQ(box->Countdown(), 60);
    EXPECT_FALSE(app->GetConnection()->IsConnected()) << "the results close the connection first";

    PressButton(box, "查看成绩");
    // No leave request is checked here, because the connection is already closed; the exit report
    // still has to come.
    ExpectTheFramesClose(frameWindow);
    // The shell creates the file before printf fills it, so its existence alone would not be
    // enough.
    EXPECT_TRUE(PumpUntil(
        [&opened] { return std::filesystem::exists(opened) && std::filesystem::file_size(opened) > 0; }, 5000));
    // The address already has a query, so the hall's fields are joined with & and not with ?.
    EXPECT_EQ(testing_support::ReadFile(opened), "http://127.0.0.1/results?table=3&uid=10001&sign=test-signature");
    bool askedTheHall = false;
    for (const test_hall::ReceivedMessage& message : session->Hall().Messages())
        askedTheHall = askedTheHall || message.message == WM_HALL_WEB_SIGN;
    EXPECT_TRUE(askedTheHall);
}

TEST_F(EndOfTableTest, AWatchedPlayerWhoLeavesEndsTheLookingOnAndTheClient)
{
    SessionOptions options;
    options.lookOn = true;
    Enter(options);
    const HWND frameWindow = app->Frame()->Handle();
    // Built before the notice is pushed, because the notice zeroes the record that holds the name.
    const std::string expected = Formatted("%s 已经离开，旁观结束。", app->GetSeatDisplayName(kChair));
    ASSERT_EQ(session->Server().PushNotice(
                  GAME_PLAYER_LEFT, NoticeWords(32, { { 0, kUser + 1 }, { 4, kChair }, { 28, kTable } })),
        1);
    CModelessMsgBox* box = WaitForBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Gbk(box->Settings().message), Gbk(expected));
    EXPECT_EQ(app->FindPlayer(kUser + 1), nullptr) << "the record is zeroed";
    PressButton(box, "取消");
    ExpectTheFramesClose(frameWindow);
}

TEST_F(EndOfTableTest, TheHallsLeaveRecordEndsALookerOnAndAClientWithoutItsEnterRecord)
{
    // A looker-on is not seated at the chair it watches: it is told to leave all the same.
    SessionOptions lookOn;
    lookOn.lookOn = true;
    Enter(lookOn);
    HWND frameWindow = app->Frame()->Handle();
    // Sent from another thread, because the client handles the record in the loop that this thread
    // runs next.
    auto leave = InBackground([this] { return session->Hall().SendLeaveRequest(kUser, kChair); });
    ExpectTheFramesClose(frameWindow);
    EXPECT_TRUE(leave.get());
    End();

    // Nobody is in the tables before the enter record; the record for a player is acted on.
    SessionOptions waiting;
    waiting.sendEnterRecord = false;
    Start(waiting);
    // Enter is not used, as it waits for a client that is let in to the table; the named window
    // shows here that the hall can reach the client.
    ASSERT_TRUE(app->InitInstance(session->CommandLine())) << Gbk(session->ClientLog());
    ASSERT_TRUE(session->Hall().WaitForGameWindow(kWaitMs));
    EXPECT_EQ(app->FindPlayer(kUser + 1), nullptr);
    frameWindow = app->Frame()->Handle();
    // The record names another player than the client's own, yet with empty tables it ends the
    // client.
    leave = InBackground([this] { return session->Hall().SendLeaveRequest(kUser + 1, 1); });
    ExpectTheFramesClose(frameWindow);
    EXPECT_TRUE(leave.get());
    EXPECT_TRUE(PumpUntil([&] { return session->Server().CountRequests(GAME_LEAVE) >= 1; }));
}

} // namespace
