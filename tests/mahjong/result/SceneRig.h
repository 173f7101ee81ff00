// The variant's game object on the real engine for the result panel's and
// auto-play's tests: a fake clock, a program of the test's own (the made
// asset tree's skins, the table description, the players' names and
// remarks, the chat lines it was sent), the scene built as the table view
// builds it on entry, and a record of the claim and throw actions auto-play
// takes.
#pragma once

#include "engine/core/EngineClock.h"
#include "engine/input/ImageButton.h"
#include "engine/render/PixelSurface.h"
#include "engine/scene/CanvasEntity.h"
#include "mahjong/desc/VariantTableDesc.h"
#include "mahjong/display/DisplayChoice.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/VariantScene.h"
#include "tests/engine/GameBaseSupport.h"
#include "tests/support/SharedAssetTree.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace result_testing {

// Answers the scene's questions from public fields, so a test can change a seat, a name or a flag
// between two steps and the scene sees it at its next question. Timers and sounds do nothing, and
// chat lines are kept for checking.
class TestContext : public SceneContext {
public:
    int GetMyChair() const override { return myChair; }
    int GetUserId() const override { return 1000; }
    int IsLookOn() const override { return lookOn; }
    int IsInTable() const override { return 0; }
    int HasRoomOption2() const override { return 0; }
    int IsRelaunched() const override { return 0; }
    int IsStandAlone() const override { return 0; }
    int IsGameRunning() const override { return gameRunning; }
    int HasMainWindow() const override { return mainWindow; }
    int IsSmallScreen() const override { return 0; }
    int GetLanguage() const override { return 0; }
    // The name with the remark, as the program shows a seat.
    std::string GetSeatDisplayName(int chair) const override
    {
        // An unnamed or out-of-range chair gives an empty name, which is returned before remarks
        // is indexed. Chair 0 gives "东家[ 雀友1]".
        const std::string name = GetSeatName(chair);
        return name.empty() ? name : name + "[" + remarks[static_cast<std::size_t>(chair)] + "]";
    }
    std::string GetSeatName(int chair) const override
    {
        return chair >= 0 && chair < 4 ? names[static_cast<std::size_t>(chair)] : std::string();
    }
    std::string GetGameCode() const override { return "Korvo"; }
    std::string GetExeDir() const override { return exeDir; }
    std::string GetGameIniPath() const override { return iniPath; }
    CMJGameDesc* GetTableDesc() const override { return &desc; }
    CSeatLabels* GetSeatLabels() const override { return nullptr; }
    UINT GetClockTimerId() const override { return 0; }
    void StartClockTimer() override { }
    // Answers the id as if the timer had been set, but nothing fires by itself; time moves on only
    // when a test advances the fake clock.
    UINT SetWindowTimer(UINT id, UINT) override { return id; }
    void KillWindowTimer(UINT) override { }
    void PlaySoundRes(int, unsigned) override { }
    void AppendChatText(const std::string& text) override { chat.push_back(text); }
    bool SaveWindowJpeg(const std::string&, int) override { return false; }

    int myChair = 0;
    int lookOn = 0;
    int gameRunning = 0;
    int mainWindow = 1;
    std::string exeDir;
    std::string iniPath;
    std::array<std::string, 4> names { "东家", "南家", "西家", "北家" };
    std::array<std::string, 4> remarks { " 雀友1", " 雀友2", " 雀友3", " 雀友4" };
    // Mutable because the const getter hands out a writable pointer to it. The pointer is good as
    // long as this context lives.
    mutable CVariantTableDesc desc;
    std::vector<std::string> chat;
};

// The actions auto-play may take, recorded instead of sent.
class ActingScene : public CVariantScene {
public:
    using CVariantScene::CVariantScene;

    // None of these overrides calls its base, so an action leaves its entry in the list without
    // carrying out the move. Entries stand in the order the actions were taken.
    void OnHuClicked() override { actions.push_back("hu"); }
    void OnGangClicked() override
    {
        actions.push_back("gang");
        // Runs after the entry is recorded, so whatever the hook sets off is listed behind the
        // gang. The hook is empty unless a test sets one, and calling an empty std::function
        // throws.
        if (onGang)
            onGang();
    }
    void OnPengClicked() override { actions.push_back("peng"); }
    void OnChiClicked() override { actions.push_back("chi"); }
    void OnPassClicked() override { actions.push_back("pass"); }
    // The recorded actions answer done.
    int ThrowTile(int index) override
    {
        actions.push_back("throw " + std::to_string(index));
        return 1;
    }
    int ReplaceFlower(int index) override
    {
        actions.push_back("flower " + std::to_string(index));
        return 1;
    }
    int ExecuteGangB(std::int32_t tile) override
    {
        actions.push_back("gang B " + std::to_string(tile));
        return 1;
    }
    int ExecuteGangC(std::int32_t tile) override
    {
        actions.push_back("gang C " + std::to_string(tile));
        return 1;
    }

    // Read access to the base's auto-play counters, for tests that follow its timing.
    int Interval() const { return nAutoPlayInterval; }
    int Tick() const { return nAutoPlayTick; }

    std::vector<std::string> actions;
    std::function<void()> onGang;
};

// Owns all that the scene leans on, and brings the scene up in its constructor and down in its
// destructor.
struct SceneRig {
    SceneRig()
        : clock(ticks, counter, 1)
        , scene(mjdisplay::TableDisplays(), &clock)
    {
        // The folder is filled in before the scene gets the context, so the loading steps further
        // down can already ask for it.
        context.exeDir = testing_support::SharedAssetTree(MJ_ASSETS_FOLDER).string() + "/";
        scene.SetContext(context);
        scene.Attach();
        scene.InitScreen(&windowDc, CMJScene::kWorldWidth, CMJScene::kWorldHeight);
        scene.OnScreenCreated();
        scene.LoadGameResources();
        scene.InitGameData();
    }
    // The destructor's body runs before any member is destroyed, so the scene shuts down while its
    // context, clock and window surface still exist.
    ~SceneRig() { scene.Shutdown(); }
    // The scene holds the address of this rig's clock; a copy's scene would go on using the clock
    // of the rig it was copied from.
    SceneRig(const SceneRig&) = delete;
    SceneRig& operator=(const SceneRig&) = delete;

    // The host's frame timer for that long, 10 ms a pass.
    void Run(DWORD ms)
    {
        // Part steps round up: Run(25) makes three passes and moves the clock by 30 ms.
        for (DWORD t = 0; t < ms; t += 10) {
            ticks.Advance(10);
            scene.DispatchEvents();
            // Events go out on every 10 ms pass, but the drawing below waits until the engine
            // clock says a frame is due.
            if (scene.IsFrameDue() == 0)
                continue;
            scene.OnFrame();
            // Pending applies run between the frame's update and its drawing, and only when the
            // object manager reports work.
            if (scene.GetObjectManager().IsBusy())
                scene.GetObjectManager().RunApplies();
            scene.Draw();
            scene.OnAfterDraw();
        }
    }
    const PixelSurface* Frame() const { return scene.GetPresentedSurface(); }

    CCanvasEntity* Panel() const
    {
        // The kind is checked before the cast, since static_cast itself checks nothing; a missing
        // entity or one of another kind gives null.
        CEntity* entity = scene.FindEntity(scene.SettlementPanel());
        return entity != nullptr && entity->GetKind() == ENTITY_PLANE ? static_cast<CCanvasEntity*>(entity) : nullptr;
    }
    bool Visible(LONG id) const
    {
        // An id with no entity counts as not visible, so a test can't tell "hidden" from "never
        // made" here.
        const CEntity* entity = scene.FindEntity(id);
        return entity != nullptr && entity->IsVisible();
    }
    bool ButtonShown(mjscene::VariantButton which) const
    {
        const CImageButton* button = scene.Button(which);
        return button != nullptr && button->IsVisible() != 0;
    }

    engine_testing::FakeHost host;
    platform::FakeTickClock ticks { 1000 };
    engine_testing::NoCounter counter;
    // Members are built in the order they are declared: ticks and counter must stand before the
    // clock that takes them, and the clock before the scene that takes its address. Destruction
    // runs the other way, so the scene goes first.
    CEngineClock clock;
    SurfaceDesc windowDc;
    TestContext context;
    ActingScene scene;
};

} // namespace result_testing
