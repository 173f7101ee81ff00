// The real game object on one of its two tables, as the application brings
// it up: the display mode declared from the settings before the engine
// starts, attached, its screen at 744 x 710, its resources loaded from a
// program folder with the normal build's made skins and sounds, the game
// started, the notices' dispatcher in front of it. Its requests are written
// down, not sent, and its window timers run as the window runs them. Each
// frame is drawn: by
// the engine into its back buffer on the engine's table, and on the classic
// table also painted whole into a picture the size of the classic view, as
// the view paints itself, besides the areas the table puts on the screen.
#pragma once

#include "client/ui/SeatLabels.h"
#include "client/ui/SkinLibrary.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EngineHostHooks.h"
#include "engine/resources/ResourceManager.h"
#include "mahjong/classic/ClassicTable.h"
#include "mahjong/classic/ClassicViewHost.h"
#include "mahjong/desc/DisplayModes.h"
#include "mahjong/display/DisplayChoice.h"
#include "mahjong/scene/VariantScene.h"
#include "platform/base/TickClock.h"
#include "platform/ui/DrawContext.h"
#include "tests/mahjong/game/support/RecordingRequests.h"
#include "tests/mahjong/game/support/SceneTestSupport.h"
#include "tests/mahjong/notices/FakeNoticeHost.h"
#include "tests/support/TempDir.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <string>

namespace fuzz_notices {

// The classic table view's screen: a picture of the view's size that keeps
// what the table puts on it.
class ClassicScreen final : public ClassicViewHost {
public:
    static constexpr int kWidth = 800, kHeight = 600;

    void PaintTableBackground(platform::ui::DrawContext& dc, const RECT& rect) override
    {
        dc.FillSolidRect(rect, RGB(16, 72, 24));
    }
    void PresentArea(const RECT& rect, const QImage& table) override
    {
        QPainter painter(&screen);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const QRect area(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        painter.drawImage(area.topLeft(), table, area);
    }
    void RedrawArea(const RECT&) override { }

    QImage screen { kWidth, kHeight, QImage::Format_RGB32 };
};

class GameOnDisplay {
public:
    explicit GameOnDisplay(std::int32_t displayMode)
        : m_clock(m_ticks, m_counter, 1)
        , m_scene(mjdisplay::TableDisplays(), &m_clock)
    {
        m_programFolder = m_folder.Path();
        scene_testing::LinkRunFolderAssets(m_programFolder);
        m_context.exeDir = m_programFolder;
        // The dispatcher keeps the records where the game object reads them.
        m_context.desc = &m_dispatcher.desc;
        m_context.labels = &m_labels;
        m_dispatcher.labels = &m_labels;
        m_context.requests = &m_requests;
        m_context.inTable = 1;
        m_scene.SetContext(m_context);
        m_scene.DeclareDisplayMode(displayMode);
        ResourceManager::SetFatalErrorHandler([](const std::string& text) {
            std::fprintf(stderr, "a resource the game needs is missing: %s\n", text.c_str());
            std::abort();
        });
        SetMainWindowVisibleQuery([] { return true; });
        if (m_scene.Attach() != 1) {
            std::fprintf(stderr, "the game object did not attach\n");
            std::abort();
        }
        m_scene.SetLogicalSize(CMJScene::kWorldWidth, CMJScene::kWorldHeight, true);
        m_scene.InitScreen(&m_windowDc, CMJScene::kWorldWidth, CMJScene::kWorldHeight);
        m_scene.LoadGameResources();
        if (CClassicTable* classic = m_scene.ClassicTable()) {
            // The view loads the table's pictures from the skin and is the
            // screen it paints on; the dice are not waited for.
            SkinLibrary::Process().Load(std::string(MJ_RUN_FOLDER) + "/skins/skin1/skin.ini");
            classic->LoadClassicBitmaps();
            classic->SetView(&m_classicScreen);
            classic->SetSleep([](DWORD) {});
        }
    }
    GameOnDisplay(const GameOnDisplay&) = delete;
    GameOnDisplay& operator=(const GameOnDisplay&) = delete;

    CVariantScene& Scene() { return m_scene; }
    notice_testing::DetachedNotify& Dispatcher() { return m_dispatcher; }

    // The game started, as the application starts it once at its table.
    void StartGame()
    {
        m_scene.InitGameData();
        m_scene.OnGameStart();
    }

    // The host's frame timer for the time given, a frame at each pass that
    // is due; then the classic view painted whole.
    void Frames(DWORD ms)
    {
        constexpr DWORD kPassMs = 250;
        for (DWORD passed = 0; passed < ms; passed += kPassMs) {
            m_ticks.Advance(kPassMs);
            m_scene.DispatchEvents();
            if (m_scene.IsFrameDue() == 0)
                continue;
            m_scene.OnFrame();
            if (m_scene.GetObjectManager().IsBusy())
                m_scene.GetObjectManager().RunApplies();
            m_scene.Draw();
            m_scene.OnAfterDraw();
            RunDueTimers();
        }
        if (CClassicTable* classic = m_scene.ClassicTable()) {
            platform::ui::DrawContext dc(m_classicScreen.screen);
            m_classicScreen.PaintTableBackground(dc, RECT { 0, 0, ClassicScreen::kWidth, ClassicScreen::kHeight });
            m_labels.DrawAll(dc);
            classic->PaintTable(dc);
        }
    }

    // What the last input left noted.
    void ForgetNotes()
    {
        m_host.calls.clear();
        m_host.boxes.clear();
        m_dispatcher.calls.clear();
        m_requests.requests.clear();
        m_requests.presence.clear();
        m_context.chat.clear();
        m_context.sounds.clear();
        m_context.killed.clear();
        m_context.shots.clear();
    }

private:
    // Each window timer the game set, at its period, as the window runs it.
    void RunDueTimers()
    {
        const std::uint64_t now = m_ticks.NowMs();
        const std::map<UINT, UINT> timers = m_context.timers;
        for (const auto& [id, period] : timers) {
            auto [due, made] = m_timerDue.try_emplace(id, now + period);
            if (made || now < due->second)
                continue;
            due->second = now + std::max<UINT>(period, 1);
            m_scene.OnTimer(id);
        }
        std::erase_if(m_timerDue, [&](const auto& entry) { return m_context.timers.count(entry.first) == 0; });
    }

    testing_support::TempDir m_folder;
    std::string m_programFolder;
    platform::FakeTickClock m_ticks { 1000 };
    scene_testing::StillCounter m_counter;
    CEngineClock m_clock;
    scene_testing::SceneTestContext m_context;
    CSeatLabels m_labels;
    scene_testing::RecordingRequests m_requests;
    CVariantScene m_scene;
    notice_testing::FakeNoticeHost m_host;
    notice_testing::DetachedNotify m_dispatcher { m_host, m_scene };
    SurfaceDesc m_windowDc {};
    ClassicScreen m_classicScreen;
    std::map<UINT, std::uint64_t> m_timerDue;
};

} // namespace fuzz_notices
