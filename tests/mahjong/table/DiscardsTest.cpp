// The discards, thrown tiles and flowers of each position: their areas in
// the full and compact layouts, the places of the piles, the thrown tile in
// front of its hand, what a full area does with one more tile, and giving
// the last discard back to the thrower when a restore lands in a claim window.
#include "engine/scene/ImageEntity.h"
#include "tests/mahjong/table/LogLines.h"
#include "tests/mahjong/table/TableRig.h"

#include <gtest/gtest.h>

namespace {

using table_testing::TestTable;

struct Rect {
    LONG left, top, right, bottom;
};

void ExpectRect(const RECT& got, const Rect& want, const char* what, int position)
{
    EXPECT_EQ(got.left, want.left) << what << " " << position;
    EXPECT_EQ(got.top, want.top) << what << " " << position;
    EXPECT_EQ(got.right, want.right) << what << " " << position;
    EXPECT_EQ(got.bottom, want.bottom) << what << " " << position;
}

TEST(DiscardsTest, AreasLieBetweenEachHandAndItsWallInBothLayouts)
{
    struct Case {
        bool compact;
        Rect discards[4];
        Rect flowers[4];
    };
    const Case cases[] = {
        { false, { { 168, 275, 234, 496 }, { 208, 158, 468, 219 }, { 510, 154, 576, 375 }, { 276, 431, 536, 492 } },
            { { 89, 102, 122, 281 }, { 377, 89, 585, 125 }, { 622, 349, 655, 528 }, { -12, 547, 196, 583 } } },
        // The compact centre lies 20 pixels lower, the margins narrow, and four
        // flower edges move to the discard areas of the next position.
        { true, { { 176, 287, 242, 508 }, { 216, 186, 476, 247 }, { 502, 182, 568, 403 }, { 268, 443, 528, 504 } },
            { { 59, 186, 92, 365 }, { 360, 59, 568, 95 }, { 652, 325, 685, 504 }, { 176, 594, 384, 630 } } },
    };
    for (const Case& c : cases) {
        TestTable table(c.compact);
        for (int p = 0; p < 4; ++p) {
            ExpectRect(
                table.discards.GetDiscardAreaRect(p), c.discards[p], c.compact ? "compact discards" : "discards", p);
            ExpectRect(table.flowers.GetFlowerAreaRect(p), c.flowers[p], c.compact ? "compact flowers" : "flowers", p);
        }
    }
}

TEST(DiscardsTest, PilesGrowInTwoRowsThenTwoRowsOnTopHalfATileIn)
{
    TestTable table;
    table.discards.InitDiscards();
    struct Case {
        int position, slot, x, y, z;
    };
    const Case cases[] = {
        { 3, 0, 0, 0, 100 },
        { 3, 9, 234, 0, 109 },
        { 3, 10, 0, 25, 110 },
        { 3, 20, 13, 8, 200 }, // the own 21st discard, over the first two rows
        { 3, 28, 221, 8, 200 },
        { 3, 29, 26, 0, 300 },
        { 3, 35, 182, 0, 300 },
        { 0, 0, 33, 0, 100 },
        { 0, 10, 0, 0, 110 },
        { 0, 20, 16, 6, 200 },
        { 0, 29, 16, 17, 300 },
        { 1, 0, 234, 25, 100 },
        { 1, 19, 0, 0, 81 },
        { 1, 20, 221, 8, 200 },
        { 1, 35, 52, 0, 300 },
        { 2, 0, 0, 189, 100 },
        { 2, 10, 33, 189, 90 },
        { 2, 28, 16, 4, 192 },
        { 2, 35, 16, 25, 300 },
    };
    for (const Case& c : cases) {
        const TileRecord& r = table.discards.Discard(c.position, c.slot);
        EXPECT_EQ(r.x, c.x) << c.position << "/" << c.slot;
        EXPECT_EQ(r.y, c.y) << c.position << "/" << c.slot;
        EXPECT_EQ(r.z, c.z) << c.position << "/" << c.slot;
        EXPECT_EQ(r.nFace, 1);
        EXPECT_EQ(r.nPosition, c.position);
        EXPECT_EQ(r.bPresent, 0);
    }
}

TEST(DiscardsTest, AFullAreaDropsTheNextTileAndKeepsItsOwn)
{
    TestTable table;
    const table_testing::LogLines log(table.rig.game);
    table.discards.InitDiscards();
    table.flowers.InitFlowers();
    table.discards.ClearThrownTiles();
    EXPECT_EQ(table.discards.LastDiscardIndex(2), -1);
    table.discards.Thrown(2).nFace = 0;
    for (int k = 0; k < 37; ++k)
        table.discards.AppendDiscard(2, k);
    EXPECT_EQ(table.discards.LastDiscardIndex(2), 35);
    EXPECT_EQ(table.discards.Discard(2, 35).nTile, 35) << "the 37th is dropped";
    EXPECT_EQ(table.discards.Discard(2, 0).nFace, 0) << "a discard takes the thrown record's face";
    EXPECT_EQ(table.discards.LastDiscardIndex(1), -1) << "other positions untouched";
    EXPECT_EQ(log.Count("2号位的弃牌已满36张，丢弃麻将36"), 1);

    for (int k = 0; k < 9; ++k)
        table.flowers.AppendFlower(0, 136 + k);
    EXPECT_EQ(table.flowers.CountFlowers(0), 8);
    EXPECT_EQ(table.flowers.Flower(0, 7).nTile, 143);
    EXPECT_EQ(table.flowers.Flower(0, 8).bPresent, 0) << "the 9th flower is dropped";
    EXPECT_EQ(log.Count("0号位的花牌已满8张，丢弃麻将144"), 1);
    EXPECT_EQ(table.flowers.Flower(0, 7).y, 147);
    EXPECT_EQ(table.flowers.Flower(1, 0).x, 182);
    EXPECT_EQ(table.flowers.Flower(2, 7).y, 0);
    EXPECT_EQ(table.flowers.Flower(3, 7).z, 1007);

    // Off the table: nothing happens, nothing is read out of bounds.
    table.discards.AppendDiscard(4, 1);
    table.flowers.AppendFlower(-1, 136);
    EXPECT_EQ(table.discards.LastDiscardIndex(-1), -1);
    EXPECT_EQ(table.flowers.CountFlowers(7), 0);
}

TEST(DiscardsTest, ThrownTilesLie24PixelsInFrontOfTheMiddleOfTheirHands)
{
    TestTable table;
    table.discards.ClearThrownTiles();
    const Rect want[4]
        = { { 113, 276, 167, 353 }, { 345, 113, 399, 190 }, { 577, 276, 631, 353 }, { 345, 482, 399, 559 } };
    for (int p = 0; p < 4; ++p) {
        const RECT r = table.discards.GetThrownTileRect(p);
        ExpectRect(r, want[p], "thrown", p);
        const RECT hand = table.layout.GetHandRect(p);
        const LONG gap[4] = { r.left - hand.right, r.top - hand.bottom, hand.left - r.right, hand.top - r.bottom };
        EXPECT_EQ(gap[p], 24) << p;
        EXPECT_EQ(table.discards.Thrown(p).nPosition, p);
        EXPECT_EQ(table.discards.Thrown(p).z, 3000);
        EXPECT_EQ(table.discards.Thrown(p).nFace, 1);
    }
}

// The table image has room for 36 discards and 36 flowers a chair: a count
// above it is cut to it with a log line; a restore stops at the first empty
// entry.
TEST(DiscardsTest, RestoresStopAtTheFirstEmptyEntryAndCutCountsAboveTheRoom)
{
    TestTable table;
    const table_testing::LogLines log(table.rig.game);
    for (int c = 0; c < 4; ++c)
        for (int j = 0; j < 36; ++j) {
            table.image.lists.nDiscards[c][j] = j == 5 && c == 2 ? kEmptyEntry : 40 + j;
            table.image.lists.nFlowers[c][j] = 136 + (j % 16);
        }
    table.image.lists.nDiscardCounts[0] = 99;
    table.image.lists.nDiscardCounts[1] = 3;
    table.image.lists.nDiscardCounts[2] = 20;
    table.image.lists.nDiscardCounts[3] = -4;
    table.image.lists.nFlowerCounts[1] = 37;
    table.Keep();
    table.discards.InitDiscards();
    table.flowers.InitFlowers();
    table.discards.RestoreDiscards();
    table.flowers.RestoreFlowers();
    const CSeatPositions seats = table.Seats();
    EXPECT_EQ(table.discards.LastDiscardIndex(seats.ChairToPosition(0)), 35) << "cut to the room";
    EXPECT_EQ(table.discards.LastDiscardIndex(seats.ChairToPosition(1)), 2);
    EXPECT_EQ(table.discards.LastDiscardIndex(seats.ChairToPosition(2)), 4) << "stopped at the empty entry";
    EXPECT_EQ(table.discards.LastDiscardIndex(seats.ChairToPosition(3)), -1);
    EXPECT_EQ(table.discards.Discard(seats.ChairToPosition(1), 2).nTile, 42);
    EXPECT_EQ(table.flowers.Flower(seats.ChairToPosition(1), 35).bPresent, 1);
    EXPECT_EQ(table.flowers.CountFlowers(seats.ChairToPosition(0)), 0);
    EXPECT_EQ(log.Count("0号座位的弃牌数99超过36"), 1);
    EXPECT_EQ(log.Count("1号座位的花牌数37超过36"), 1);
    EXPECT_EQ(log.lines.size(), 2u);
}

// A restore in a claim window gives the thrower, the chair before the one the
// image names as current, his thrown tile back, whichever chair threw; while
// the current player must throw, nothing moves.
TEST(DiscardsTest, TakingBackTheLastDiscardFollowsTheClaimWindow)
{
    struct Case {
        const char* thrower;
        std::int32_t state;
        int current; // the chair the image names (the own chair is 0)
        int throwerPosition;
        bool movedBack;
        int currentTiles = 13; // the standing tiles of the current chair
    };
    constexpr std::int32_t kClaims = CVariantTableDesc::kStatePlaying | CVariantTableDesc::kStateClaimsOpen;
    const Case cases[] = {
        { "the own chair", kClaims, 3, 3, true },
        { "the next chair", kClaims, 2, 2, true },
        { "the opposite chair", kClaims, 1, 1, true },
        { "the previous chair", kClaims, 0, 0, true },
        { "none: the current player must throw", CVariantTableDesc::kStatePlaying | CVariantTableDesc::kStateMustThrow,
            1, 1, false, 14 },
        // The turn begins when the window closes, before the current chair caught.
        { "the previous chair, the window closed before the catch",
            CVariantTableDesc::kStatePlaying | CVariantTableDesc::kStateMustThrow, 0, 0, true, 13 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thrower);
        TestTable table;
        table.image.header.nState = c.state;
        table.image.header.nCurrentChair = c.current;
        table.image.nHandCounts[c.current] = c.currentTiles;
        table.Keep();
        table.discards.InitDiscards();
        table.discards.ClearThrownTiles();
        const CSeatPositions seats = table.Seats();
        const int current = seats.ChairToPosition(c.current);
        ASSERT_EQ(seats.PrevPosition(current), c.throwerPosition);
        table.discards.AppendDiscard(current, 30);
        table.discards.AppendDiscard(c.throwerPosition, 40);
        table.discards.AppendDiscard(c.throwerPosition, 41);
        table.discards.TakeBackLastDiscard();
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(table.discards.IsThrownTilePresent(p), c.movedBack && p == c.throwerPosition) << p;
        EXPECT_EQ(table.discards.LastDiscardIndex(c.throwerPosition), c.movedBack ? 0 : 1);
        if (c.movedBack) {
            EXPECT_EQ(table.discards.Thrown(c.throwerPosition).nTile, 41);
        }
        EXPECT_EQ(table.discards.LastDiscardIndex(current), 0) << "not the current chair's";
    }
}

// The frame around a thrown tile is hidden by every refresh that binds
// nothing, and in the compact layout by every refresh.
TEST(DiscardsTest, TheThrownTileFrameIsHiddenAndNeverShownInTheCompactLayout)
{
    for (const bool compact : { false, true }) {
        TestTable table(compact);
        table.LoadSkin();
        std::array<LONG, 4> frames {};
        const std::int32_t image = table.rig.game.GetResourceManager().FindImageId("正面中图0");
        for (LONG& id : frames) {
            CImageEntity* frame = table.rig.game.CreateImageEntity(2, 100, 100, image, 0, 0, 33, 32, "", 0xFF00FF);
            table.rig.game.ShowEntity(frame, 1);
            id = frame->GetId();
        }
        table.discards.SetFrames(frames);
        table.discards.ClearThrownTiles();
        table.discards.Thrown(3).bPresent = 1;
        table.discards.Thrown(3).nTile = 5;
        table.discards.RefreshThrownTile(3);
        table.discards.RefreshThrownTile(0);
        const CEntity* own = table.rig.game.FindEntity(frames[3]);
        const CEntity* left = table.rig.game.FindEntity(frames[0]);
        EXPECT_EQ(own->IsVisible(), !compact) << "a tile was bound: only the compact layout hides the frame";
        EXPECT_FALSE(left->IsVisible()) << "no thrown tile at the left";
        const TileRecord& thrown = table.discards.Thrown(3);
        ASSERT_NE(thrown.nObject, 0);
        const TileBinding& b = table.bindings[static_cast<std::size_t>(thrown.nObject)];
        EXPECT_EQ(b.nKind, kBindThrown);
        EXPECT_EQ(b.nIndex, 0);
        const RECT rect = table.discards.GetThrownTileRect(3);
        EXPECT_EQ(b.pEntity->GetX(), rect.left + table.layout.Metrics().nLargeWidth / 2 + 1);
        EXPECT_EQ(b.pEntity->GetY(), rect.top + table.layout.Metrics().nLargeHeight / 2 + 1);
        EXPECT_EQ(b.pEntity->GetZ(), 3000);
        table.discards.RefreshThrownTile(3);
        EXPECT_FALSE(own->IsVisible()) << "already bound: the frame is hidden";
    }
}

} // namespace
