// The variant's application in the test's own process, entered at the test
// table through the test hall and the test game server, with a game object
// that keeps what reaches it: the recorded notices and the rebuilds of a
// resynchronisation.
#pragma once

#include "client/app/GameFrameWnd.h"
#include "engine/host/KxGameTableView.h"
#include "mahjong/app/AppSceneContext.h"
#include "mahjong/app/VariantApp.h"
#include "mahjong/app/VariantConnection.h"
#include "mahjong/dialogs/ExitReplyWnd.h"
#include "mahjong/display/DisplayChoice.h"
#include "mahjong/notices/GameOverFlag.h"
#include "mahjong/notices/HandNotices.h"
#include "platform/base/WireReader.h"
#include "tests/client/e2e/support/ClientSession.h"
#include "tests/support/SharedAssetTree.h"

#include <QApplication>
#include <climits>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace play_test {

struct RecordedEcho {
    std::int32_t code = 0;
    std::vector<std::uint8_t> body;
};

class RecordingScene : public CVariantScene {
public:
    RecordingScene()
        : CVariantScene(mjdisplay::TableDisplays())
    {
    }
    std::vector<RecordedEcho> recorded;
    int resets = 0;
    int restores = 0;

    void RecordNotice(std::int32_t code, std::span<const std::uint8_t> body) override
    {
        recorded.push_back({ code, std::vector<std::uint8_t>(body.begin(), body.end()) });
        CVariantScene::RecordNotice(code, body);
    }
    void ResetTable() override
    {
        ++resets;
        CVariantScene::ResetTable();
    }
    void RestoreTable() override
    {
        ++restores;
        CVariantScene::RestoreTable();
    }
    // The hands replaced, as they came: the row is sorted as soon as one is
    // handled, so only the notice still shows the server's order.
    std::vector<std::vector<std::uint8_t>> replacedHands;
    void OnHandReplaced(NoticeBody body) override
    {
        replacedHands.emplace_back(body.begin(), body.end());
        CVariantScene::OnHandReplaced(body);
    }
};

class PlayApp : public CVariantApp {
public:
    PlayApp()
    {
        m_scene.SeatMap().SetHost(this);
        m_scene.SetContext(AppSceneContext());
    }
    // The window and its engine go before the game object they host.
    ~PlayApp() override
    {
        Connection().Disconnect();
        ReleaseMainWindow();
    }
    CVariantScene* GetGame() override { return &m_scene; }
    RecordingScene& Scene() { return m_scene; }
    CVariantConnection& Connection() { return static_cast<CVariantConnection&>(*GetConnection()); }

    // The resynchronisation's pause is short here: the failures are the server's.
    int resyncPauses = 0;
    // Runs in each pause, after the failed try.
    std::function<void()> onResyncPause;

protected:
    void ResyncPause(DWORD ms) override
    {
        (void)ms;
        ++resyncPauses;
        if (onResyncPause)
            onResyncPause();
    }

private:
    RecordingScene m_scene;
};

// The chair that plays just before the own one (client_e2e::kChair), at
// position 0: the thrower of the tiles the own chair may claim.
inline constexpr std::int32_t kThrower = 1;

// How many of a hand's wall tiles still stand on the scene's wall.
inline int StandingWallTiles(CVariantScene& scene)
{
    int n = 0;
    for (int i = 0; i < mjnotice::kWallTiles; ++i)
        n += scene.Wall(i).bPresent != 0 ? 1 : 0;
    return n;
}

// The 32-bit word of a recorded request's or notice's body at the offset, or
// INT32_MIN where the body ends before it.
inline std::int32_t WordAt(const std::vector<std::uint8_t>& data, std::size_t offset)
{
    return offset + 4 <= data.size() ? CWireReader::LoadI32(data.data() + offset) : INT32_MIN;
}

// A table whose computer players sit at the chairs given, every seated
// player counted ready, dealt from seed 7: the first move a second after the
// deal, the computer players at once, 30 s to throw and 1 s to claim.
inline client_e2e::SessionOptions BotTable(std::vector<int> bots, bool lookOn)
{
    client_e2e::SessionOptions options;
    options.lookOn = lookOn;
    options.adjustTable = [bots](test_hall::HallTable& table) { table.SeatBots(bots); };
    options.serverTable.botChairs = bots;
    options.serverTable.autoReady = true;
    options.serverTable.seed = 7;
    options.serverTable.dealPauseMs = 1000;
    options.serverTable.botDelayMs = 0;
    options.serverTable.throwSeconds = 30;
    options.serverTable.claimSeconds = 1;
    return options;
}

// The application started with the session's command line, at the table
// and its game started.
inline void EnterTable(PlayApp& app, const client_e2e::ClientSession& session)
{
    ASSERT_TRUE(app.InitInstance(session.CommandLine()));
    ASSERT_TRUE(client_e2e::PumpUntil([&app] {
        return app.GetMainFrame() && app.GetMainFrame()->TimerIdOf(CGameFrameWnd::kStatsTimer) != 0;
    })) << "the client never entered the table";
    // The classic table is the frame's table pane itself, not the engine's host view.
    if (app.Scene().GetDisplayMode() == CMJSceneBase::kClassicDisplayMode)
        return;
    auto* view = dynamic_cast<CKxGameTableView*>(app.GetMainFrame()->GetTableView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(client_e2e::PumpUntil([view] { return view->IsGameStarted(); })) << "the game never started";
}

class PlaySessionTest : public testing::Test {
protected:
    // The server readied (its faults, say) before the client starts, when asked.
    void Start(client_e2e::SessionOptions options = {}, const std::function<void(CGameTestServer&)>& ready = {})
    {
        session = std::make_unique<client_e2e::ClientSession>(options);
        testing_support::LinkSharedAssetTree(MJ_ASSETS_FOLDER, session->ProgramFolder());
        if (ready)
            ready(session->Server());
        app = MakeApp();
        EnterTable(*app, *session);
        if (testing::Test::HasFatalFailure())
            return;
        // The game's own start at the table's entry resets its table once;
        // the tests count what follows.
        app->Scene().resets = 0;
        app->Scene().restores = 0;
    }
    void TearDown() override
    {
        // A quit request's pop-up still rising or holding when the test ends
        // would outlive the client whose clock it runs on: its window ends
        // now, and the pop-up with it.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<platform::ui::Dialog*>(window);
                dialog && dialog->Template().id == CExitReplyWnd::kTemplateId && !dialog->IsDestroyed())
                dialog->DestroyWindow();
        if (app)
            app->ExitInstance();
        app.reset();
        session.reset();
        testing_support::EndApplicationLoop();
        // The game-over flag lasts as long as the client's process, and here
        // a session stands for one: a game that ended in it (the others
        // agreed to a quit, a chair left by force) must not keep the start
        // button from the result panels of the tests that follow.
        mjnotice::ClearGameOverForTest();
    }
    CGameTestServer& Server() { return session->Server(); }
    // The application a test runs; a suite may give one of its own.
    virtual std::unique_ptr<PlayApp> MakeApp() { return std::make_unique<PlayApp>(); }

    std::unique_ptr<client_e2e::ClientSession> session;
    std::unique_ptr<PlayApp> app;
};

} // namespace play_test
