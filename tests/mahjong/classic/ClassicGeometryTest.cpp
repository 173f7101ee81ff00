// The classic table's places in its view's pixels: the areas at 800 x 600 in
// both layouts, single wall tiles and the enlarged indicator, the flowers
// laid, and the layouts that differ from the engine table's (the hands laid
// down, the winning tile, the added gang of the top and right hands, a
// joker sorted in, the hand filled from a list).
#include "mahjong/classic/ClassicGeometry.h"

#include "mahjong/table/TileList.h"
#include "tests/mahjong/table/TableRig.h"

#include <gtest/gtest.h>

namespace {

using table_testing::TestTable;

struct ClassicTable : TestTable {
    explicit ClassicTable(bool compact = false, LONG width = 800, LONG height = 600)
    {
        layout = CTableLayout::ForClassicView(width, height, compact);
    }
    CClassicGeometry geometry { *this, wall, hands, discards, flowers, melds };
};

MeldDescription ThreeTileMeld(const TestTable& table, int fromPosition, std::int32_t a, std::int32_t b, std::int32_t c)
{
    MeldDescription meld;
    meld.claim.nOtherChair = table.Seats().PositionToChair(fromPosition);
    meld.claim.nTile = a;
    meld.claim.nWords[0] = b;
    meld.claim.nWords[1] = c;
    meld.claim.nWords[2] = -1;
    return meld;
}

TileList ListOf(std::initializer_list<std::int32_t> ids)
{
    TileList list;
    ClearList(list);
    std::size_t k = 0;
    for (const std::int32_t id : ids)
        list[k++] = id;
    return list;
}

TEST(ClassicGeometryTest, AreasInTheViewsPixelsInBothLayouts)
{
    const ClassicTable full;
    const ClassicTable compact(true);
    const CClassicGeometry& g = full.geometry;
    const CClassicGeometry& c = compact.geometry;
    struct Case {
        const char* what;
        RECT got;
        RECT expected;
    };
    const Case cases[] = {
        { "own hand", g.GetHandRect(3), { 100, 526, 700, 596 } },
        { "left hand", g.GetHandRect(0), { 10, 47, 59, 473 } },
        { "top hand", g.GetHandRect(1), { 187, 4, 613, 53 } },
        { "right hand", g.GetHandRect(2), { 741, 47, 790, 473 } },
        { "centre", g.GetTableCentreRect(), { 294, 210, 506, 330 } },
        { "clock", g.GetClockRect(), { 304, 238, 369, 303 } },
        { "dice", g.GetDiceRect(), { 294, 221, 506, 320 } },
        { "stake", g.GetStakeRect(), { 379, 210, 506, 330 } },
        // 24 in front of the middle of the hand, 42 x 60.
        { "left thrown", g.GetThrownTileRect(0), { 83, 230, 125, 290 } },
        { "own thrown", g.GetThrownTileRect(3), { 379, 442, 421, 502 } },
        { "left wall", g.GetWallSideRect(0), { 272, 190, 294, 431 } },
        { "bottom wall", g.GetWallSideRect(3), { 294, 330, 583, 366 } },
        { "own discards", g.GetDiscardAreaRect(3), { 304, 376, 564, 437 } },
        { "left flowers", g.GetFlowerAreaRect(0), { 59, 47, 92, 226 } },
        { "no hand", g.GetHandRect(4), {} },
        // The compact layout: the centre 20 lower, the side hands 16 from it.
        { "compact centre", c.GetTableCentreRect(), { 294, 230, 506, 350 } },
        { "compact left hand", c.GetHandRect(0), { 10, 61, 59, 487 } },
        { "compact own hand", c.GetHandRect(3), { 100, 526, 700, 596 } },
        { "compact own discards", c.GetDiscardAreaRect(3), { 296, 388, 556, 449 } },
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.got, k.expected) << k.what;
    // The view's size is the layout's: a wider view moves the own hand along.
    const ClassicTable wide(false, 1000, 700);
    EXPECT_EQ(wide.geometry.GetHandRect(3), (RECT { 200, 626, 800, 696 }));
}

TEST(ClassicGeometryTest, WallTilesTheIndicatorAndItsEnlargedPlace)
{
    ClassicTable table;
    table.image.header.nJokerPos = 40; // side 1 (own chair 0), stack 3, upper
    table.image.header.nIndicatorTile = 77;
    table.Keep();
    table.wall.BuildWall();
    table.wall.SetWallPresent(1);
    CClassicGeometry& g = table.geometry;
    EXPECT_EQ(g.GetIndicatorRect(), RECT {}) << "face down";
    ASSERT_TRUE(table.wall.DrawOffWall());
    const RECT top = g.GetWallSideRect(1);
    EXPECT_EQ(g.GetWallTileRect(40), (RECT { top.left + 51, top.top, top.left + 68, top.top + 26 }));
    EXPECT_EQ(g.GetIndicatorRect(), g.GetWallTileRect(40));
    // 42 x 60 centred on the 17 x 26 tile: 12 and 17 out.
    const RECT r = g.GetIndicatorRect();
    EXPECT_EQ(g.GetZoomRect(), (RECT { r.left - 12, r.top - 17, r.left - 12 + 42, r.top - 17 + 60 }));
    // A tile of the left wall is 22 x 13: record 0 lies at the side's bottom end.
    const RECT left = g.GetWallSideRect(0);
    EXPECT_EQ(g.GetWallTileRect(0), (RECT { left.left, left.top + 208, left.left + 22, left.top + 221 }));
    EXPECT_EQ(g.GetWallTileRect(136), RECT {});
    EXPECT_EQ(g.GetWallTileRect(-1), RECT {});
    // Once drawn from the wall the indicator has no place to zoom from.
    table.wall.Record(40).bPresent = 0;
    EXPECT_EQ(g.GetIndicatorRect(), RECT {});
    EXPECT_EQ(g.GetZoomRect(), RECT {});
}

TEST(ClassicGeometryTest, TheUsedFlowerAreaCoversTheFlowersLaid)
{
    ClassicTable table;
    table.flowers.InitFlowers();
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < 3; ++k)
            table.flowers.AppendFlower(p, 136 + k);
    CClassicGeometry& g = table.geometry;
    for (int p = 0; p < 4; ++p) {
        const RECT area = g.GetFlowerAreaRect(p);
        const RECT used = g.GetUsedFlowerRect(p);
        // Every laid flower's picture lies inside the used area.
        const bool across = p == 1 || p == 3;
        for (int k = 0; k < 3; ++k) {
            const TileRecord& f = table.flowers.Flower(p, k);
            const LONG w = across ? 26 : 33, h = across ? 36 : 32;
            EXPECT_GE(area.left + f.x, used.left) << p << " flower " << k;
            EXPECT_GE(area.top + f.y, used.top) << p << " flower " << k;
            EXPECT_LE(area.left + f.x + w, used.right) << p << " flower " << k;
            EXPECT_LE(area.top + f.y + h, used.bottom) << p << " flower " << k;
        }
    }
    const RECT a0 = g.GetFlowerAreaRect(0);
    EXPECT_EQ(g.GetUsedFlowerRect(0), (RECT { a0.left, a0.top, a0.right, a0.top + 74 }));
    const RECT a1 = g.GetFlowerAreaRect(1);
    EXPECT_EQ(g.GetUsedFlowerRect(1), (RECT { a1.left + 130, a1.top, a1.right, a1.bottom }));
    EXPECT_EQ(g.GetUsedFlowerRect(5), RECT {});
}

TEST(ClassicGeometryTest, StandingRowsAtTheirClassicPlaces)
{
    ClassicTable table;
    table.hands.InitHands();
    const RECT own = table.geometry.GetHandRect(3);
    for (int j = 1; j < 14; ++j)
        EXPECT_EQ(own.left + table.hands.Record(3, j).x, 100 + 546 - 42 * j) << j;
    EXPECT_EQ(table.hands.Record(3, 0).x, 558);
    EXPECT_EQ(table.hands.Record(2, 5).x, 30);
    EXPECT_EQ(table.hands.Record(0, 1).y, 339);
    EXPECT_EQ(table.hands.Record(0, 0).y, 377);
}

TEST(ClassicGeometryTest, HandsLaidDownAtTheEndAndTheWinningTile)
{
    ClassicTable table;
    table.hands.InitHands();
    for (int p = 0; p < 4; ++p)
        for (int j = 1; j <= 13; ++j) {
            table.hands.Record(p, j).bPresent = 1;
            table.hands.Record(p, j).bInHand = 1;
        }
    const TileList thirteen = ListOf({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
    for (int p = 0; p < 3; ++p)
        table.hands.LayHandDown(p, thirteen);
    const TileList fourteen = ListOf({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 });
    table.hands.LayHandDownWithCurrent(3, fourteen);
    struct Case {
        int position, k, x, y, side, inHand;
    };
    const Case cases[] = {
        // The own row from 538 leftwards in steps of 26, lying.
        { 3, 1, 538, 17, 1, 0 },
        { 3, 2, 512, 17, 1, 0 },
        { 3, 13, 226, 17, 1, 0 },
        // The others keep their standing flag and show the face by side.
        { 0, 1, 0, 354, 2, 1 },
        { 0, 13, 0, 102, 2, 1 },
        { 1, 1, 36, 11, 3, 1 },
        { 2, 1, 16, 40, 0, 1 },
        { 2, 13, 16, 292, 0, 1 },
    };
    for (const Case& c : cases) {
        const TileRecord& r = table.hands.Record(c.position, c.k);
        EXPECT_EQ(r.x, c.x) << c.position << " slot " << c.k;
        EXPECT_EQ(r.y, c.y) << c.position << " slot " << c.k;
        EXPECT_EQ(r.nSide, c.side) << c.position << " slot " << c.k;
        EXPECT_EQ(r.bInHand, c.inHand) << c.position << " slot " << c.k;
        EXPECT_EQ(r.nFace, 1) << c.position << " slot " << c.k;
        EXPECT_EQ(r.bPresent, 1) << c.position << " slot " << c.k;
    }
    // The winning tile at the right end of the own area, 10 right of the row's last tile.
    const TileRecord& win = table.hands.Record(3, 0);
    EXPECT_EQ(win.x, 574);
    EXPECT_EQ(win.y, 17);
    EXPECT_EQ(win.nSide, 1);
    EXPECT_EQ(win.bInHand, 0);
    EXPECT_EQ(win.x - (table.hands.Record(3, 1).x + 26), 10);
    struct Winning {
        int position, x, y;
    };
    for (const Winning& w : { Winning { 0, 0, 394 }, Winning { 1, 0, 11 }, Winning { 2, 16, 0 } }) {
        table.hands.PlaceWinningTile(w.position, 60);
        const TileRecord& r = table.hands.Record(w.position, 0);
        EXPECT_EQ(r.x, w.x) << w.position;
        EXPECT_EQ(r.y, w.y) << w.position;
        EXPECT_EQ(r.nTile, 60) << w.position;
        EXPECT_EQ(r.nSide, CSeatPositions::OppositePosition(w.position)) << w.position;
    }
    table.hands.PlaceWinningTile(4, 60); // no position: nothing
}

TEST(ClassicGeometryTest, TheTopAndRightPlayersAddedGangEndsInTheGroupsFirstSlot)
{
    for (const int position : { 1, 2 }) {
        ClassicTable table;
        table.hands.InitHands();
        for (int j = 1; j <= 13; ++j)
            table.hands.Record(position, j).bPresent = 1;
        table.melds.PlacePeng(position, ThreeTileMeld(table, 3, 9, 18, 27)); // shape 1 of the first suit
        const TileRecord n = table.hands.Record(position, 17);
        const TileRecord n1 = table.hands.Record(position, 16);
        const TileRecord n2 = table.hands.Record(position, 15);
        table.melds.PlaceGangC(position, ThreeTileMeld(table, position, 0, -1, -1));
        const TileRecord& top = table.hands.Record(position, 17);
        EXPECT_EQ(top.nTile, 0) << position;
        EXPECT_EQ(top.x, n1.x) << position;
        EXPECT_EQ(top.y, n1.y - 11) << position << ": 11 above the peng's middle tile";
        EXPECT_EQ(top.nSide, n1.nSide) << position;
        // The peng's tiles one slot down, all four a gang.
        EXPECT_EQ(table.hands.Record(position, 16).nTile, n.nTile) << position;
        EXPECT_EQ(table.hands.Record(position, 16).y, n.y) << position;
        EXPECT_EQ(table.hands.Record(position, 15).nTile, n1.nTile) << position;
        EXPECT_EQ(table.hands.Record(position, 14).nTile, n2.nTile) << position;
        EXPECT_EQ(table.hands.Record(position, 14).x, n2.x) << position;
        for (int s = 14; s <= 17; ++s) {
            EXPECT_EQ(table.hands.Record(position, s).nMeldKind, 2) << position << " slot " << s;
            EXPECT_EQ(table.hands.Record(position, s).bPresent, 1) << position << " slot " << s;
        }
    }
    // The own and left hands lay the added tile in the group's last slot, as the engine does.
    ClassicTable own;
    own.hands.InitHands();
    own.melds.PlacePeng(3, ThreeTileMeld(own, 1, 9, 18, 27));
    own.melds.PlaceGangC(3, ThreeTileMeld(own, 3, 0, -1, -1));
    EXPECT_EQ(own.hands.Record(3, 14).nTile, 0);
    EXPECT_EQ(own.hands.Record(3, 14).y, own.hands.Record(3, 16).y - 11);
    // Without its peng nothing moves.
    ClassicTable none;
    none.hands.InitHands();
    none.melds.PlaceGangC(1, ThreeTileMeld(none, 1, 0, -1, -1));
    for (int s = 14; s <= 17; ++s)
        EXPECT_EQ(none.hands.Record(1, s).bPresent, 0) << s;
}

TEST(ClassicGeometryTest, AJokerSortedInKeepsASortWordOfZero)
{
    ClassicTable table;
    table.image.header.nJokerTile = 5; // the first suit's 6
    table.Keep();
    table.hands.InitHands();
    const std::int32_t row[4] = { 8, 7, 2, 1 };
    for (int j = 1; j <= 4; ++j) {
        table.hands.Record(3, j).nTile = row[j - 1];
        table.hands.Record(3, j).bPresent = 1;
    }
    TileRecord& current = table.hands.Record(3, 0);
    current.nTile = 14; // another copy of the joker's shape
    current.bPresent = 1;
    current.bInHand = 1;
    table.melds.SortInCurrentTile(3);
    EXPECT_EQ(table.hands.Record(3, 5).nTile, 14);
    EXPECT_EQ(table.hands.Record(3, 5).nSort, 0) << "no animation mark on the classic table";
    EXPECT_EQ(table.hands.Record(3, 0).bPresent, 0);
}

TEST(ClassicGeometryTest, AListFillsTheNextSlotsWithoutChangingAFlag)
{
    ClassicTable table;
    table.hands.InitHands();
    for (int j = 1; j <= 4; ++j)
        table.hands.Record(2, j).bPresent = 1;
    table.geometry.SetHandFromList(2, ListOf({ 30, -1, 31, 32 }));
    EXPECT_EQ(table.hands.Record(2, 1).nTile, 30);
    EXPECT_EQ(table.hands.Record(2, 2).nTile, 31) << "the hole is passed over";
    EXPECT_EQ(table.hands.Record(2, 3).nTile, 32);
    EXPECT_EQ(table.hands.Record(2, 2).bPresent, 1);
    EXPECT_EQ(table.hands.Record(2, 5).bPresent, 0);
    // With a current tile the list starts at slot 0.
    table.hands.Record(1, 0).bPresent = 1;
    table.geometry.SetHandFromList(1, ListOf({ 40, 41 }));
    EXPECT_EQ(table.hands.Record(1, 0).nTile, 40);
    EXPECT_EQ(table.hands.Record(1, 1).nTile, 41);
    EXPECT_EQ(table.hands.Record(1, 1).bPresent, 0);
}

TEST(ClassicGeometryTest, TheNewOwnHandIsSortedAfterTheCurrentTile)
{
    ClassicTable table;
    table.image.header.nState = CVariantTableDesc::kStateMustThrow;
    table.image.header.nCurrentChair = 0; // the own chair holds the current tile
    table.image.nHandCounts[0] = 5;
    const std::int32_t dealt[5] = { 3, 30, 7, 12, 0 }; // shapes 4, 4 (second suit), 8, 4, 1
    for (int k = 0; k < 32; ++k)
        table.image.nHand[k] = k < 5 ? dealt[k] : -1;
    table.Keep();
    table.hands.InitHands();
    table.geometry.SetOwnHandFromRecord(0);
    // Slot 0 keeps the first id; the rest stands in descending order of shape.
    EXPECT_EQ(table.hands.Record(3, 0).nTile, 3);
    const std::int32_t sorted[4] = { 7, 30, 12, 0 };
    for (int j = 1; j <= 4; ++j)
        EXPECT_EQ(table.hands.Record(3, j).nTile, sorted[j - 1]) << j;
}

} // namespace
