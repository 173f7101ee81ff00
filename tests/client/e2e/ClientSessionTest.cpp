// The client's application object and main frame in the test's own process,
// against the test hall and the test game server over their real links.
#include "tests/client/e2e/support/ClientSession.h"

#include "client/generic/GenericGameApp.h"
#include "client/net/GameRequestCodes.h"
#include "client/net/NotifyCodes.h"
#include "client/ui/ColumnListCtrl.h"
#include "client/ui/CommWaitDlg.h"
#include "client/ui/ModelessMsgBox.h"
#include "client/ui/TimedBoxBase.h"
#include "foundation/MessageBlock.h"
#include "platform/base/Process.h"
#include "platform/base/Profile.h"
#include "platform/messages/Messages.h"
#include "resources/DialogIds.h"
#include "tests/support/BlackHoleListener.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/ProxyDaemon.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/SlowHostLookup.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>

using namespace client_e2e;
using testing_support::Gbk;

namespace {

std::vector<std::uint8_t> ScoresNotice(std::int32_t userId, std::int32_t score, std::int32_t silver)
{
    std::vector<std::uint8_t> body(4 + 52, 0);
    const std::int32_t words[] = { 1 };
    std::memcpy(body.data(), words, 4);
    std::memcpy(body.data() + 4 + 16, &userId, 4);
    std::memcpy(body.data() + 4 + 24, &score, 4);
    std::memcpy(body.data() + 4 + 28, &silver, 4);
    return body;
}

// Answers the next modal box with its first button, once it is on screen.
void AnswerNextModalBox(bool* answered)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answered] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            for (QPushButton* button : modal->findChildren<QPushButton*>())
                if (button->isEnabled()) {
                    button->click();
                    break;
                }
            *answered = true;
            poll->deleteLater();
        }
    });
    poll->start(20);
}

// What the waiting dialog shows, looked at every 100 ms from the loop the
// client runs while it waits: a loop that stood still during a wait would
// take no look then, however long the wait took. A look taken while the
// marking condition holds is marked.
class WaitingDialogLooks {
public:
    struct Sample {
        std::string text;
        int darkInText = 0; // dark pixels of the text area in the dialog's own drawing
        bool marked = false;
    };

    explicit WaitingDialogLooks(std::function<bool()> marking = {})
        : m_marking(std::move(marking))
    {
        m_timer.setInterval(100);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start();
    }
    void Stop() { m_timer.stop(); }
    const std::vector<Sample>& Samples() const { return m_samples; }
    // Looks that found the text painted (only the marked ones, when asked).
    int Painted(const std::string& text, bool markedOnly = false) const
    {
        return static_cast<int>(std::count_if(m_samples.begin(), m_samples.end(), [&](const Sample& sample) {
            return sample.text == text && sample.darkInText > 30 && (sample.marked || !markedOnly);
        }));
    }

private:
    void Look()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<CCommWaitDlg*>(widget); dialog && dialog->isVisible()) {
                Sample sample { dialog->Text(), 0, m_marking && m_marking() };
                const QImage image = dialog->grab().toImage();
                const RECT text = dialog->ControlRect(resources::IDC_WAIT_TEXT);
                for (int y = text.top; y < text.bottom; ++y)
                    for (int x = text.left; x < text.right; ++x)
                        sample.darkInText += qGray(image.pixel(x, y)) < 100;
                m_samples.push_back(std::move(sample));
            }
    }

    const std::function<bool()> m_marking;
    QTimer m_timer;
    std::vector<Sample> m_samples;
};

class ClientSessionTest : public testing::Test {
protected:
    void Start(SessionOptions options = {})
    {
        session = std::make_unique<ClientSession>(options);
        app = std::make_unique<CGenericGameApp>();
    }
    void Enter(SessionOptions options = {})
    {
        Start(options);
        ASSERT_TRUE(app->InitInstance(session->CommandLine())) << Gbk(session->ClientLog());
        // The statistics timer starts once the server has let the client in (a looker-on is never "in table").
        ASSERT_TRUE(PumpUntil([this] { return app->Frame()->TimerIdOf(CGameFrameWnd::kStatsTimer) != 0; }))
            << "the client never entered the table; its log: " << Gbk(session->ClientLog());
    }
    // The frame's end asks the application's loop to end.
    void ExpectTheLoopToEnd()
    {
        bool quit = false;
        RunLoopUntilQuit(kWaitMs, &quit);
        EXPECT_TRUE(quit);
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
        session.reset();
    }

    std::unique_ptr<ClientSession> session;
    std::unique_ptr<CGenericGameApp> app;
};

TEST_F(ClientSessionTest, EntersTheTableSeesThePlayersAndLeavesWithTheExitReport)
{
    Enter();
    ServerRequest enter;
    EXPECT_TRUE(session->Server().WaitForRequest(GAME_ENTER, enter, 0));

    // The seat tables and the player list hold the hall's four players.
    const test_hall::HallTable table = test_hall::HallTable::FourPlayers(kUser, kTable, kChair, false);
    for (const PlayerRecord& player : table.players) {
        const PlayerRecord* seated = app->FindPlayer(player.nUserId);
        ASSERT_NE(seated, nullptr) << player.nUserId;
        EXPECT_EQ(seated->nChair, player.nChair);
        EXPECT_STREQ(seated->szUserName, player.szUserName);
    }
    const CColumnListCtrl& list = app->Frame()->PlayerList()->List();
    ASSERT_EQ(list.ItemCount(), 4);
    EXPECT_EQ(Gbk(list.GetItemText(1, 0)), Gbk(table.players[1].szUserName));

    // A generic notice reaches the seat tables through the frame and the dispatcher.
    EXPECT_EQ(session->Server().PushNotice(GAME_SCORES, ScoresNotice(kUser + 2, 777, 5000)), 1);
    EXPECT_TRUE(PumpUntil([this] {
        const PlayerRecord* player = app->FindPlayer(kUser + 2);
        return player && player->nScore == 777;
    }));

    // The hall signs addresses while the client waits for it.
    EXPECT_EQ(
        app->BuildSignedUrl("http://127.0.0.1/page?x=1", 1), "http://127.0.0.1/page?x=1&uid=10001&sign=test-signature");
    EXPECT_EQ(app->BuildSignedUrl("http://127.0.0.1/page", 0), "http://127.0.0.1/page");

    // The hall tells the own player to leave: the client leaves the table and ends 3 s later.
    const HWND frameWindow = app->Frame()->Handle();
    auto leave = InBackground([this] { return session->Hall().SendLeaveRequest(kUser, kChair); });
    bool quit = false;
    const auto ran = RunLoopUntilQuit(kWaitMs, &quit);
    EXPECT_TRUE(quit);
    EXPECT_GE(ran.count(), 2500);
    EXPECT_TRUE(leave.get());

    const std::optional<test_hall::ReceivedExitReport> report = session->Hall().WaitForExitReport(kWaitMs);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->recordType, 2u);
    EXPECT_EQ(report->report.nMainWindow, frameWindow);
    EXPECT_EQ(report->report.nUserId, kUser);
    EXPECT_EQ(report->report.nTableNo, kTable);
    EXPECT_EQ(report->report.nGameRanAtDisconnect, 0);
    EXPECT_GE(session->Server().CountRequests(GAME_LEAVE), 1);
}

TEST_F(ClientSessionTest, LookersOnStatisticsAndAddressesWhileAtTheTable)
{
    Enter();
    // A looker-on the hall announces takes the first free slot.
    auto looker = InBackground(
        [this] { return session->Hall().SendAddLooker(test_hall::HallTable::MakePlayer(20001, kTable, 1, true)); });
    EXPECT_TRUE(PumpUntil([this] { return app->FindPlayer(20001) != nullptr; }));
    EXPECT_TRUE(looker.get());
    EXPECT_EQ(app->Seats().Looker(0)->nUserId, 20001);
    EXPECT_EQ(app->Frame()->PlayerList()->List().ItemCount(), 5);

    // The statistics go out on their timer (a minute in play, a second here).
    EXPECT_NE(app->Frame()->StartStatsTimer(1), 0u);
    EXPECT_TRUE(PumpUntil([this] { return session->Server().CountRequests(GAME_NET_STATS) >= 1; }, 5000));

    // An address opens outside the program, signed by the hall, from a worker.
    const std::string opened = session->ProgramFolder() + "opened.txt";
    const std::string opener = session->ProgramFolder() + "opener.sh";
    testing_support::WriteFile(opener, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + opened + "\"\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const testing_support::ScopedWebOpener webOpener(opener);
    app->OpenUrl("http://127.0.0.1/rules/Korvo.html", 1);
    EXPECT_TRUE(PumpUntil(
        [&opened] { return std::filesystem::exists(opened) && std::filesystem::file_size(opened) > 0; }, 5000));
    EXPECT_EQ(testing_support::ReadFile(opened), "http://127.0.0.1/rules/Korvo.html?uid=10001&sign=test-signature");
    // The worker reports back to the frame once the opener has ended; the
    // report is taken before the client goes.
    testing_support::PumpFor(1000);
}

TEST_F(ClientSessionTest, APageTheDesktopCannotOpenIsToldInATimedBox)
{
    Enter();
    // xdg-open's answer on a desktop without a browser.
    const std::string opener = session->ProgramFolder() + "no-browser.sh";
    testing_support::WriteFile(opener, "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const testing_support::ScopedWebOpener webOpener(opener);
    // The box runs its own loop: it is read and answered from inside it.
    TimedBoxSettings shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
        if (CTimedBoxBase* box = OpenTimedBox(); box && shown.message.empty()) {
            shown = box->Settings();
            PressButton(box, "确定");
        }
    });
    poll.start(20);
    app->OpenUrl("http://127.0.0.1/rules/Korvo.html", 0);
    ASSERT_TRUE(PumpUntil([&shown] { return !shown.message.empty(); }, 20000)) << Gbk(session->ClientLog());
    EXPECT_EQ(Gbk(shown.message), Gbk(CGameFrameWnd::kUrlNotOpenedText));
    EXPECT_EQ(shown.type, 0) << "information, the first button only";
    EXPECT_TRUE(app->Frame()->isVisible()) << "the client plays on";
}

TEST_F(ClientSessionTest, AnotherSkinIsAppliedOneTickLaterAndTheCurrentOneChangesNothing)
{
    Start();
    for (const char* name : { "skins/skin1/", "skins/skin2/" }) {
        std::filesystem::create_directories(session->ProgramFolder() + name);
        testing_support::WriteFile(session->ProgramFolder() + name + "skin.ini", "[SKIN]\r\nName=Skin\r\n");
    }
    ASSERT_TRUE(app->InitInstance(session->CommandLine()));
    CSkinManager& skin = *app->GetSkinManager();
    const std::string first = skin.GetPath();
    ASSERT_FALSE(first.empty()) << "the first skin is the default";
    const int current = skin.FindCurrentIndex();
    ASSERT_GE(current, 0);
    const int other = 1 - current;

    PostMessage(app->Frame()->Handle(), WM_SKIN_COMMAND, CGameFrameWnd::kFirstSkinCommand + current, 0);
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(skin.GetPendingPath().empty()) << "the current skin again changes nothing";

    PostMessage(app->Frame()->Handle(), WM_SKIN_COMMAND, CGameFrameWnd::kFirstSkinCommand + other, 0);
    const std::string chosen = skin.GetSkinPathOfIndex(other);
    EXPECT_TRUE(PumpUntil([&] { return skin.GetPath() == chosen; }, 3000));
    EXPECT_EQ(platform::ReadProfileString("SKIN", "Path", "", app->GetGameIniPath()), chosen);
    EXPECT_FALSE(app->Frame()->isMinimized());

    // A command still queued when the frame goes is dropped, not freed as a block.
    PostMessage(app->Frame()->Handle(), WM_SKIN_COMMAND, CGameFrameWnd::kFirstSkinCommand, 0);
    app->ExitInstance();
    app.reset();
    platform::PumpMessages();
}

TEST_F(ClientSessionTest, AFailedConnectShowsItsTextReportsWithoutAWindowAndEnds)
{
    SessionOptions options;
    options.startServer = false;
    Start(options);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(app->InitInstance(session->CommandLine()));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2900));

    const std::optional<test_hall::ReceivedExitReport> report = session->Hall().WaitForExitReport(kWaitMs);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->recordType, 2u);
    EXPECT_EQ(report->report.nMainWindow, 0u);
    EXPECT_EQ(report->report.nUserId, kUser);
    EXPECT_NE(session->ClientLog().find("无法连接游戏服务器，请稍后再试。"), std::string::npos)
        << Gbk(session->ClientLog());
    EXPECT_EQ(app->GetMainFrame(), nullptr);
}

// A server whose listener never accepts (its backlog full): the connect
// waits its whole time-out, and the waiting dialog keeps painting its text
// and bar all the while, then shows the failure text.
TEST_F(ClientSessionTest, TheWaitingDialogPaintsWhileADirectConnectIsSlow)
{
    const testing_support::BlackHoleListener hole;
    ASSERT_NE(hole.Port(), 0);
    SessionOptions options;
    options.startServer = false;
    options.serverPort = hole.Port();
    Start(options);

    WaitingDialogLooks looks;
    EXPECT_FALSE(app->InitInstance(session->CommandLine()));
    looks.Stop();
    const std::vector<WaitingDialogLooks::Sample>& samples = looks.Samples();

    // The connect's wait (10 s), then the failure text's 3 s after it.
    const std::string connecting = "正在连接游戏服务器......";
    const std::string failed = "无法连接游戏服务器，请稍后再试。";
    EXPECT_GE(looks.Painted(connecting), 5) << "the user-interface thread's loop stood still during the connect";
    EXPECT_GE(looks.Painted(failed), 1) << "the failure text never showed";
    const auto firstFailed = std::find_if(
        samples.begin(), samples.end(), [&](const WaitingDialogLooks::Sample& sample) { return sample.text == failed; });
    EXPECT_TRUE(std::none_of(firstFailed, samples.end(), [&](const WaitingDialogLooks::Sample& sample) {
        return sample.text != failed;
    })) << "the failure text stays until the dialog goes";
}

TEST_F(ClientSessionTest, AnUnreachableProxyIsNamedInTheFailureText)
{
    SessionOptions options;
    test_hall::HallProxySettings proxy;
    proxy.host = "127.0.0.1";
    proxy.nPort = testing_support::UnusedLoopbackPort();
    proxy.nSock = 3;
    options.proxy = proxy;
    Start(options);
    EXPECT_FALSE(app->InitInstance(session->CommandLine()));
    EXPECT_NE(session->ClientLog().find("无法连接代理服务器【127.0.0.1】，请检查设置是否正确。"), std::string::npos)
        << Gbk(session->ClientLog());
    const std::optional<test_hall::ReceivedExitReport> report = session->Hall().WaitForExitReport(kWaitMs);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->report.nMainWindow, 0u);
}

// The hall's proxy is named by a host whose look-up takes seconds: the
// waiting dialog keeps painting its text meanwhile, and the client then goes
// through the proxy to the table.
TEST_F(ClientSessionTest, TheWaitingDialogPaintsWhileTheProxyNameIsLookedUp)
{
    std::string error;
    auto dante = testing_support::ProxyDaemon::Start(testing_support::ProxyDaemon::Kind::Dante, error);
    ASSERT_TRUE(dante) << error;
    testing_support::SlowHostLookup lookup({ { "slow-proxy.test", "127.0.0.1" } }, std::chrono::seconds(3));
    SessionOptions options;
    test_hall::HallProxySettings proxy;
    proxy.host = "slow-proxy.test";
    proxy.nPort = dante->Port();
    proxy.nSock = 3;
    options.proxy = proxy;
    Start(options);
    WaitingDialogLooks looks([&lookup] { return lookup.Busy(); });
    ASSERT_TRUE(app->InitInstance(session->CommandLine())) << Gbk(session->ClientLog());
    looks.Stop();
    EXPECT_EQ(lookup.Questions().size(), 1u);
    EXPECT_GE(looks.Painted("正在连接游戏服务器......", true), 5)
        << "the user-interface thread's loop stood still during the look-up";
    ASSERT_TRUE(PumpUntil([this] { return app->Frame()->TimerIdOf(CGameFrameWnd::kStatsTimer) != 0; }))
        << "the client never entered the table through the proxy; its log: " << Gbk(session->ClientLog());
}

TEST_F(ClientSessionTest, TheClientEndsWithinASecondOnceTheHallHasGone)
{
    Enter();
    session->Hall().Vanish();
    bool quit = false;
    const auto ran = RunLoopUntilQuit(5000, &quit);
    EXPECT_TRUE(quit);
    EXPECT_LE(ran.count(), 1500);
    EXPECT_TRUE(session->Hall().ExitReports().empty()) << "the hall has gone: nobody to report to";
}

TEST_F(ClientSessionTest, ALostConnectionIsToldInABoxThatClosesTheClient)
{
    Enter();
    CGameConnection& connection = *app->GetConnection();

    // A notice of an earlier connection is dropped without effect.
    auto stale = std::make_unique<ContextBlock>();
    stale->connectionId = connection.GetConnectionId() + 1;
    auto closed = std::make_unique<MessageBlock>();
    closed->head[1] = NET_CODE_CLOSED;
    ASSERT_TRUE(PostMessage(app->Frame()->Handle(), WM_NET_NOTIFY, reinterpret_cast<WPARAM>(stale.release()),
        reinterpret_cast<LPARAM>(closed.release())));
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(OpenModelessBox(), nullptr);
    EXPECT_TRUE(connection.IsConnected());

    session->Server().Stop();
    ASSERT_TRUE(PumpUntil([] { return OpenModelessBox() != nullptr; }));
    CModelessMsgBox* box = OpenModelessBox();
    EXPECT_EQ(Gbk(box->Settings().message), Gbk("与服务器连接断开。"));
    EXPECT_EQ(box->Countdown(), 30);
    EXPECT_FALSE(connection.IsConnected());

    PressButton(box, "确定");
    bool quit = false;
    RunLoopUntilQuit(kWaitMs, &quit);
    EXPECT_TRUE(quit);
    const std::optional<test_hall::ReceivedExitReport> report = session->Hall().WaitForExitReport(kWaitMs);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->recordType, 2u) << "no game was running";
}

TEST_F(ClientSessionTest, ARefusalInARandomSeatRoomKeepsTheTableOpenUntilTheServerLetsGo)
{
    SessionOptions options;
    options.roomOptions = 0x40;
    Enter(options);
    std::string error;
    ASSERT_TRUE(session->Server().Faults().Parse("reply 201125 210086\n", error)) << error;

    bool answered = false;
    AnswerNextModalBox(&answered);
    EXPECT_FALSE(app->Frame()->OnClose());
    EXPECT_TRUE(answered) << "the refusal is shown in a box";
    EXPECT_TRUE(IsWindow(app->Frame()->Handle()));
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(session->Hall().ExitReports().empty());
    EXPECT_EQ(session->Server().CountRequests(GAME_LEAVE), 0);

    // The server lets the player go the second time: no leave request, the exit report.
    EXPECT_TRUE(app->Frame()->OnClose());
    ExpectTheLoopToEnd();
    EXPECT_TRUE(session->Hall().WaitForExitReport(kWaitMs));
    EXPECT_EQ(session->Server().CountRequests(GAME_ASK_LEAVE), 2);
    EXPECT_EQ(session->Server().CountRequests(GAME_LEAVE), 0);
}

TEST_F(ClientSessionTest, ALookerOnLeavesWithoutTheRunningGameQuestion)
{
    SessionOptions options;
    options.lookOn = true;
    Enter(options);
    session->Server().SetGameRunning(true);
    EXPECT_TRUE(app->Frame()->OnClose());
    ExpectTheLoopToEnd();
    EXPECT_EQ(session->Server().CountRequests(GAME_QUERY_RUNNING), 0);
    const std::optional<test_hall::ReceivedExitReport> report = session->Hall().WaitForExitReport(kWaitMs);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->report.nLookOn, 1);
}

TEST_F(ClientSessionTest, AfterTheGameOverNoticeTheHallsLeaveRecordIsIgnored)
{
    Enter();
    session->Server().PushNotice(GAME_OVER, {});
    ASSERT_TRUE(PumpUntil([this] { return !app->Frame()->IsTableOpen(); }));
    auto leave = InBackground([this] { return session->Hall().SendLeaveRequest(kUser + 1, 1); });
    ASSERT_TRUE(PumpUntil([&leave] { return leave.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_TRUE(leave.get());
    EXPECT_EQ(app->Frame()->TimerIdOf(CGameFrameWnd::kCloseTimer), 0u);
}

TEST_F(ClientSessionTest, ACommandLineOfTooFewFieldsAsksAboutTheHallAndEnds)
{
    Start();
    bool answered = false;
    AnswerNextModalBox(&answered); // the first button is "Yes": the hall is started
    EXPECT_FALSE(app->InitInstance("1001|127.0.0.1|7|65537|0|10001|3|0"));
    EXPECT_TRUE(answered);
    EXPECT_EQ(app->GetMainFrame(), nullptr);
    const std::string marker = session->HallFiles().HallStartedMarker();
    EXPECT_TRUE(PumpUntil([&marker] { return std::filesystem::exists(marker); }, 5000)) << "the hall was not started";
}

} // namespace
