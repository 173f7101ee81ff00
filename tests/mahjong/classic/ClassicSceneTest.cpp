// The game object in the classic display mode: its layout, refresh, clock
// and joker hooks paint through the classic table on the view; the hand's
// end lays the hands down at the classic places with the hu picture in
// front of the winner; the clock step counts with the first voices and no
// auto-play. In the engine's mode there is no classic table.
#include "tests/mahjong/classic/ClassicMouseRig.h"
#include "tests/mahjong/classic/ClassicRig.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

using classic_testing::MouseRig;
using classic_testing::TestView;
using P = ClassicPicture;

struct SceneOnView : MouseRig {
    SceneOnView()
    {
        classic_testing::LoadSkin1();
        table = scene.ClassicTable();
        if (table == nullptr)
            return;
        table->LoadClassicBitmaps();
        table->SetView(&screen);
        table->SetSleep([](DWORD) {});
    }
    CClassicTable* table = nullptr;
    TestView screen { 800, 600 };
};

TEST(ClassicSceneTest, TheGameObjectsHooksPaintThroughTheClassicTable)
{
    SceneOnView rig;
    ASSERT_NE(rig.table, nullptr);
    EXPECT_EQ(rig.scene.ClassicTable(), rig.table) << "one classic table";
    rig.DealOwnHand(true);
    for (int slot = 0; slot < 14; ++slot)
        rig.scene.Hand(3, slot).bInHand = 1;
    // (The test scene records its calls of these two; the game object's own run here.)
    rig.scene.CVariantScene::RefreshHand(3);
    ASSERT_EQ(rig.screen.presented.size(), 1u);
    EXPECT_EQ(rig.screen.presented[0], (RECT { 100, 526, 700, 596 }));
    EXPECT_EQ(classic_testing::Mismatches(rig.screen.screen, 100 + 504, 536, P::kLarge1, ImageOfTile(41)), 0);
    rig.scene.CVariantScene::LayoutWall();
    EXPECT_EQ(rig.screen.presented.size(), 5u);
    rig.scene.LayoutDiscards(0);
    EXPECT_EQ(rig.screen.presented.back(), rig.table->Geometry().GetDiscardAreaRect(0));
    rig.scene.Thrown(2).bPresent = 1;
    rig.scene.RefreshThrownTile(2);
    EXPECT_EQ(rig.screen.presented.back().left, rig.table->Geometry().GetThrownTileRect(2).left);
    rig.scene.DrawClock();
    EXPECT_EQ(rig.screen.presented.back(), (RECT { 304, 238, 369, 303 }));
    // The joker mark and its timer through the game object's timer operation.
    rig.scene.ShowJokerAnimation();
    EXPECT_EQ(rig.scene.Hand(3, 0).nSort, 1);
    EXPECT_EQ(rig.context.timers.count(CClassicTable::kJokerTimer), 1u);
    rig.scene.OnTimer(CClassicTable::kJokerTimer);
    EXPECT_EQ(rig.scene.Hand(3, 0).nSort, 0);
    EXPECT_EQ(rig.context.timers.count(CClassicTable::kJokerTimer), 0u);

    // The engine's mode has none.
    scene_testing::TestScene engine(nullptr);
    EXPECT_EQ(engine.ClassicTable(), nullptr);
}

// The classic table has no engine to fly a tile on: a caught or thrown tile
// lands at once, so the hand shows what it holds as soon as the tile has
// moved (the thrown tile in front of it), not a row the tile has left.
TEST(ClassicSceneTest, ACaughtOrThrownTileLandsAtOnceWithoutAFlight)
{
    SceneOnView rig;
    ASSERT_NE(rig.table, nullptr);
    rig.DealOwnHand(true);
    rig.scene.FlyCaughtTile(40);
    EXPECT_EQ(rig.scene.calls, (std::vector<std::string> { "RefreshHand 3" }));

    rig.scene.calls.clear();
    TileRecord& thrown = rig.scene.Thrown(3);
    thrown.nTile = 45;
    thrown.bPresent = 1;
    rig.scene.FlyThrownTile(5, 45);
    EXPECT_EQ(rig.scene.calls, (std::vector<std::string> { "RefreshHand 3" }));
    const RECT place = rig.table->Geometry().GetThrownTileRect(3);
    EXPECT_EQ(classic_testing::Mismatches(rig.screen.screen, place.left, place.top, P::kLarge1, ImageOfTile(45)), 0)
        << "the thrown tile shows";
}

TEST(ClassicSceneTest, TheDisplayChangesOnlyWithTheDeclaredMode)
{
    SceneOnView rig;
    ASSERT_NE(rig.table, nullptr);
    // The classic view holds the table: declaring the same mode again keeps it.
    rig.scene.DeclareDisplayMode(CMJSceneBase::kClassicDisplayMode);
    EXPECT_EQ(rig.scene.ClassicTable(), rig.table);
    EXPECT_EQ(rig.table->View(), &rig.screen);
    rig.scene.DrawClock();
    const std::size_t shown = rig.screen.presented.size();
    EXPECT_GE(shown, 1u);

    // The engine's mode: no classic table, and the hooks no longer reach the classic view.
    rig.scene.DeclareDisplayMode(CMJScene::kDisplayMode);
    rig.table = nullptr;
    EXPECT_EQ(rig.scene.ClassicTable(), nullptr);
    rig.scene.DrawClock();
    rig.scene.Thrown(2).bPresent = 1;
    rig.scene.RefreshThrownTile(2);
    EXPECT_EQ(rig.screen.presented.size(), shown);

    // Back to the classic mode: a new table, made on first use.
    rig.scene.DeclareDisplayMode(CMJSceneBase::kClassicDisplayMode);
    CClassicTable* again = rig.scene.ClassicTable();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->View(), nullptr) << "until a view takes it";
}

TEST(ClassicSceneTest, TheHandsEndLaysTheHandsDownAtTheClassicPlacesWithTheHuPicture)
{
    SceneOnView rig;
    ASSERT_NE(rig.table, nullptr);
    for (int p = 0; p < 4; ++p)
        rig.scene.Table().Hands().DealHand(p, false);
    rules::GameResultRecord result {};
    result.nChairCount2 = 4;
    result.nWinner = 0; // the own chair, on another chair's discard
    result.nWinTile = 60;
    result.nWinnerCount = 1;
    result.nWinFlags[0] = 1;
    for (int chair = 0; chair < 4; ++chair)
        for (int k = 0; k < 32; ++k)
            result.nHands[chair][k] = k < 13 ? 9 * chair + k : -1;
    std::vector<std::uint8_t> body(sizeof result);
    std::memcpy(body.data(), &result, sizeof result);
    ASSERT_EQ(rig.desc.KeepResultRecord(body), 1);
    rig.scene.OnHandEnd(body);
    // The own row from 538 leftwards, the winning tile at 574, lying.
    EXPECT_EQ(rig.scene.Hand(3, 1).x, 538);
    EXPECT_EQ(rig.scene.Hand(3, 1).bInHand, 0);
    EXPECT_EQ(rig.scene.Hand(3, 0).x, 574);
    EXPECT_EQ(rig.scene.Hand(3, 0).nTile, 60);
    // The left player's hand keeps standing, face up by its side.
    EXPECT_EQ(rig.scene.Hand(0, 1).y, 354);
    EXPECT_EQ(rig.scene.Hand(0, 1).nFace, 1);
    // The hu picture in front of the winner.
    EXPECT_EQ(rig.scene.calls.end() - std::find(rig.scene.calls.begin(), rig.scene.calls.end(), "ShowSettlement"), 0)
        << "no result panel";
    EXPECT_EQ(rig.scene.Thrown(3).bHu, 1);
    EXPECT_EQ(rig.scene.Thrown(3).bPresent, 1);
    const RECT thrown = rig.table->Geometry().GetThrownTileRect(3);
    EXPECT_EQ(classic_testing::Mismatches(rig.screen.screen, thrown.left, thrown.top, P::kHu, 0), 0);
    rig.scene.CVariantScene::RefreshHand(3);
    EXPECT_EQ(classic_testing::Mismatches(rig.screen.screen, 100 + 574, 526 + 17, P::kMiddle3, ImageOfTile(60)), 0);
}

TEST(ClassicSceneTest, AHandStartsWithTheDiceTheDealTheZoomedIndicatorAndTheClock)
{
    SceneOnView rig;
    ASSERT_NE(rig.table, nullptr);
    std::vector<DWORD> sleeps;
    rig.table->SetSleep([&](DWORD ms) { sleeps.push_back(ms); });
    auto& header = rig.Image().header;
    header.nState = CVariantTableDesc::kStatePlaying | CVariantTableDesc::kStateMustThrow;
    header.nBanker = 0;
    header.nCurrentChair = 0;
    header.nThrowWait = 15;
    header.nDice[0] = 2;
    header.nDice[1] = 5;
    header.nWallBreak = 10;
    header.nNextDraw = 63; // 53 tiles dealt from the break
    header.nJokerPos = 80;
    header.nIndicatorTile = 33;
    rig.Image().nHandCounts[0] = 14;
    for (int k = 0; k < 32; ++k)
        rig.Image().nHand[k] = k < 14 ? 100 - 2 * k : -1;
    rig.scene.OnHandStart();
    const CClassicGeometry& g = rig.table->Geometry();
    const auto shown
        = [&](const RECT& r) { return std::count(rig.screen.presented.begin(), rig.screen.presented.end(), r); };
    EXPECT_EQ(shown(g.GetDiceRect()), 9) << "one pair of dice, nine frames";
    for (int p = 0; p < 4; ++p)
        EXPECT_GE(shown(g.GetHandRect(p)), 1) << p;
    EXPECT_GE(shown(g.GetStakeRect()), 1) << "the score panel";
    // The dealt own hand stands sorted with the current tile apart.
    EXPECT_EQ(rig.scene.Hand(3, 0).bPresent, 1);
    EXPECT_EQ(rig.scene.Hand(3, 13).bPresent, 1);
    // The dice and the deal waited, with the deal's sound after each hand.
    ASSERT_GE(sleeps.size(), 10u);
    EXPECT_EQ(std::vector<DWORD>(sleeps.begin(), sleeps.begin() + 10),
        (std::vector<DWORD> { 60, 60, 60, 60, 60, 60, 60, 60, 60, 600 }));
    EXPECT_EQ(
        std::count(rig.context.sounds.begin(), rig.context.sounds.end(), std::pair<int, unsigned> { 29102, 0 }), 4);
    // The clock points at the dealer and counts 20 seconds from the deal's end.
    EXPECT_EQ(rig.scene.StateBlock().bClockShown, 1);
    EXPECT_EQ(rig.scene.StateBlock().nClockTarget, 6);
    EXPECT_EQ(rig.scene.GetCountdown(), 20);
    // The indicator lies face up, enlarged for two seconds.
    EXPECT_EQ(rig.scene.Wall(80).nFace, 1);
    EXPECT_EQ(rig.scene.Wall(80).bZoom, 1);
    EXPECT_EQ(rig.context.timers[CClassicTable::kZoomTimer], 2000u);
    const RECT zoom = g.GetZoomRect();
    EXPECT_EQ(classic_testing::Mismatches(rig.screen.screen, zoom.left, zoom.top, P::kLarge1, ImageOfTile(33)), 0);
}

TEST(ClassicSceneTest, TheClockStepCountsWithTheFirstVoicesAndNoAutoPlay)
{
    SceneOnView rig;
    ASSERT_NE(rig.table, nullptr);
    rig.context.language = 0;
    rig.scene.StateBlock().bVoice = 1;
    rig.scene.StateBlock().bClockShown = 1;
    rig.scene.StateBlock().bClockStarted = 1;
    rig.scene.SetCountdown(3);
    rig.scene.ClockStep();
    EXPECT_EQ(rig.scene.GetCountdown(), 2);
    ASSERT_FALSE(rig.context.sounds.empty());
    EXPECT_EQ(rig.context.sounds.back().first, 29002);
    ASSERT_FALSE(rig.screen.presented.empty());
    EXPECT_EQ(rig.screen.presented.back(), (RECT { 304, 238, 369, 303 }));
    EXPECT_EQ(classic_testing::Mismatches(
                  rig.screen.screen, 304 + 24 + 9, 238 + 25, P::kClockDigit, 2, classic_testing::kAnyGround),
        0);
}

} // namespace
