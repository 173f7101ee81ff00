// The table drawn by the real engine from the generated skin: each own tile
// shows its cell of the large strip (a joker the joker strip's cell, a
// locked tile dimmed to 0.6), the other hands their backs, and the compact
// wall lies 20 pixels lower than the full one.
#include "tests/mahjong/table/PixelChecks.h"
#include "tests/mahjong/table/TableRig.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using namespace table_testing::pixels;
// Named here too: a using-declaration of another Mismatches in a file of the
// same unity batch would otherwise hide this one.
using table_testing::SkinFile;
using table_testing::TestTable;
using table_testing::pixels::Mismatches;

TEST(TableDrawingTest, OwnTilesShowTheirStripCellsJokersTheirOwnAndLockedOnesDimmed)
{
    TestTable table;
    table.LoadSkin();
    table.image.header.nJokerTile = 4; // the five of the first suit is the joker
    table.Keep();
    table.hands.InitHands();
    const int ids[14] = { 0, 9, 22, 40, 57, 75, 80, 108, 115, 120, 127, 134, 135, 107 };
    for (int j = 0; j < 14; ++j)
        table.hands.Record(3, j).nTile = ids[j];
    table.hands.DealHand(3, true);
    table.hands.Record(3, 6).bLocked = 1;
    ASSERT_TRUE(table.hands.RefreshHand(3));
    EXPECT_EQ(table.BoundCount(), 14);
    EXPECT_EQ(table.boundControls.size(), 14u) << "every own standing tile gets a control";
    EXPECT_EQ(table.rebinds, 1);
    table.Run(100);

    const PixelSurface& frame = table.Frame();
    ASSERT_EQ(frame.Width(), 744);
    const platform::Picture large = Decoded(SkinFile("Classic", "mj_large1024.bmp"));
    const platform::Picture joker = Decoded(SkinFile("Classic", "joker_large1024.bmp"));
    ASSERT_EQ(large.GetWidth(), 47u * 54u);
    const RECT rect = table.layout.GetHandRect(3);
    const TileContext tiles = table.Tiles();
    for (int j = 0; j < 14; ++j) {
        const TileRecord& r = table.hands.Record(3, j);
        const int left = rect.left + r.x;
        const int top = TopOf(rect.top + r.y, 77);
        const bool isJoker = IsJoker(r.nTile, tiles);
        const platform::Picture& strip = isJoker ? joker : large;
        const int cell = ImageOfTile(r.nTile) * 54;
        if (j == 6) {
            EXPECT_EQ(Mismatches(frame, left, top, strip, cell, 54, 77, 153, 2), 0) << "the locked tile";
            EXPECT_GT(Mismatches(frame, left, top, strip, cell, 54, 77), 1000) << "dimmed, not at full brightness";
        } else {
            EXPECT_EQ(Mismatches(frame, left, top, strip, cell, 54, 77), 0) << "slot " << j << ", tile " << r.nTile;
        }
        if (isJoker) {
            EXPECT_GT(Mismatches(frame, left, top, large, cell, 54, 77), 100) << "the joker is not its plain face";
        }
    }
    // Id 22 is a joker (shape 5); the others are not.
    EXPECT_TRUE(IsJoker(22, tiles));
    EXPECT_FALSE(IsJoker(40, tiles));
    EXPECT_FALSE(IsJoker(0, tiles));
}

TEST(TableDrawingTest, TheOtherHandsStandAsBacksAndAFaceThatDoesNotFitStopsTheRefresh)
{
    TestTable table;
    table.LoadSkin();
    table.hands.InitHands();
    for (int p = 0; p < 3; ++p)
        table.hands.DealHand(p, p == 0);
    for (int p = 0; p < 3; ++p)
        ASSERT_TRUE(table.hands.RefreshHand(p));
    table.Run(100);
    const PixelSurface& frame = table.Frame();
    const platform::Picture side0 = Decoded(SkinFile("Classic", "mj_side0.bmp"));
    const platform::Picture side1 = Decoded(SkinFile("Classic", "mj_side1.bmp"));
    const RECT left = table.layout.GetHandRect(0);
    const RECT top = table.layout.GetHandRect(1);
    // Each back of the left hand covers the lower part of the one above it:
    // 26 rows of each show.
    for (int j = 0; j < 14; ++j) {
        const TileRecord& r = table.hands.Record(0, j);
        EXPECT_EQ(Mismatches(frame, TopOf(left.left + r.x, 19), TopOf(left.top + r.y, 49), side0, 0, 19, 26), 0)
            << "left, slot " << j;
    }
    for (int j = 1; j < 14; ++j) {
        const TileRecord& r = table.hands.Record(1, j);
        EXPECT_EQ(Mismatches(frame, top.left + r.x, TopOf(top.top + r.y, 37), side1, 0, 26, 37), 0)
            << "top, slot " << j;
    }
    EXPECT_EQ(table.BoundCount(), 14 + 13 + 13);

    // A standing back of another position with face 0: the refresh stops
    // there, the tiles before it stay bound.
    table.hands.Record(2, 5).nFace = 0;
    for (int j = 1; j < 14; ++j)
        table.hands.Record(2, j).nObject = 0;
    for (int i = 1; i < TestTable::kBindings; ++i)
        if (table.bindings[static_cast<std::size_t>(i)].nPosition == 2)
            table.bindings[static_cast<std::size_t>(i)].nKind = kBindFree;
    EXPECT_FALSE(table.hands.RefreshHand(2));
    int bound = 0;
    for (int j = 0; j < 14; ++j)
        bound += table.hands.Record(2, j).nObject != 0 ? 1 : 0;
    EXPECT_EQ(bound, 4);
}

PixelSurface WallFrame(bool compact)
{
    TestTable table(compact);
    table.LoadSkin();
    table.image.header.nWallBreak = 40;
    table.image.header.nJokerPos = 12;
    table.image.header.nIndicatorTile = 77;
    table.image.header.nTailDrawn = 2;
    table.image.header.nNextDraw = 60;
    table.Keep();
    table.wall.BuildWall();
    table.wall.SetWallPresent(1);
    EXPECT_TRUE(table.wall.DrawOffWall());
    table.wall.RefreshWall();
    table.Run(100);
    return table.Frame();
}

TEST(TableDrawingTest, TheCompactWallLiesTwentyPixelsLower)
{
    const PixelSurface full = WallFrame(false);
    const PixelSurface compact = WallFrame(true);
    const DWORD ground = full.At(2, 2);
    int drawn = 0, differing = 0;
    for (int y = 150; y < 500; ++y)
        for (int x = 180; x < 570; ++x) {
            drawn += full.At(x, y) != ground ? 1 : 0;
            differing += (full.At(x, y) & 0xFFFFFF) != (compact.At(x, y + 20) & 0xFFFFFF) ? 1 : 0;
        }
    EXPECT_GT(drawn, 20000) << "the wall is drawn";
    EXPECT_EQ(differing, 0);
    // The face-up indicator shows its face: the side wall's strip cell of tile 77.
    const platform::Picture faces = Decoded(SkinFile("Classic", "mj_small0.bmp"));
    TestTable probe;
    probe.wall.BuildWall();
    const RECT side = probe.wall.GetWallSideRect(0);
    const TileRecord& r = probe.wall.Record(12);
    // The stack in front of it covers all but its top 13 rows.
    EXPECT_EQ(
        Mismatches(full, TopOf(side.left + r.x + 1, 23), side.top + r.y + 1, faces, ImageOfTile(77) * 22, 22, 13), 0);
}

} // namespace
