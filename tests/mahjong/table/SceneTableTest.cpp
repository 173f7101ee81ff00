// The table's layout on the real game object: its pictures loaded from the
// run folder's skins, its scene built, a hand dealt on the fake clock (the
// hands appearing half a second apart with their sound), the own tiles
// showing their strip cells, the stake in the centre and the seat plates
// beside their hands.
#include "engine/scene/ImageEntity.h"
#include "mahjong/desc/VariantTableDesc.h"
#include "mahjong/display/DisplayChoice.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/VariantScene.h"
#include "platform/image/Picture.h"
#include "tests/engine/GameBaseSupport.h"
#include "tests/mahjong/table/PixelChecks.h"
#include "tests/mahjong/table/TableRig.h"

#include <gtest/gtest.h>

namespace {

using table_testing::SkinFile;
using table_testing::pixels::Decoded;
using table_testing::pixels::Mismatches;

// The program around the game object: chair 0 seated, the run folder as the
// program folder, the table description of the test.
class FakeContext : public SceneContext {
public:
    int GetMyChair() const override { return myChair; }
    int GetUserId() const override { return 7; }
    int IsLookOn() const override { return 0; }
    int IsInTable() const override { return 0; }
    int HasRoomOption2() const override { return 0; }
    int IsRelaunched() const override { return 0; }
    int IsStandAlone() const override { return 0; }
    int IsGameRunning() const override { return 1; }
    int IsSmallScreen() const override { return compact ? 1 : 0; }
    int GetLanguage() const override { return 0; }
    std::string GetSeatDisplayName(int) const override { return "x"; }
    std::string GetGameCode() const override { return "mj"; }
    std::string GetExeDir() const override { return std::string(MJ_RUN_FOLDER) + "/"; }
    std::string GetGameIniPath() const override { return std::string(MJ_RUN_FOLDER) + "/no-such-settings.ini"; }
    CMJGameDesc* GetTableDesc() const override { return desc; }
    CSeatLabels* GetSeatLabels() const override { return nullptr; }
    UINT GetClockTimerId() const override { return 10000; }
    void StartClockTimer() override { }
    UINT SetWindowTimer(UINT id, UINT) override { return id; }
    void KillWindowTimer(UINT) override { }
    void PlaySoundRes(int soundId, unsigned) override { sounds.emplace_back(now->NowMs(), soundId); }
    void AppendChatText(const std::string&) override { }
    bool SaveWindowJpeg(const std::string&, int) override { return false; }

    int myChair = 0;
    bool compact = false;
    CMJGameDesc* desc = nullptr;
    const platform::FakeTickClock* now = nullptr;
    mutable std::vector<std::pair<std::uint64_t, int>> sounds;
};

// The game object as the table view starts it, on a fake clock.
struct TableSceneRig {
    explicit TableSceneRig(bool compact = false)
        : clock(ticks, counter, 1)
        , scene(mjdisplay::TableDisplays(), &clock)
    {
        context.compact = compact;
        context.desc = &desc;
        context.now = &ticks;
        scene.SetContext(context);
        image.header.nIndicatorTile = -1;
        image.header.nJokerTile = image.header.nJokerTile2 = -1;
        Keep();
        scene.Attach();
        scene.InitScreen(&windowDc, 744, 710);
        scene.OnScreenCreated();
        scene.LoadGameResources();
        scene.InitGameData();
    }
    ~TableSceneRig() { scene.Shutdown(); }
    void Keep() { std::memcpy(desc.GetTableImage().data(), &image, sizeof image); }
    void Run(DWORD ms)
    {
        for (DWORD t = 0; t < ms; t += 10) {
            ticks.Advance(10);
            scene.DispatchEvents();
            if (scene.IsFrameDue() == 0)
                continue;
            scene.OnFrame();
            if (scene.GetObjectManager().IsBusy())
                scene.GetObjectManager().RunApplies();
            scene.Draw();
            scene.OnAfterDraw();
        }
    }
    int Bound(int position)
    {
        int n = 0;
        for (int j = 0; j < 18; ++j)
            n += scene.Hand(position, j).nObject != 0 ? 1 : 0;
        return n;
    }

    engine_testing::FakeHost host;
    platform::FakeTickClock ticks { 1000 };
    engine_testing::NoCounter counter;
    CEngineClock clock;
    SurfaceDesc windowDc;
    FakeContext context;
    rules::TableSnapshotRecord image {};
    CVariantTableDesc desc;
    CVariantScene scene;
};

TEST(SceneTableTest, ADealtHandAppearsPositionByPositionAndTheOwnTilesShowTheirFaces)
{
    TableSceneRig rig;
    CVariantScene& scene = rig.scene;
    // Own chair 0; the dealer, chair 3, sits at position 2 and holds 14 tiles.
    rig.image.header.nBanker = 3;
    rig.image.header.nWallBreak = 50;
    rig.image.header.nJokerPos = 48;
    rig.image.header.nIndicatorTile = 3;
    rig.image.header.nJokerTile = 4; // the five of the first suit
    rig.image.header.nNextDraw = 50 + 53;
    rig.image.header.bDepositsInPlay = 1;
    rig.image.header.nDepositUnit = 120;
    rig.image.nHandCounts[0] = 13;
    const int own[13] = { 0, 9, 22, 40, 57, 75, 80, 108, 115, 120, 127, 134, 107 };
    for (int i = 0; i < 32; ++i)
        rig.image.nHand[i] = i < 13 ? own[i] : -1;
    rig.Keep();
    scene.ResetTable();
    scene.Table().Hands().SetOwnHandFromRecord(0);
    rig.context.sounds.clear();

    const std::uint64_t start = rig.ticks.NowMs();
    scene.StartDeal();
    rig.Run(600);
    EXPECT_EQ(rig.Bound(2), 14);
    EXPECT_EQ(rig.Bound(1), 13);
    EXPECT_EQ(rig.Bound(0), 0) << "not yet";
    EXPECT_EQ(rig.Bound(3), 0);
    rig.Run(2400);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(rig.Bound(p), p == 2 ? 14 : 13) << p;
    std::vector<std::uint64_t> dealSounds;
    for (const auto& [when, id] : rig.context.sounds)
        if (id == 29103)
            dealSounds.push_back(when - start);
    ASSERT_EQ(dealSounds.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_GE(dealSounds[k], 500 * k);
        EXPECT_LE(dealSounds[k], 500 * k + 60);
    }
    // The wall: 53 dealt from the head, the indicator face up.
    EXPECT_EQ(scene.Wall(50).bPresent, 0);
    EXPECT_EQ(scene.Wall(103).bPresent, 1);
    EXPECT_EQ(scene.Wall(48).nFace, 1);

    // The deal ends with the sort: the hand sprite and its sparks sweep the
    // own hand, then the tiles stand sorted and uncovered.
    rig.Run(4000);
    // The own tiles on the drawn table, each its cell; the joker (22) the joker strip's.
    const PixelSurface& frame = *scene.GetPresentedSurface();
    const platform::Picture large = Decoded(SkinFile("Classic", "mj_large1024.bmp"));
    const platform::Picture joker = Decoded(SkinFile("Classic", "joker_large1024.bmp"));
    RECT rect {};
    ASSERT_TRUE(scene.GetHandRect(3, rect));
    // 4 above the Classic skin's system bar, 38 high.
    EXPECT_EQ(rect, (RECT { -12, 710 - 42 - 87, 756, 710 - 42 }));
    const TileContext tiles = scene.Table().Tiles();
    ASSERT_TRUE(IsJoker(22, tiles));
    int checked = 0;
    for (int j = 1; j < 14; ++j) {
        const TileRecord& r = scene.Hand(3, j);
        ASSERT_EQ(r.bPresent, 1);
        // Centred on the record's place: an odd height is drawn from a pixel higher.
        const int top = rect.top + r.y - 1;
        const platform::Picture& strip = IsJoker(r.nTile, tiles) ? joker : large;
        if (r.bRaised == 0 && r.bLocked == 0) {
            EXPECT_EQ(Mismatches(frame, rect.left + r.x, top, strip, ImageOfTile(r.nTile) * 54, 54, 77), 0)
                << "slot " << j << ", tile " << r.nTile;
            ++checked;
        }
    }
    EXPECT_GE(checked, 12);

    // Dragging the tile of slot 3 onto the column of slot 1 through the game object's hooks.
    const int third = scene.Hand(3, 3).nTile;
    const int first = scene.Hand(3, 1).nTile;
    EXPECT_EQ(scene.HitTestHandColumn(scene.Hand(3, 1).x + 5), 1);
    EXPECT_EQ(scene.HitTestHandColumn(scene.Hand(3, 3).x + 53), 3);
    DragState& drag = scene.Drag();
    drag.nSource = 3;
    drag.nTile = third;
    drag.bDragging = 1;
    rig.context.sounds.clear();
    scene.DropDraggedTile(scene.HitTestHandColumn(scene.Hand(3, 1).x + 5));
    EXPECT_EQ(scene.Hand(3, 1).nTile, third);
    EXPECT_EQ(scene.Hand(3, 2).nTile, first);
    EXPECT_EQ(rig.Bound(3), 13) << "the moved tiles drawn again";
    EXPECT_EQ(rig.context.sounds, (std::vector<std::pair<std::uint64_t, int>> { { rig.ticks.NowMs(), 29100 } }));

    // The stake after the deal: 1, 2, 0 and the sign.
    const RECT stake = scene.Table().Layout().GetStakeRect();
    CStakeDisplay& display = scene.Table().Stake();
    ASSERT_NE(display.Digit(2), nullptr);
    EXPECT_TRUE(display.Digit(2)->IsVisible());
    EXPECT_EQ(display.Digit(2)->GetX(), stake.left + 10);
    EXPECT_EQ(display.Digit(0)->GetX(), stake.left + 34);
    EXPECT_FALSE(display.Digit(3)->IsVisible());
    EXPECT_EQ(display.Sign()->GetX(), stake.left + 54);
}

TEST(SceneTableTest, SeatPlatesStandBesideTheirHands)
{
    // Outside the compact layout the hands keep 4 pixels more than the
    // Classic skin's system bar (38) from the edges.
    for (const bool compact : { false, true }) {
        TableSceneRig rig(compact);
        CVariantScene& scene = rig.scene;
        std::vector<POINT> centres;
        for (int p = 0; p < 4; ++p) {
            scene.DrawSeatPlate(p);
            const CEntity* plate = scene.FindEntity(scene.SeatPlateOf(p).nPlane);
            ASSERT_NE(plate, nullptr);
            centres.push_back(POINT { plate->GetX(), plate->GetY() });
        }
        const std::vector<POINT> expected = compact
            ? std::vector<POINT> { { 59 + 5, 329 }, { 372, 59 + 5 }, { 685 - 5, 329 }, { 372, 630 - 5 } }
            : std::vector<POINT> { { 42 - 25, 315 }, { 372, 42 - 25 }, { 702 + 25, 315 }, { 372, 668 + 25 } };
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(centres[p].x, expected[p].x) << p << (compact ? " compact" : "");
            EXPECT_EQ(centres[p].y, expected[p].y) << p << (compact ? " compact" : "");
        }
        RECT own {};
        ASSERT_TRUE(scene.GetHandRect(3, own));
        EXPECT_EQ(own.right - own.left, compact ? 600 : 768);
        EXPECT_EQ(own.bottom - own.top, compact ? 70 : 87);
        EXPECT_FALSE(scene.GetHandRect(4, own));
    }
}

} // namespace
