// The hands' records: the standing rows, the list operations the notices
// use, the marks on the own tiles, the face-up layouts at the end of a hand
// and dropping a dragged tile.
#include "mahjong/table/TileList.h"
#include "tests/mahjong/table/TableRig.h"

#include <gtest/gtest.h>

namespace {

using table_testing::TestTable;

// The own hand's standing ids, slot 0 first (-1 for a slot not standing).
std::vector<int> OwnIds(const CHands& hands, int slotCount = 14)
{
    std::vector<int> out;
    for (int j = 0; j < slotCount; ++j) {
        const TileRecord& r = hands.Record(3, j);
        out.push_back(r.bInHand != 0 && r.bPresent != 0 ? r.nTile : -1);
    }
    return out;
}

TileList List(std::initializer_list<int> ids)
{
    TileList list;
    ClearList(list);
    int i = 0;
    for (const int id : ids)
        list[static_cast<std::size_t>(i++)] = id;
    return list;
}

// Slots 1..ids stand with the ids (slot 0 too when current is given).
void Deal(CHands& hands, std::initializer_list<int> ids, int current = -1)
{
    hands.InitHands();
    int j = 1;
    for (const int id : ids) {
        hands.Record(3, j).nTile = id;
        hands.Record(3, j).bPresent = 1;
        ++j;
    }
    if (current != -1) {
        hands.Record(3, 0).nTile = current;
        hands.Record(3, 0).bPresent = 1;
    }
}

TEST(HandsTest, StandingRowsWithTheCurrentTileApartAtTheFarEnd)
{
    TestTable table;
    table.hands.InitHands();
    const CHands& hands = table.hands;
    // The left hand: backs at 365, 339, ..., 27 and slot 0 at 377.
    for (int j = 1; j < 14; ++j) {
        EXPECT_EQ(hands.Record(0, j).y, 365 - 26 * j) << j;
        EXPECT_EQ(hands.Record(0, j).nFace, 2);
    }
    EXPECT_EQ(hands.Record(0, 13).y, 27);
    EXPECT_EQ(hands.Record(0, 0).y, 377);
    // The top hand: 10, 36, ... with slot 0 at the left end.
    EXPECT_EQ(hands.Record(1, 1).x, 36);
    EXPECT_EQ(hands.Record(1, 0).x, 0);
    EXPECT_EQ(hands.Record(2, 1).x, 30);
    EXPECT_EQ(hands.Record(2, 1).y, 38);
    EXPECT_EQ(hands.Record(2, 0).y, 0);
    // The own hand: right to left, slot 0 12 pixels apart at the right end.
    EXPECT_EQ(hands.Record(3, 1).x, 768 - 12 - 2 * 54);
    EXPECT_EQ(hands.Record(3, 0).x, 768 - 54);
    EXPECT_EQ(hands.Record(3, 1).y, 10);
    EXPECT_EQ(hands.Record(3, 1).nFace, 1);
    // Layers; nothing present, slotCount 14-17 empty places.
    EXPECT_EQ(hands.Record(0, 5).z, 2395);
    EXPECT_EQ(hands.Record(2, 5).z, 2405);
    EXPECT_EQ(hands.Record(3, 17).z, 2783);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(hands.LastStandingIndex(p), -1);
        EXPECT_EQ(hands.Record(p, 15).bInHand, 0);
        EXPECT_EQ(hands.Record(p, 15).nTile, 0);
        EXPECT_EQ(hands.Record(p, 2).nTile, 200);
    }
    EXPECT_FALSE(hands.IsHandFaceUp(0));
}

TEST(HandsTest, RemovingATileClosesTheRowUpOrEmptiesTheCurrentSlot)
{
    TestTable table;
    CHands& hands = table.hands;
    Deal(hands, { 10, 11, 12, 13 }, 50);
    hands.RemoveHandTile(3, 50);
    EXPECT_EQ(OwnIds(hands, 6), (std::vector<int> { -1, 10, 11, 12, 13, -1 }));
    Deal(hands, { 10, 11, 12, 13 }, 50);
    hands.Record(3, 3).bLocked = 1;
    hands.Record(3, 2).bRaised = 1;
    hands.RemoveHandTile(3, 11);
    EXPECT_EQ(OwnIds(hands, 6), (std::vector<int> { 50, 10, 12, 13, -1, -1 }));
    EXPECT_EQ(hands.Record(3, 2).bLocked, 1) << "the locked flag moves with its tile";
    EXPECT_EQ(hands.Record(3, 2).bRaised, 0);
    hands.RemoveHandTile(3, 99);
    EXPECT_EQ(OwnIds(hands, 6), (std::vector<int> { 50, 10, 12, 13, -1, -1 }));
}

TEST(HandsTest, FillingTheCurrentSlotMovesTheRowDown)
{
    TestTable table;
    CHands& hands = table.hands;
    Deal(hands, { 10, 11, 12 });
    hands.FillCurrentSlot(3);
    EXPECT_EQ(OwnIds(hands, 5), (std::vector<int> { 10, 11, 12, -1, -1 }));
    EXPECT_EQ(hands.Record(3, 0).nFace, 1);
    hands.FillCurrentSlot(3); // slot 0 holds a tile: nothing
    EXPECT_EQ(OwnIds(hands, 5), (std::vector<int> { 10, 11, 12, -1, -1 }));
    hands.InitHands();
    hands.FillCurrentSlot(3); // nothing stands
    EXPECT_FALSE(hands.HasCurrentTile(3));
}

TEST(HandsTest, ListsIntoAndOutOfTheRows)
{
    TestTable table;
    CHands& hands = table.hands;
    Deal(hands, { 1, 2, 3, 4, 5 });
    // A hole empties the slot that would come next without moving on.
    hands.SetHandFromList(3, List({ 7, -1, 8 }));
    // Past the list's end its empty entries empty the next slot.
    EXPECT_EQ(OwnIds(hands, 6), (std::vector<int> { -1, 7, 8, -1, 4, 5 }));
    Deal(hands, { 1, 2, 3 }, 9);
    hands.SetHandFromList(3, List({ 7, 8 }));
    EXPECT_EQ(OwnIds(hands, 4), (std::vector<int> { 7, 8, -1, 3 }));
    // A list longer than the row stops at its last standing slot.
    TileList full;
    full.fill(6);
    hands.SetHandFromList(3, full);
    EXPECT_EQ(hands.LastStandingIndex(3), 13);
    EXPECT_EQ(hands.Record(3, 14).bPresent, 0);

    TileList out;
    Deal(hands, { 1, 2, 3 }, 9);
    EXPECT_EQ(hands.CopyStandingTiles(3, out), 4);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(out[3], 3);
    EXPECT_EQ(out[4], -1);
    EXPECT_EQ(hands.FindHandTile(3, 2), 2);
    EXPECT_EQ(hands.FindHandTile(3, 77), -1);
    EXPECT_EQ(hands.FillHandFromList(0, List({ -1, 4, 5 })), 2);
    EXPECT_EQ(hands.Record(0, 1).nTile, 4);
    EXPECT_EQ(hands.FillHandFromList(0, full), 13);
    EXPECT_EQ(hands.FillHandFromListAtZero(0, full), 14);
    EXPECT_EQ(hands.Record(0, 14).nTile, 0);
    hands.HideHand(3);
    EXPECT_EQ(OwnIds(hands, 4), (std::vector<int> { 200, 200, 200, 200 }));
    EXPECT_FALSE(hands.IsHandFaceUp(3));
}

TEST(HandsTest, TheOwnHandOfANewHandComesFromTheTableImage)
{
    TestTable table;
    CHands& hands = table.hands;
    table.ownChair = 1;
    for (int i = 0; i < 32; ++i)
        table.image.nHand[i] = i < 14 ? 40 + i : -1;
    table.image.nHandCounts[1] = 14;
    table.image.header.nCurrentChair = 1;
    table.image.header.nState = CVariantTableDesc::kStatePlaying | CVariantTableDesc::kStateMustThrow;
    table.Keep();
    hands.InitHands();
    hands.SetOwnHandFromRecord(0);
    EXPECT_TRUE(hands.HasCurrentTile(3));
    EXPECT_EQ(OwnIds(hands, 3), (std::vector<int> { 40, 41, 42 }));
    EXPECT_EQ(hands.LastStandingIndex(3), 13);

    // Counts beyond the row are capped; another chair's turn leaves slot 0 to it.
    table.image.nHandCounts[1] = 40;
    table.image.header.nCurrentChair = 0; // position 2
    table.image.nHandCounts[0] = 14;
    table.Keep();
    hands.InitHands();
    hands.SetOwnHandFromRecord(0);
    EXPECT_TRUE(hands.HasCurrentTile(2));
    EXPECT_FALSE(hands.HasCurrentTile(3));
    EXPECT_EQ(OwnIds(hands, 2), (std::vector<int> { -1, 40 }));
    EXPECT_EQ(hands.LastStandingIndex(3), 13);
    EXPECT_EQ(hands.Record(3, 14).bPresent, 0);

    // A looker-on sees backs.
    table.lookerOn = true;
    table.image.nHandCounts[1] = 13;
    table.Keep();
    hands.InitHands();
    hands.SetOwnHandFromRecord(0);
    EXPECT_EQ(OwnIds(hands, 3), (std::vector<int> { -1, 200, 200 }));
}

TEST(HandsTest, FlowerGangAndChiMarks)
{
    TestTable table;
    CHands& hands = table.hands;
    Deal(hands, { 0, 9, 18, 27, 1, 5 });
    hands.Record(3, 2).bRaised = 1;
    hands.Record(3, 3).bLocked = 0;
    EXPECT_EQ(hands.MarkFlowers(), 0);
    EXPECT_EQ(hands.Record(3, 2).bRaised, 1) << "no flower: the marks stay";
    EXPECT_TRUE(table.operationButtons.empty());

    ASSERT_TRUE(IsFlower(136, table.Tiles()));
    Deal(hands, { 0, 136, 5 });
    hands.Record(3, 3).bRaised = 1;
    EXPECT_EQ(hands.MarkFlowers(), 1);
    EXPECT_EQ(hands.Record(3, 1).bLocked, 1);
    EXPECT_EQ(hands.Record(3, 2).bLocked, 0);
    EXPECT_EQ(hands.Record(3, 3).bRaised, 0);
    EXPECT_EQ(table.operationButtons, (std::vector<int> { 0 }));
    EXPECT_TRUE(hands.HasMarkedTile());

    // Four of a shape may be a gang; four jokers may not.
    table.image.header.nJokerTile = 4; // the five of the first suit
    table.Keep();
    Deal(hands, { 0, 9, 18, 27, 4, 13, 22, 31, 1 });
    hands.MarkGangCandidates();
    EXPECT_EQ(OwnIds(hands, 10), (std::vector<int> { -1, 0, 9, 18, 27, 4, 13, 22, 31, 1 }));
    for (int j = 1; j <= 9; ++j)
        EXPECT_EQ(hands.Record(3, j).bLocked, j <= 4 ? 0 : 1) << j;
    // A melded peng of the shape counts towards an added gang; a gang's or a chi's tiles do not.
    Deal(hands, { 0 });
    const int pengIds[3] = { 9, 18, 27 };
    for (int j = 17; j >= 15; --j) {
        TileRecord& r = hands.Record(3, j);
        r.nTile = pengIds[17 - j];
        r.bPresent = 1;
        r.bInHand = 0;
        r.nMeldKind = 1;
    }
    hands.MarkGangCandidates();
    EXPECT_EQ(hands.Record(3, 1).bLocked, 0);
    for (int j = 17; j >= 15; --j)
        hands.Record(3, j).nMeldKind = j == 16 ? 2 : 3;
    hands.MarkGangCandidates();
    EXPECT_EQ(hands.Record(3, 1).bLocked, 1);

    Deal(hands, { 3, 4, 6, 7 });
    table.chi = { 4, 6 };
    hands.MarkChiCandidates();
    EXPECT_EQ(hands.Record(3, 1).bLocked, 1);
    EXPECT_EQ(hands.Record(3, 2).bLocked, 0);
    EXPECT_EQ(hands.Record(3, 3).bLocked, 0);
    EXPECT_EQ(hands.Record(3, 4).bLocked, 1);
    hands.ClearOwnMarks();
    EXPECT_FALSE(hands.HasMarkedTile());

    hands.SelectOnlyTile(3, 2);
    hands.SelectOnlyTile(3, 3);
    TileList chosen;
    EXPECT_EQ(hands.CollectChosenTiles(chosen), 1);
    EXPECT_EQ(chosen[0], 6);
}

TEST(HandsTest, HandsLaidFaceUpAtTheEnd)
{
    TestTable table;
    CHands& hands = table.hands;
    hands.InitHands();
    hands.LayHandDown(3, List({ 0, 8, 4 }));
    for (int k = 1; k <= 3; ++k) {
        const TileRecord& r = hands.Record(3, k);
        EXPECT_EQ(r.bPresent, 1);
        EXPECT_EQ(r.bInHand, 0);
        EXPECT_EQ(r.nFace, 1);
        EXPECT_EQ(r.nSide, 1);
        EXPECT_EQ(r.x, 768 - (k + 5) * 26 - 12);
        EXPECT_EQ(r.y, 25);
    }
    EXPECT_EQ(hands.Record(3, 1).nTile, 8) << "sorted, highest first";
    EXPECT_EQ(hands.Record(3, 3).nTile, 0);
    hands.LayHandDown(0, List({ 5 }));
    EXPECT_EQ(hands.Record(0, 1).y, 426 - 30 - 42);
    EXPECT_EQ(hands.Record(0, 1).nSide, 2);
    hands.LayHandDown(2, List({ 5 }));
    EXPECT_EQ(hands.Record(2, 1).x, 16);
    EXPECT_EQ(hands.Record(2, 1).y, 40);
    hands.LayHandDown(1, List({}));
    EXPECT_EQ(hands.Record(1, 1).nFace, 2) << "an empty list lays nothing";


    // A row standing longer than the list: the laid hand is the list, and
    // the standing slots past it leave the hand.
    Deal(hands, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 }, 14);
    for (int j = 0; j < 14; ++j)
        hands.Record(3, j).bInHand = 1;
    hands.LayHandDownWithCurrent(3, List({ 20, 21, 22, 23, 24 }));
    EXPECT_EQ(OwnIds(hands), std::vector<int>(14, -1));
    for (int j = 5; j < 14; ++j)
        EXPECT_EQ(hands.Record(3, j).bPresent, 0) << j;
    Deal(hands, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 });
    for (int j = 1; j < 14; ++j)
        hands.Record(3, j).bInHand = 1;
    hands.LayHandDown(3, List({ 20, 21 }));
    EXPECT_EQ(OwnIds(hands), std::vector<int>(14, -1));
    EXPECT_EQ(hands.Record(3, 3).bPresent, 0);

    hands.InitHands();
    hands.LayHandDownWithCurrent(1, List({ 2, 7, 5 }));
    EXPECT_EQ(hands.Record(1, 0).nTile, 7);
    EXPECT_EQ(hands.Record(1, 0).nSide, 3) << "turned to the opposite position";
    EXPECT_EQ(hands.Record(1, 0).x, 0);
    EXPECT_EQ(hands.Record(1, 0).y, 11);
    EXPECT_EQ(hands.Record(1, 1).nTile, 5);
    EXPECT_EQ(hands.Record(1, 1).x, 36);
    EXPECT_EQ(hands.Record(1, 2).nTile, 2);
    hands.PlaceWinningTile(3, 60);
    EXPECT_EQ(hands.Record(3, 0).x, 768 - 130);
    EXPECT_EQ(hands.Record(3, 0).nSide, 1);
    hands.PlaceWinningTile(0, 60);
    EXPECT_EQ(hands.Record(0, 0).y, 426 - 32);
    hands.PlaceWinningTile(2, 60);
    EXPECT_EQ(hands.Record(2, 0).x, 16);
}

TEST(HandsTest, DroppingADraggedTileShiftsTheTilesBetween)
{
    TestTable table;
    table.LoadSkin();
    CHands& hands = table.hands;
    auto start = [&](int slot, int current = -1) {
        Deal(hands, { 10, 11, 12, 13, 14 }, current);
        hands.Record(3, 4).nSort = 1;
        DragState& d = hands.Drag();
        d.nSource = slot;
        d.nTile = hands.Record(3, slot).nTile;
        d.nSort = hands.Record(3, slot).nSort;
        d.bDragging = 1;
        table.sounds.clear();
    };
    start(4);
    hands.DropDraggedTile(1);
    EXPECT_EQ(OwnIds(hands, 6), (std::vector<int> { -1, 13, 10, 11, 12, 14 }));
    EXPECT_EQ(hands.Record(3, 1).nSort, 1) << "the sort word travels with the tile";
    EXPECT_EQ(hands.Record(3, 4).nSort, 0);
    EXPECT_EQ(table.sounds, (std::vector<std::pair<int, int>> { { 29100, 17 } }));
    EXPECT_EQ(hands.Drag().nSource, -1);

    start(1);
    hands.DropDraggedTile(-1); // off the row: the last standing slot
    EXPECT_EQ(OwnIds(hands, 6), (std::vector<int> { -1, 11, 12, 13, 14, 10 }));

    // Slot 0 without a current tile: lands in slot 1.
    start(3);
    hands.DropDraggedTile(0);
    EXPECT_EQ(OwnIds(hands, 6), (std::vector<int> { -1, 12, 10, 11, 13, 14 }));
    // With a current tile slot 0 takes it.
    start(3, 50);
    hands.DropDraggedTile(0);
    EXPECT_EQ(OwnIds(hands, 6), (std::vector<int> { 12, 50, 10, 11, 13, 14 }));

    // Onto itself: cancelled, nothing moves.
    start(2);
    hands.DropDraggedTile(2);
    EXPECT_EQ(OwnIds(hands, 6), (std::vector<int> { -1, 10, 11, 12, 13, 14 }));
    EXPECT_TRUE(table.sounds.empty());

    // The record changed under the drag: locked, gone, another id.
    for (int change = 0; change < 3; ++change) {
        start(2);
        TileRecord& r = hands.Record(3, 2);
        (change == 0 ? r.bLocked : change == 1 ? r.bPresent : r.nTile) = change == 2 ? 77 : (change == 0 ? 1 : 0);
        const std::vector<int> before = OwnIds(hands, 6);
        hands.DropDraggedTile(5);
        EXPECT_EQ(OwnIds(hands, 6), before) << change;
        EXPECT_TRUE(table.sounds.empty());
    }
}

TEST(HandsTest, TheColumnUnderThePointerAndTheEndOfADrag)
{
    TestTable table;
    table.LoadSkin();
    CHands& hands = table.hands;
    Deal(hands, { 10, 11, 12, 13 });
    // Slot 1 at x 648-701, slot 4 at 486-539; rows 0-86.
    EXPECT_EQ(hands.HitTestHandColumn(650, 40), 1);
    EXPECT_EQ(hands.HitTestHandColumn(701, 86), 1);
    EXPECT_EQ(hands.HitTestHandColumn(702, 40), -1) << "slot 0 is empty";
    EXPECT_EQ(hands.HitTestHandColumn(486, 0), 4);
    EXPECT_EQ(hands.HitTestHandColumn(485, 40), -1);
    EXPECT_EQ(hands.HitTestHandColumn(650, 87), -1);
    EXPECT_EQ(hands.HitTestHandColumn(650, -1), -1);

    DragState& d = hands.Drag();
    d = DragState { 13, 0, 4, 0, 0, 1, 0, 20, 0 };
    // The pointer 20 right of the dragged tile's left edge, over slot 1.
    const RECT own = table.layout.GetHandRect(3);
    table.cursor = POINT { own.left + 650 + 20 + 1, own.top + 30 };
    EXPECT_EQ(hands.FinishDragAtCursor(), 1);
    EXPECT_EQ(OwnIds(hands, 5), (std::vector<int> { -1, 13, 10, 11, 12 }));
    EXPECT_EQ(d.bDragging, 0);
    EXPECT_EQ(d.bEnded, 1);
    EXPECT_EQ(table.captureReleases, 1);
    EXPECT_EQ(hands.FinishDragAtCursor(), 0);
    hands.FinishDragAt(0, 0, 0);
    EXPECT_EQ(table.captureReleases, 2);
}

} // namespace
