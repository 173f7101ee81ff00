// Discards, thrown tiles and melds drawn by the real engine from the
// generated skin: a discard shows its cell of its position's middle strip, a
// joker among the discards the joker strip's cell, a thrown tile its large
// cell, and a meld's tile turned towards its giver the strip of that side.
#include "tests/mahjong/table/PixelChecks.h"
#include "tests/mahjong/table/TableRig.h"

#include <gtest/gtest.h>

namespace {

using namespace table_testing::pixels;
// Named here too: a using-declaration of another Mismatches in a file of the
// same unity batch would otherwise hide this one.
using table_testing::SkinFile;
using table_testing::TestTable;
using table_testing::pixels::Mismatches;

TEST(DiscardsDrawingTest, DiscardsJokersThrownAndTurnedTilesShowTheirPictureCells)
{
    TestTable table;
    table.LoadSkin();
    table.image.header.nJokerTile = 4; // the five of the first suit: id 22 is a joker
    table.Keep();
    table.hands.InitHands();
    table.discards.InitDiscards();
    table.discards.ClearThrownTiles();
    table.discards.AppendDiscard(3, 0);
    table.discards.AppendDiscard(3, 22);
    table.discards.AppendDiscard(0, 57);
    table.discards.Thrown(3).bPresent = 1;
    table.discards.Thrown(3).nTile = 75;
    // The own peng of a tile from the left: its first tile turned to the left.
    MeldDescription peng;
    peng.claim.nOtherChair = table.Seats().PositionToChair(0);
    peng.claim.nTile = 108;
    peng.claim.nWords[0] = 109;
    peng.claim.nWords[1] = 110;
    table.melds.PlacePeng(3, peng);
    table.discards.RefreshDiscards(3);
    table.discards.RefreshDiscards(0);
    table.discards.RefreshThrownTile(3);
    ASSERT_TRUE(table.hands.RefreshHand(3));
    EXPECT_EQ(table.BoundCount(), 3 + 1 + 3 + 1) << "and the tile the claimer holds to throw";
    table.Run(100);
    const PixelSurface& frame = table.Frame();

    const platform::Picture middle3 = Decoded(SkinFile("Classic", "mj_middle3.bmp"));
    const platform::Picture middle0 = Decoded(SkinFile("Classic", "mj_middle0.bmp"));
    const platform::Picture middle2 = Decoded(SkinFile("Classic", "mj_middle2.bmp"));
    const platform::Picture joker3 = Decoded(SkinFile("Classic", "joker_middle3.bmp"));
    const platform::Picture large = Decoded(SkinFile("Classic", "mj_large1024.bmp"));

    // A discard is centred one pixel in from its place.
    const RECT own = table.discards.GetDiscardAreaRect(3);
    const TileRecord& plain = table.discards.Discard(3, 0);
    const TileRecord& joker = table.discards.Discard(3, 1);
    EXPECT_EQ(
        Mismatches(frame, own.left + plain.x + 1, own.top + plain.y + 1, middle3, ImageOfTile(0) * 26, 26, 36), 0);
    EXPECT_EQ(Mismatches(frame, own.left + joker.x + 1, own.top + joker.y + 1, joker3, ImageOfTile(22) * 26, 26, 36), 0)
        << "a joker shows the joker picture of its position";
    EXPECT_GT(
        Mismatches(frame, own.left + joker.x + 1, own.top + joker.y + 1, middle3, ImageOfTile(22) * 26, 26, 36), 30);
    const RECT left = table.discards.GetDiscardAreaRect(0);
    const TileRecord& side = table.discards.Discard(0, 0);
    EXPECT_EQ(Mismatches(frame, TopOf(left.left + side.x + 1, 33), TopOf(left.top + side.y + 1, 32), middle0,
                  ImageOfTile(57) * 33, 33, 32),
        0);

    const RECT thrown = table.discards.GetThrownTileRect(3);
    EXPECT_EQ(Mismatches(frame, thrown.left + 1, TopOf(thrown.top + 1, 77), large, ImageOfTile(75) * 54, 54, 77), 0);

    // The turned tile lies sideways in the strip of the side it faces.
    const RECT hand = table.layout.GetHandRect(3);
    const TileRecord& turned = table.hands.Record(3, 17);
    ASSERT_EQ(turned.nSide, 0);
    ASSERT_EQ(turned.nTile, 108);
    EXPECT_EQ(Mismatches(frame, TopOf(hand.left + turned.x, 33), TopOf(hand.top + turned.y, 32), middle2,
                  ImageOfTile(108) * 33, 33, 32),
        0);
}

} // namespace
