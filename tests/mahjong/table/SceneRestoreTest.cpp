// The discards, thrown tiles and melds on the real game object: a running
// table of the rule engine's restored into it as a client entering it
// rebuilds one, then drawn by the game object's relayout. The claimed tile's
// peng, the discards and the thrown tile of the open claim window are bound
// to pooled entities and show their cells on the drawn frame.
#include "client/ui/SeatLabels.h"
#include "engine/core/EngineHostHooks.h"
#include "mahjong/desc/VariantTableDesc.h"
#include "mahjong/display/DisplayChoice.h"
#include "mahjong/scene/VariantScene.h"
#include "tests/mahjong/game/support/SceneTestSupport.h"
#include "tests/mahjong/table/PixelChecks.h"
#include "tests/rules/support/TableFixture.h"
#include "tests/support/TempDir.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace table_testing::pixels;
// Named here too: a using-declaration of another Mismatches in a file of the
// same unity batch would otherwise hide this one.
using rules::ClaimRequest;
using table_testing::pixels::Mismatches;

std::string Skin(const char* file)
{
    return std::string(MJ_RUN_FOLDER) + "/skins/Classic/" + file;
}

struct SceneRestoreTest : ::testing::Test, rules_test::TableFixture {
    SceneRestoreTest()
        : engineClock(ticks, counter, 1)
        , scene(mjdisplay::TableDisplays(), &engineClock)
    {
        scene_testing::LinkRunFolderAssets(folder.Path());
        context.exeDir = folder.Path();
        context.desc = &desc;
        context.labels = &labels;
        scene.SetContext(context);
        SetMainWindowVisibleQuery([] { return true; });
    }
    ~SceneRestoreTest() override
    {
        scene.Shutdown();
        SetMainWindowVisibleQuery(nullptr);
    }

    // The banker's 9p pengged by chair 1, whose 2m the banker draws past; the
    // banker's throw is open to claims when the snapshot is taken.
    void PlayOnTheServer()
    {
        rules_test::DeckBuilder deck(*table);
        deck.Hand(0, "1111z 9p 13m 147s 147p 8s")
            .Hand(1, "999p 258s 4z 6z 1m 2m 47m 8s")
            .Hand(2, "258m 258s 36p 333z 9m 1s")
            .Hand(3, "369m 236s 258p 22z 3z 9s");
        deck.Indicator("7z").HeadDraws("8p").Build();
        SeatAll();
        ASSERT_EQ(Start(), 1);
        nine = HeldTile(0, "9p");
        ASSERT_TRUE(Throw(0, nine));
        const std::vector<int> nines = HeldTiles(1, "9p");
        ASSERT_EQ(table->ApplyPeng(Claim(1, 0, nine, { nines[0], nines[1] })), 1);
        two = HeldTile(1, "2m");
        ASSERT_TRUE(Throw(1, two));
        ASSERT_GE(PassAndDraw(), 0);
        ASSERT_EQ(table->GetCurrentChair(), 0);
        eight = HeldTile(0, "8s");
        ASSERT_TRUE(Throw(0, eight));
        const std::vector<std::uint8_t> bytes = ServerSnapshot(0);
        std::memcpy(desc.GetTableImage().data(), bytes.data(), bytes.size());
    }

    void RestoreIntoTheGameObject()
    {
        ASSERT_EQ(scene.Attach(), 1);
        scene.SetLogicalSize(CMJScene::kWorldWidth, CMJScene::kWorldHeight, true);
        scene.InitScreen(&windowDc, CMJScene::kWorldWidth, CMJScene::kWorldHeight);
        scene.LoadGameResources();
        scene.InitGameData();
        CSceneTable& t = scene.Table();
        scene.ResetTable();
        t.Wall().DrawOffWall();
        t.Discards().RestoreDiscards();
        ASSERT_NE(desc.GetTableState() & CVariantTableDesc::kStateClaimsOpen, 0);
        t.Discards().TakeBackLastDiscard();
        t.Flowers().RestoreFlowers();
        t.Melds().RestoreMelds();
        t.Hands().SetOwnHandFromRecord(0);
        scene.Relayout(CVariantScene::kRelayoutAll);
        for (int i = 0; i < 10; ++i) {
            ticks.Advance(30);
            scene.DispatchEvents();
            scene.OnFrame();
            if (scene.GetObjectManager().IsBusy())
                scene.GetObjectManager().RunApplies();
            scene.Draw();
            scene.OnAfterDraw();
        }
    }

    const TileBinding& BindingOf(const TileRecord& r) { return *scene.GetBinding(r.nObject); }

    testing_support::TempDir folder;
    platform::FakeTickClock ticks { 1000 };
    scene_testing::StillCounter counter;
    CEngineClock engineClock;
    scene_testing::SceneTestContext context;
    CVariantTableDesc desc;
    CSeatLabels labels;
    CVariantScene scene;
    SurfaceDesc windowDc {};
    int nine = -1, two = -1, eight = -1;
};

TEST_F(SceneRestoreTest, TheRelayoutDrawsTheRestoredDiscardsThrownTileAndMelds)
{
    PlayOnTheServer();
    if (HasFatalFailure())
        return;
    RestoreIntoTheGameObject();
    if (HasFatalFailure())
        return;
    CSceneTable& t = scene.Table();
    const CSeatPositions seats = t.Seats();
    const int left = seats.ChairToPosition(1);
    ASSERT_EQ(left, 0);

    // Chair 1's discard and the peng it laid, claimed from the own position.
    const TileRecord& discard = scene.Discard(left, 0);
    ASSERT_EQ(discard.bPresent, 1);
    EXPECT_EQ(discard.nTile, two);
    ASSERT_NE(discard.nObject, 0);
    EXPECT_EQ(BindingOf(discard).nKind, kBindDiscard);
    for (int j = 17; j >= 15; --j) {
        const TileRecord& r = scene.Hand(left, j);
        ASSERT_NE(r.nObject, 0) << j;
        EXPECT_EQ(BindingOf(r).nKind, kBindLying) << j;
        EXPECT_EQ(r.nMeldKind, 1);
    }
    EXPECT_EQ(scene.Hand(left, 15).nTile, nine) << "the claimed tile lies last, turned to the own position";
    EXPECT_EQ(scene.Hand(left, 15).nSide, 3);
    // The banker's throw is in front of the own hand again.
    const TileRecord& thrown = scene.Thrown(3);
    ASSERT_EQ(thrown.bPresent, 1);
    EXPECT_EQ(thrown.nTile, eight);
    ASSERT_NE(thrown.nObject, 0);
    EXPECT_EQ(BindingOf(thrown).nKind, kBindThrown);
    EXPECT_EQ(scene.Discard(3, 0).bPresent, 0) << "the banker's 9p was claimed, his 8s is thrown";

    const PixelSurface& frame = *scene.GetPresentedSurface();
    const platform::Picture middle0 = Decoded(Skin("mj_middle0.bmp"));
    const platform::Picture large = Decoded(Skin("mj_large1024.bmp"));
    const RECT area = t.Discards().GetDiscardAreaRect(left);
    EXPECT_EQ(Mismatches(frame, TopOf(area.left + discard.x + 1, 33), TopOf(area.top + discard.y + 1, 32), middle0,
                  ImageOfTile(two) * 33, 33, 32),
        0);
    const RECT place = t.Discards().GetThrownTileRect(3);
    EXPECT_EQ(Mismatches(frame, place.left + 1, TopOf(place.top + 1, 77), large, ImageOfTile(eight) * 54, 54, 77), 0);
}

} // namespace
