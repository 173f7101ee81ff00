// Seat positions for every own chair at tables of four and three, and the
// tile arithmetic: pictures, suits, ranks, shapes, copies, lists and the
// sort of a run of hand records.
#include "mahjong/table/SeatPositions.h"
#include "mahjong/table/TileHelpers.h"
#include "mahjong/table/TileList.h"
#include "rules/TileRules.h"
#include "tests/mahjong/table/TableRig.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

TEST(SeatPositionsTest, EveryOwnChairAtFourAndThreePlayersMapsBothWays)
{
    struct Case {
        int players, own;
        int positionOfChair[5]; // chairs 0-4
    };
    const Case cases[] = {
        { 4, 0, { 3, 0, 1, 2, -1 } },
        { 4, 1, { 2, 3, 0, 1, -1 } },
        { 4, 2, { 1, 2, 3, 0, -1 } },
        { 4, 3, { 0, 1, 2, 3, -1 } },
        // Three players: the chair opposite is the number 3 or 0, no real chair.
        { 3, 0, { 3, 0, 2, -1, -1 } },
        { 3, 1, { 2, 3, 0, 1, -1 } },
        { 3, 2, { 0, 2, 3, -1, -1 } },
    };
    for (const Case& c : cases) {
        const CSeatPositions seats(c.own, c.players);
        for (int chair = 0; chair < 5; ++chair) {
            EXPECT_EQ(seats.ChairToPosition(chair), c.positionOfChair[chair])
                << c.players << " players, own " << c.own << ", chair " << chair;
        }
        for (int chair = 0; chair < c.players; ++chair) {
            const int position = seats.ChairToPosition(chair);
            EXPECT_EQ(seats.PositionToChair(position), chair) << c.players << " players, own " << c.own;
        }
        EXPECT_EQ(seats.ChairToPosition(-1), -1);
        EXPECT_EQ(seats.ChairToPosition(7), -1);
        EXPECT_EQ(seats.PositionToChair(4), -1);
        EXPECT_EQ(seats.PositionToChair(-1), -1);
    }
    // Three players, own chair 1: no real chair sits at the top, whose chair is the number 3.
    EXPECT_EQ(CSeatPositions(1, 3).PositionToChair(1), 3);
    // The hall may name any own chair: the steps from the largest stay in range.
    const CSeatPositions far(INT_MAX, 4);
    EXPECT_EQ(far.ChairToPosition(INT_MAX), CSeatPositions::kOwnPosition);
    EXPECT_EQ(far.PrevChair(INT_MAX), 0);
    EXPECT_EQ(far.NextChair(INT_MAX), 2);
    EXPECT_EQ(CSeatPositions::OppositeChair(INT_MAX), 1);
}

TEST(SeatPositionsTest, PlayRunsFromTheBottomToTheRightAndRound)
{
    const CSeatPositions four(0, 4);
    const CSeatPositions three(0, 3);
    int p = 3;
    std::vector<int> fourWalk, threeWalk;
    for (int i = 0; i < 5; ++i, p = four.NextPosition(p))
        fourWalk.push_back(p);
    p = 3;
    for (int i = 0; i < 4; ++i, p = three.NextPosition(p))
        threeWalk.push_back(p);
    EXPECT_EQ(fourWalk, (std::vector<int> { 3, 2, 1, 0, 3 }));
    EXPECT_EQ(threeWalk, (std::vector<int> { 3, 2, 0, 3 }));
    EXPECT_EQ(four.PrevPosition(0), 1);
    EXPECT_EQ(three.PrevPosition(0), 2);
    EXPECT_EQ(four.PrevPosition(3), 0);
    for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(four.PrevPosition(four.NextPosition(q)), q);
        EXPECT_EQ(CSeatPositions::OppositePosition(CSeatPositions::OppositePosition(q)), q);
    }
    // Chairs: the next one plays after, the previous one before.
    EXPECT_EQ(four.NextChair(0), 3);
    EXPECT_EQ(four.PrevChair(3), 0);
    EXPECT_EQ(three.NextChair(0), 2);
    EXPECT_EQ(CSeatPositions::OppositeChair(3), 1);
    EXPECT_EQ(CSeatPositions::OppositeChair(-1), 1);
}

TEST(SeatPositionsTest, OtherPositionsPutTheEmptyTopLastAtThree)
{
    struct Case {
        int players, position;
        bool written;
        int first, second;
    };
    const Case cases[] = {
        { 4, 0, true, 2, 1 },
        { 4, 1, true, 0, 2 },
        { 4, 2, true, 0, 1 },
        { 3, 0, true, 2, 1 },
        { 3, 2, true, 0, 1 },
        { 4, 3, false, 9, 9 },
        { 4, -1, false, 9, 9 },
    };
    for (const Case& c : cases) {
        int first = 9, second = 9;
        EXPECT_EQ(CSeatPositions(0, c.players).OtherPositions(c.position, first, second), c.written);
        EXPECT_EQ(first, c.first) << c.position;
        EXPECT_EQ(second, c.second) << c.position;
    }
}

TEST(TileHelpersTest, PicturesSuitsRanksAndShapesOfEveryKindOfId)
{
    struct Case {
        int id, image, suit, rank;
    };
    const Case cases[] = {
        { 0, 0, 0, 1 },
        { 35, 8, 0, 9 },
        { 36, 9, 1, 1 },
        { 80, 26, 2, 9 },
        { 108, 27, 3, 1 },
        { 135, 33, 3, 7 },
        { 136, 34, 4, 1 },
        { 143, 41, 4, 8 },
        { 144, 42, 5, 1 },
        { 147, 45, 5, 4 },
        { 150, 46, 5, 7 },
        { 152, 0, -1, 0 },
        { 200, 46, -1, 0 },
        { -1, 8, 0, 0 },
    };
    const TileContext plain;
    for (const Case& c : cases) {
        EXPECT_EQ(ImageOfTile(c.id), c.image) << c.id;
        EXPECT_GE(ImageOfTile(c.id), 0);
        EXPECT_EQ(SuitOfTile(c.id), c.suit) << c.id;
        EXPECT_EQ(RankOfTile(c.id), c.rank) << c.id;
    }
    EXPECT_EQ(ShapeOfTile(200, plain), -10);
    EXPECT_EQ(ShapeOfTile(40, plain), 15);
    EXPECT_EQ(ShapeOfTile(151, plain), 58);
    // The ids 0-135 have the rule engine's shapes.
    table_testing::InstallVariantTileRules();
    for (int id = 0; id < 136; ++id)
        EXPECT_EQ(ShapeOfTile(id, plain), rules::GetTileShape(id, rules::kVariantRuleOptions)) << id;
}

TEST(TileHelpersTest, TheSubstituteTakesTheJokersShapeUnlessItKeepsItsFace)
{
    table_testing::InstallVariantTileRules();
    TileContext context;
    context.nFirstJoker = 4; // the five of the first suit
    context.nSecondJoker = -1;
    context.nRuleOptions = rules::kVariantRuleOptions;
    const int whiteDragon = 114; // suit 3, rank 7
    ASSERT_NE(rules::IsJokerSubstitute(whiteDragon, 4, -1, rules::kVariantRuleOptions), 0);
    EXPECT_EQ(ShapeOfTile(whiteDragon, context), 5);
    EXPECT_EQ(ShapeForVoice(whiteDragon, context), 5);
    context.bSubstituteKeepsFace = 1;
    EXPECT_EQ(ShapeOfTile(whiteDragon, context), 37);
}

TEST(TileHelpersTest, CopiesOfATileAndTheOthersOfIt)
{
    struct Case {
        int id;
        std::array<std::int32_t, 4> copies;
    };
    const Case cases[] = {
        { 112, { 112, 119, 126, 133 } },
        { 40, { 40, 49, 58, 67 } },
        { 0, { 0, 9, 18, 27 } },
        { 107, { 80, 89, 98, 107 } },
    };
    for (const Case& c : cases) {
        std::array<std::int32_t, 4> out {};
        ASSERT_TRUE(CopiesOfTile(c.id, out)) << c.id;
        EXPECT_EQ(out, c.copies) << c.id;
    }
    std::array<std::int32_t, 3> others {};
    EXPECT_EQ(OtherCopiesOfTile(49, others), 3);
    EXPECT_EQ(others, (std::array<std::int32_t, 3> { 40, 58, 67 }));
    std::array<std::int32_t, 4> untouched { 7, 7, 7, 7 };
    for (const int outside : { -1, 136, 151, 200 }) {
        EXPECT_FALSE(CopiesOfTile(outside, untouched)) << outside;
        EXPECT_EQ(OtherCopiesOfTile(outside, others), 0);
    }
    EXPECT_EQ(untouched, (std::array<std::int32_t, 4> { 7, 7, 7, 7 }));
}

TEST(TileListTest, RemovingAnIdTwiceHeldClearsBothAndLeavesHoles)
{
    TileList list {};
    EXPECT_EQ(ClearList(list), -1);
    EXPECT_EQ(CountList(list), 0);
    list[0] = 5;
    list[3] = 7;
    list[9] = 5;
    list[31] = 0;
    EXPECT_EQ(CountList(list), 4);
    RemoveFromList(list, 5);
    EXPECT_EQ(CountList(list), 2);
    EXPECT_EQ(list[0], -1);
    EXPECT_EQ(list[3], 7);
    EXPECT_EQ(list[9], -1);
    EXPECT_EQ(list[31], 0);
}

std::vector<std::int32_t> SortedIds(
    std::vector<std::int32_t> ids, const TileContext& context, int first = 0, int last = -2)
{
    std::vector<TileRecord> records(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        records[i].nTile = ids[i];
        records[i].x = static_cast<std::int32_t>(i);
    }
    SortHand(records, first, last == -2 ? static_cast<int>(ids.size()) - 1 : last, context);
    std::vector<std::int32_t> out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].x, static_cast<std::int32_t>(i)) << "only the ids move";
        out.push_back(records[i].nTile);
    }
    return out;
}

TEST(SortHandTest, HighestShapeFirstJokersLastInTheirOrder)
{
    table_testing::InstallVariantTileRules();
    TileContext context;
    context.nFirstJoker = 30; // the four of the first suit: 3, 12, 21, 30 are jokers
    context.nSecondJoker = -1;
    context.nRuleOptions = rules::kVariantRuleOptions;
    ASSERT_TRUE(IsJoker(21, context));
    // Ranks 5, 1, 9 of the first suit and a joker.
    EXPECT_EQ(SortedIds({ 4, 21, 0, 8 }, context), (std::vector<std::int32_t> { 8, 4, 0, 21 }));
    // Two jokers keep their order; copies of one shape keep theirs.
    EXPECT_EQ(SortedIds({ 12, 9, 3, 0, 40 }, context), (std::vector<std::int32_t> { 40, 9, 0, 12, 3 }));
    // With jokers sorting by face they fall among the others by their shape.
    context.bJokersSortByFace = 1;
    EXPECT_EQ(SortedIds({ 4, 21, 0, 8 }, context), (std::vector<std::int32_t> { 8, 4, 21, 0 }));
    // One record, an empty run, a run past the records: nothing moves.
    EXPECT_EQ(SortedIds({ 0, 8 }, context, 1, 1), (std::vector<std::int32_t> { 0, 8 }));
    EXPECT_EQ(SortedIds({ 0, 8 }, context, 1, 0), (std::vector<std::int32_t> { 0, 8 }));
    EXPECT_EQ(SortedIds({ 0, 8 }, context, 0, 5), (std::vector<std::int32_t> { 0, 8 }));
}

TEST(SortHandTest, MoreThanFourOfOneShapeKeepTheirOrder)
{
    const TileContext plain;
    // Six records of one shape (ids repeated as a damaged image could hold them).
    EXPECT_EQ(SortedIds({ 9, 0, 18, 27, 0, 9, 1 }, plain), (std::vector<std::int32_t> { 1, 9, 0, 18, 27, 0, 9 }));
}

} // namespace
