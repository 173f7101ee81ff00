/*
 * Checks the basic tile helpers on plain ids, shapes and count arrays, with no table involved. A
 * tile id names one physical tile and a shape its face, so copies of a tile have different ids and
 * one shape; the counting and joker helpers rest on that mapping. Several helpers change counters
 * passed by reference, and their checks run in sequence on the same variables, so the order of
 * calls within a test matters. The last two tests cover the arithmetic that turns a tail counter
 * into a wall position.
 */
#include "rules/TileRules.h"

#include "tests/support/GbkPrint.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace rules;

TEST(TileRules, ShapesOfTheIdRanges)
{
    struct Case {
        int tile;
        int shape;
    };
    // Ids run copy by copy: nine to a copy in each suit of 36 and seven to a copy of the honours,
    // so 114 = 108 + 6 is shape 37 and 115 starts the next copy at 31. Flowers from 136 to 151
    // have one tile per shape, and ids outside 0 to 151 give -10.
    const Case cases[] = { { -1, -10 }, { 0, 1 }, { 8, 9 }, { 9, 1 }, { 35, 9 }, { 36, 11 }, { 107, 29 }, { 108, 31 },
        { 114, 37 }, { 115, 31 }, { 135, 37 }, { 136, 41 }, { 151, 56 }, { 152, -10 } };
    for (const Case& c : cases) {
        EXPECT_EQ(GetTileShape(c.tile, kVariantRuleOptions), c.shape) << "tile " << c.tile;
    }
    // The way back gives the lowest id of a shape. 30 falls in the gap between suits and honours,
    // and 57 is past the last flower, so both give -1.
    EXPECT_EQ(ShapeToTile(1, 0), 0);
    EXPECT_EQ(ShapeToTile(31, 0), 108);
    EXPECT_EQ(ShapeToTile(41, 0), 136);
    EXPECT_EQ(ShapeToTile(30, 0), -1);
    EXPECT_EQ(ShapeToTile(57, 0), -1);
    EXPECT_EQ(MakeShape(-1, 3), 0);
    EXPECT_EQ(MakeShape(2, 0), 0);
    // The suit counts from 0 and the rank from 1: 2 * 10 + 5 = 25. A bad suit or rank gives 0,
    // which is no shape.
    EXPECT_EQ(MakeShape(2, 5), 25);
    EXPECT_EQ(SameShape(0, 27, 0), 1);
    EXPECT_EQ(SameShape(0, 1, 0), 0);
}

TEST(TileRules, NameTableHoldsGbkNames)
{
    EXPECT_EQ(testing_support::Gbk(TileNameTable[1]), testing_support::Gbk("一万"));
    // STREQ compares bytes, so the literals here must be compiled in the same character set as the
    // table.
    EXPECT_STREQ(TileNameTable[19], "九条");
    EXPECT_STREQ(TileNameTable[21], "一洞");
    EXPECT_STREQ(TileNameTable[37], "白板");
    EXPECT_STREQ(TileNameTable[48], "菊");
    EXPECT_STREQ(TileNameTable[10], "");
    // GBK: two bytes a character.
    EXPECT_EQ(std::strlen(TileNameTable[31]), 4u);
}

TEST(TileRules, JokerTestsFollowTheOptionBit)
{
    const int joker = 112; // 红中
    // 119 is another copy of 112, so jokers match by shape, not by id.
    EXPECT_EQ(IsJokerTile(112 + 7, joker, -1, 0x1), 1);
    EXPECT_EQ(IsJokerTile(112, joker, -1, 0x0), 0) << "jokers off";
    EXPECT_EQ(IsJokerTile(-1, joker, -1, 0x1), 0);
    EXPECT_EQ(IsJokerTile(0, joker, 0, 0x1), 1) << "second joker";
    EXPECT_EQ(IsJokerTile(0, -1, 0, 0x1), 0) << "no first joker";
    // The substitute test returns the shape itself instead of 1, and answers with the joker option
    // off as well.
    EXPECT_EQ(IsJokerSubstitute(114, joker, -1, 0), 37);
    EXPECT_EQ(IsJokerSubstitute(113, joker, -1, 0), 0);
    EXPECT_EQ(IsHonourTile(108, 0, 0, 0), 1);
    EXPECT_EQ(IsHonourTile(107, 0, 0, 0), 0);
    EXPECT_EQ(IsFlowerTile(136, -1, -1, 0), 1);
    EXPECT_EQ(IsFlowerTile(135, -1, -1, 0), 0);
    int s1 = 0;
    int s2 = 0;
    EXPECT_EQ(GetJokerShapes(112, -1, 0, s1, s2), 1);
    EXPECT_EQ(s1, 35);
    int counts[kCountSize] = {};
    counts[35] = 2;
    counts[5] = 1;
    int extra = 0;
    // Tile 4 has shape 5, so the second joker's single tile goes to extra while the two of shape
    // 35 are returned.
    EXPECT_EQ(CountJokers(counts, 112, 4, 0x1, extra), 2);
    EXPECT_EQ(extra, 1);
    extra = 0;
    EXPECT_EQ(CountJokers(counts, 112, 4, 0x0, extra), 0);
    EXPECT_EQ(extra, 0);
}

TEST(TileRules, Is258AndSmallHelpers)
{
    // The range runs past the last shape, 56, and takes in honours such as 32 and 35, which end in
    // 2 or 5 but do not qualify.
    for (int shape = 0; shape < 64; ++shape) {
        const bool expected = shape < 30 && (shape % 10 == 2 || shape % 10 == 5 || shape % 10 == 8);
        EXPECT_EQ(Is258Shape(shape), expected ? 1 : 0) << shape;
    }
    // A negative count makes the sum 0, not 2.
    EXPECT_EQ(SumJokers(-1, 3), 0);
    EXPECT_EQ(SumJokers(2, 3), 5);
    EXPECT_EQ(EqualsEither(3, 1, 3), 1);
    EXPECT_EQ(EqualsEither(3, 1, 2), 0);
    int list[4] = { 1, 2, 3, 4 };
    ClearFourTiles(list);
    for (int v : list) {
        EXPECT_EQ(v, -1);
    }
}

TEST(TileRules, ListHelpersSkipEmptyAndForeignIds)
{
    const int hand[] = { 0, -1, 9, 1, 18, 500, 27 };
    int counts[kCountSize] = {};
    EXPECT_EQ(CountShapes(hand, 7, counts, 0), 5) << "id 500 has no shape and is not counted";
    EXPECT_EQ(counts[1], 4);
    EXPECT_EQ(counts[2], 1);
    int out[3] = { -1, -1, -1 };
    // Ids 0, 9, 18 and 27 all share shape 1; the output has room for three, filled in hand order.
    EXPECT_EQ(CollectSameShape(hand, 7, 27, out, 3, 0), 3);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(out[2], 18);
}

TEST(TileRules, TakeJokersTakesTheSmallerCounterFirst)
{
    int c1 = 2;
    int c2 = 1;
    int s1 = 0;
    int s2 = 0;
    // One joker comes from c2, the smaller counter, and the other from c1. s1 and s2 receive the
    // counters as they were before, ready for RestoreJokers.
    EXPECT_EQ(TakeJokers(s1, s2, c1, c2, 2), 2);
    EXPECT_EQ(c1, 1);
    EXPECT_EQ(c2, 0);
    EXPECT_EQ(s1, 2);
    EXPECT_EQ(s2, 1);
    c1 = 0;
    c2 = 0;
    EXPECT_EQ(TakeJokers(s1, s2, c1, c2, 2), 0);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);
    c1 = 1;
    c2 = 3;
    // Only 1 + 3 = 4 jokers exist, so asking for five takes them all and returns 4.
    EXPECT_EQ(TakeJokers(s1, s2, c1, c2, 5), 4);
    RestoreJokers(1, 3, c1, c2);
    EXPECT_EQ(c1, 1);
    EXPECT_EQ(c2, 3);
    // The first call empties c1, so the second turns to c2 and returns the other shape.
    EXPECT_EQ(TakeOneJoker(c1, c2, 35, 36), 35);
    EXPECT_EQ(TakeOneJoker(c1, c2, 35, 36), 36);
    c1 = 0;
    c2 = 0;
    EXPECT_EQ(TakeOneJoker(c1, c2, 35, 36), 0);
}

TEST(TileRules, TailDrawPositions)
{
    struct Case {
        int breakPos;
        int counter;
        int expected;
    };
    const Case cases[]
        = { { 10, 0, 8 }, { 10, 1, 9 }, { 10, 2, 6 }, { 10, 3, 7 }, { 1, 0, 135 }, { 1, 1, 0 }, { 0, 1, 135 } };
    for (const Case& c : cases) {
        int counter = c.counter;
        // Preset to a wrong value to show that the call clears it when no indicator is met.
        int skipped = 7;
        EXPECT_EQ(NextTailDrawPos(c.breakPos, -1, 136, counter, skipped), c.expected) << c.breakPos << "/" << c.counter;
        EXPECT_EQ(counter, c.counter + 1);
        EXPECT_EQ(skipped, 0);
    }
}

TEST(TileRules, TailDrawSkipsTheIndicatorOneUp)
{
    // The slot at the indicator is passed: one position up, the counter one
    // step further.
    int counter = 0;
    int skipped = 0;
    EXPECT_EQ(NextTailDrawPos(10, 8, 136, counter, skipped), 9);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(counter, 2);
    // After an odd counter one up is the break itself; the draw moves on
    // from there past the slots that have gone.
    counter = 1;
    EXPECT_EQ(NextTailDrawPos(10, 9, 136, counter, skipped), 10);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(counter, 3);
    // Above the last slot comes the first, never the wall size.
    counter = 0;
    EXPECT_EQ(NextTailDrawPos(1, 135, 136, counter, skipped), 0);
    EXPECT_EQ(counter, 2);
    // The counter runs on without a reset, well beyond the 136 slots, so positions must keep
    // wrapping over several laps.
    for (int i = 0; i < 400; ++i) {
        const int pos = NextTailDrawPos(3, 70, 136, counter, skipped);
        EXPECT_GE(pos, 0);
        EXPECT_LT(pos, 136);
    }
}

} // namespace
