// The application's resynchronisation against the test server: a table-state
// request that succeeds at the second try rebuilds once and shows nothing;
// three failures take three 3 s pauses, then the 10 s box, the connection's
// close and the main window's; on the classic table the rebuild redraws the
// seat plates and the whole view.
#include "client/net/GameRequestCodes.h"
#include "client/ui/SeatLabels.h"
#include "client/ui/TimedBoxBase.h"
#include "mahjong/app/AppSceneContext.h"
#include "mahjong/app/MainFrame.h"
#include "mahjong/app/VariantApp.h"
#include "mahjong/classic/MJGameTableView.h"
#include "mahjong/display/DisplayChoice.h"
#include "mahjong/views/MJGameTableView2.h"
#include "platform/messages/Messages.h"
#include "tests/client/e2e/support/ClientSession.h"
#include "tests/mahjong/play/PlaySession.h"
#include "tests/mahjong/play/StackedDeck.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/SharedAssetTree.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace client_e2e;
using testing_support::Gbk;

namespace {

// The game object that counts its rebuilds.
class CountingScene : public CVariantScene {
public:
    CountingScene()
        : CVariantScene(mjdisplay::TableDisplays())
    {
    }
    std::vector<std::string> calls;
    void ResetTable() override { calls.push_back("reset"); }
    void RestoreTable() override { calls.push_back("restore"); }
    void Relayout(int reason) override { calls.push_back("relayout " + std::to_string(reason)); }
};

// The application whose pauses are noted instead of slept.
class ResyncApp : public CVariantApp {
public:
    ResyncApp() { scene.SetContext(AppSceneContext()); }
    // The frame's table view hosts the scene: it goes first.
    ~ResyncApp() override { ReleaseMainWindow(); }

    std::vector<DWORD> pauses;
    CountingScene scene;
    CVariantScene* GetGame() override { return &scene; }

protected:
    void ResyncPause(DWORD ms) override { pauses.push_back(ms); }
};

class ResyncTest : public testing::Test {
protected:
    void Enter(const std::string& faults)
    {
        session = std::make_unique<ClientSession>();
        testing_support::LinkSharedAssetTree(MJ_ASSETS_FOLDER, session->ProgramFolder());
        std::string error;
        ASSERT_TRUE(session->Server().Faults().Parse(faults, error)) << error;
        app = std::make_unique<ResyncApp>();
        app->SetBoxClock(boxClock);
        ASSERT_TRUE(app->InitInstance(session->CommandLine())) << Gbk(session->ClientLog());
        ASSERT_TRUE(PumpUntil([this] { return app->GetMainFrame()->TimerIdOf(CGameFrameWnd::kStatsTimer) != 0; }))
            << Gbk(session->ClientLog());
        app->scene.calls.clear();
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
        session.reset();
    }

    platform::FakeTickClock boxClock { 5000 };
    std::unique_ptr<ClientSession> session;
    std::unique_ptr<ResyncApp> app;
};

TEST_F(ResyncTest, ASecondTrySucceedingRebuildsTheTableOnceAndShowsNothing)
{
    Enter("reply 201140 1010\n");
    auto* view = dynamic_cast<CMJGameTableView2*>(app->GetMainFrame()->GetTableView());
    ASSERT_NE(view, nullptr);
    view->StartGameTimer();
    app->Resync();
    EXPECT_EQ(session->Server().CountRequests(GAME_RESYNC), 2);
    EXPECT_EQ(app->pauses, (std::vector<DWORD> { 3000 }));
    EXPECT_EQ(app->scene.calls, (std::vector<std::string> { "reset", "restore", "relayout 100" }));
    EXPECT_EQ(view->GameTimerId(), 0u) << "the game timer stopped before the rebuild";
    EXPECT_EQ(OpenTimedBox(), nullptr);
}

TEST_F(ResyncTest, ThreeFailuresPauseThreeTimesThenTheBoxClosesTheConnectionAndTheWindow)
{
    Enter("reply 201140 1010\nreply 201140 1010\nreply 201140 1010\n");
    const HWND window = app->GetMainWindowHandle();
    std::string shown;
    int boxSeconds = 0;
    int lastCounted = -1;
    // The box counts its seconds on the fake clock: one more only once it has
    // counted the last, however slowly the machine runs.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        CTimedBoxBase* box = OpenTimedBox();
        if (box == nullptr)
            return;
        shown = box->Settings().message;
        if (box->Countdown() == lastCounted)
            return;
        lastCounted = box->Countdown();
        ++boxSeconds;
        boxClock.Advance(1000);
    });
    ticker.start(5);
    app->Resync();
    ticker.stop();
    EXPECT_EQ(session->Server().CountRequests(GAME_RESYNC), 3);
    EXPECT_EQ(app->pauses, (std::vector<DWORD> { 3000, 3000, 3000 })) << "a pause after every failure";
    EXPECT_TRUE(app->scene.calls.empty()) << "nothing rebuilt";
    EXPECT_EQ(Gbk(shown), Gbk("您的网络出现了异常，请重新登录大厅。"));
    EXPECT_GE(boxSeconds, 10);
    EXPECT_LE(boxSeconds, 12);
    EXPECT_FALSE(app->GetConnection()->IsConnected()) << "the connection is closed";
    // The main window's close: the leave flow reports the exit and the window goes.
    ASSERT_TRUE(PumpUntil([&] { return !session->Hall().ExitReports().empty(); })) << Gbk(session->ClientLog());
    EXPECT_EQ(session->Hall().ExitReports().front().report.nMainWindow, window);
    EXPECT_FALSE(app->GetMainFrame()->isVisible());
}

} // namespace

namespace {

// The classic table at the banker's first turn: the own chair deals and the
// server waits for its throw.
class ClassicResyncTest : public testing::Test {
protected:
    void SetUp() override
    {
        SessionOptions options;
        TableGameSettings& table = options.serverTable;
        table = play_test::StackedDeckTable(deck, play_test::DealOrderDeck(), kChair);
        table.throwSeconds = 60;
        table.dealPauseMs = 1500;
        table.botDelayMs = 50;
        session = std::make_unique<ClientSession>(options);
        testing_support::LinkSharedAssetTree(MJ_ASSETS_FOLDER, session->ProgramFolder());
        app = std::make_unique<play_test::PlayApp>();
        app->Scene().DeclareDisplayMode(CMJSceneBase::kClassicDisplayMode);
        ASSERT_TRUE(app->InitInstance(session->CommandLine())) << Gbk(session->ClientLog());
        CGameFrameWnd* frame = app->GetMainFrame();
        view = frame ? dynamic_cast<CMJGameTableView*>(frame->GetTableView()) : nullptr;
        ASSERT_NE(view, nullptr) << "the classic table view";
        CVariantScene& scene = app->Scene();
        ASSERT_TRUE(PumpUntil([&] {
            return scene.PlayingFlag() != 0 && scene.StateBlock().nClockTarget == 6
                && scene.Hand(mjscene::kOwnPosition, 0).bPresent != 0;
        })) << "the own first turn never came";
        // No clock second passes while the test compares pictures.
        view->Timers().SetClock(clock);
    }
    void TearDown() override
    {
        if (view != nullptr)
            view->Timers().SetClock(platform::SystemClock());
        if (app)
            app->ExitInstance();
        app.reset();
        session.reset();
    }

    testing_support::TempDir deck;
    std::unique_ptr<ClientSession> session;
    std::unique_ptr<play_test::PlayApp> app;
    CMJGameTableView* view = nullptr;
    platform::FakeTickClock clock { 0 };
};

TEST_F(ClassicResyncTest, TheRebuildRedrawsTheSeatPlatesAndTheWholeViewAndNothingOfTheEngineTable)
{
    if (HasFatalFailure())
        return;
    play_test::RecordingScene& scene = app->Scene();
    CSeatLabels& plates = *app->GetSeatLabels();
    // What the client showed before is gone: an empty table, plates without marks.
    scene.ResetTable();
    plates.SetAllDealerMarks(FALSE);
    plates.SetAllHighlights(FALSE);
    view->RepaintTable();
    scene.resets = 0;
    scene.restores = 0;

    app->Resync();
    EXPECT_EQ(session->Server().CountRequests(GAME_RESYNC), 1);
    EXPECT_EQ(scene.restores, 1);
    EXPECT_EQ(scene.resets, 1) << "only the rebuild's own reset";
    for (int position = 0; position < CSeatLabels::kPositions; ++position) {
        EXPECT_EQ(plates.Plate(position).bHighlight, TRUE) << "position " << position;
        EXPECT_EQ(plates.Plate(position).bDealer, position == mjscene::kOwnPosition ? TRUE : FALSE)
            << "the banker's plate is the own one; position " << position;
    }
    // The view shows the rebuilt table whole: what it paints now is what a
    // fresh paint of its records gives.
    const QImage shown = view->grab().toImage();
    view->RepaintTable();
    const QImage fresh = view->grab().toImage();
    EXPECT_EQ(shown, fresh);
    EXPECT_EQ(scene.Hand(mjscene::kOwnPosition, 0).bPresent, 1) << "the banker's fourteenth tile is back";
}

} // namespace
