/*
 * Checks the win test, the special-hand checks, the wait tries and the meld records on hands
 * written out in notation. A hand becomes counts per shape and goes to one function together with
 * the jokers, the option bits and the way of winning. A win comes back as 8 and a refusal as 0,
 * while HuResult tells how the hand was won; MeldsOf turns its melds into lists that can be
 * compared whole. Shapes 1 to 9 are m, 11 to 19 s, 21 to 29 p and 31 to 37 the honours.
 */
#include "rules/HuTests.h"

#include "rules/WaitTries.h"
#include "tests/rules/support/HandNotation.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace rules;
using rules::rule_option::kSubstitute;
using rules_test::Counts;
using rules_test::CountsOf;
using rules_test::kOpts;
using rules_test::kTestJoker;
using rules_test::Tile;

constexpr int kSelf = hu_way::kSelfDrawn;
constexpr int kDiscard = hu_way::kDiscard;

// opts carries the rule options and huOpts switches on hands outside the plain form. Rows that
// repeat the same tiles with another value show what that option changes.
struct HuCase {
    const char* hand; // without the winning tile
    const char* tile;
    std::uint32_t opts;
    int huOpts;
    int way;
    int expected;
};

TEST(HuTests, WinningHandTable)
{
    // Winning rows stand beside rows that fall just short. 12s 7z J takes 3s, as the joker then
    // pairs 7z, but 4s leaves 1s 2s 4s 7z, too much for one joker. With JJ, 78m and 5p 6p take a
    // joker each beside the pair 11s. With JJJ, 9p 9p takes one and 5p the other two.
    const HuCase cases[] = {
        // plain hands
        { "111m 234m 555m 66m 11z", "1z", kOpts, 22, kSelf, 8 },
        { "111m 234m 555m 66m 11z", "1z", kOpts, 22, kDiscard, 0 }, // no win on a discard in the variant
        { "111m 234m 555m 66m 11z", "1z", 0x1, 22, kDiscard, 8 },
        { "111m 234m 555m 66m 11z", "2z", kOpts, 22, kSelf, 0 },
        { "123m 456m 789m 13s 5p", "9s", kOpts, 22, kSelf, 0 },
        { "123m 456m 789m 123s 9p", "9p", 0, 0, kSelf, 8 },
        { "1112345678999m", "5m", 0, 0, kSelf, 8 }, // nine gates, any tile
        { "1112345678999m", "1s", 0, 0, kSelf, 0 },
        // one joker
        { "123m 456m 789m 123s J", "1z", kOpts, 22, kSelf, 8 },
        { "123m 456m 789m 12s 7z J", "3s", kOpts, 22, kSelf, 8 },
        { "123m 456m 789m 12s 7z J", "4s", kOpts, 22, kSelf, 0 },
        { "123m 456m 789m 13s 77z", "J", kOpts, 22, kSelf, 8 }, // self-drawn joker fills the middle
        { "123m 456m 789m 13s 77z", "J", 0x1, 22, kDiscard, 0 }, // a joker from another player cannot win
        { "123m 456m 789m 13s 77z", "J", 0x9, 22, kDiscard, 0 }, // natural: 5z does not complete it
        { "123m 456m 789m 13s 77z", "2s", 0x1, 22, kDiscard, 8 },
        // two jokers
        { "123m 456m 78m 11s JJ 5p", "6p", kOpts, 22, kSelf, 8 },
        { "123m 456m 789m 1s JJ 5p", "9p", kOpts, 22, kSelf, 0 },
        { "123m 456m 789m 1s 5p JJ", "5p", kOpts, 22, kSelf, 8 },
        { "123m 456m 789m 19s JJ", "7z", kOpts, 22, kSelf, 0 },
        // three and more jokers
        { "123m 456m 11s 5p 9p JJJ", "3s", kOpts, 22, kSelf, 0 },
        { "123m 456m 11s 5p 9p JJJ", "9p", kOpts, 22, kSelf, 8 },
        { "123m 456m 789m 1s JJJ", "2z", kOpts, 22, kSelf, 8 }, // jokers make a pung of their own
        { "1m 4m 7m 2s 5s 8s 3p 6p JJJJ", "9p", kOpts, 22, kSelf, 0 },
        // seven pairs, only with its option
        { "11m 22m 33m 44s 55s 66p 7p", "7p", kOpts, 22, kSelf, 8 },
        { "11m 22m 33m 44s 55s 66p 7p", "7p", kOpts, 0, kSelf, 0 },
        { "111m 22m 55m 33s 77s 9p J", "9p", kOpts, 22, kSelf, 8 },
        { "1m 2m 55m 33s 77s 99p JJ", "4p", kOpts, 22, kSelf, 0 }, // three singles, two jokers
        { "1m 55m 33s 77s 99p 11z J", "3p", kOpts, 0x10, kSelf, 0 },
        // special hands behind their options
        { "147m 258s 369p 1234z", "5z", 0, 0x20, kSelf, 8 },
        { "147m 258s 369p 1234z", "5z", 0, 0, kSelf, 0 },
        { "1234567z 123m 456m", "7z", 0, 0x40, kSelf, 8 },
        { "123456z 123m 456m J", "9s", kOpts, 0x40, kSelf, 8 },
        { "123456z 123m 456m J", "9s", kOpts | 0x400000, 0x40, kSelf, 0 },
        { "11122233344z 55z", "5z", 0, 0x80, kSelf, 8 },
        { "222555888m 2225s", "5s", 0, 0x1000000, kSelf, 8 },
        { "222555888m 2225s", "3s", 0, 0x1000000, kSelf, 0 },
        // mixed honour sets
        { "123z 567z 123m 456m 9s", "9s", 0x20, 0, kSelf, 8 },
        { "123z 567z 123m 456m 9s", "9s", 0, 0, kSelf, 0 },
    };
    for (const HuCase& c : cases) {
        const Counts counts = CountsOf(c.hand);
        HuResult result;
        SCOPED_TRACE(std::string(c.hand) + " + " + c.tile + " way " + std::to_string(c.way));
        EXPECT_EQ(
            CanHuWithTile(counts.data(), Tile(c.tile), kTestJoker, -1, c.opts, c.huOpts, result, c.way), c.expected);
    }
}

TEST(HuTests, NoTileAddsNothingAndForeignIdsNeverIndex)
{
    // Tile -1 adds nothing, so the counts are judged as they are: these 14 tiles win, the 13 below
    // do not. Id 5000 belongs to no tile and must be refused before it serves as an index.
    const Counts complete = CountsOf("111m 234m 555m 66m 111z");
    const Counts short13 = CountsOf("111m 234m 555m 66m 11z");
    HuResult result;
    EXPECT_EQ(CanHuWithTile(complete.data(), -1, kTestJoker, -1, kOpts, 22, result, kSelf), 8);
    EXPECT_EQ(CanHuWithTile(short13.data(), -1, kTestJoker, -1, kOpts, 22, result, kSelf), 0);
    EXPECT_EQ(CanHuWithTile(short13.data(), 5000, kTestJoker, -1, kOpts, 22, result, kSelf), 0);
    EXPECT_EQ(TryPairWait(short13.data(), -1, kTestJoker, -1, kOpts, 22, result, kSelf), 0);
    EXPECT_EQ(CheckHuAllWaits(short13.data(), -1, kTestJoker, -1, kOpts, 22, result, kSelf, 0), 0);
}

TEST(HuTests, AFlowerNeverWins)
{
    Counts counts = CountsOf("111m 234m 555m 66m 1z");
    counts[41] = 1;
    HuResult result;
    EXPECT_EQ(CanHuWithTile(counts.data(), Tile("1z"), kTestJoker, -1, kOpts, 22, result, kSelf), 0);
}

// With the substitute option a 白板 stands on joker 1's shape; the special
// hands that need it as 白板 try once more with a lone one moved back.
TEST(HuTests, SpecialHandsRetryTheSubstituteAsItself)
{
    using Check = int (*)(const int*, int, int, int, int, std::uint32_t, int, HuResult&);
    struct Case {
        const char* name;
        Check check;
        const char* hand; // without the 白板 standing on joker 1's shape
        int huOpts;
        int onJokerShape;
        std::uint32_t opts;
        int expected;
    };
    // 147m 258s 369p 1234z are 13 tiles; the lone tile moved back from the joker's shape to 7z is
    // the fourteenth. Without kSubstitute nothing is moved, and with two tiles on the shape there
    // is no lone one to move.
    const Case cases[] = {
        { "knitted", CheckKnitted, "147m 258s 369p 1234z", 0x20, 1, kSubstitute, 8 },
        { "seven honours", CheckSevenHonours, "123456z 123m 456m", 0x40, 1, kSubstitute, 8 },
        { "all honours", CheckAllHonours, "111222333z 44z 55z", 0x80, 1, kSubstitute, 8 },
        { "knitted, no substitute", CheckKnitted, "147m 258s 369p 1234z", 0x20, 1, 0, 0 },
        { "seven honours, no substitute", CheckSevenHonours, "123456z 123m 456m", 0x40, 1, 0, 0 },
        { "all honours, no substitute", CheckAllHonours, "111222333z 44z 55z", 0x80, 1, 0, 0 },
        { "all honours, two on the shape", CheckAllHonours, "111222333z 44z 5z", 0x80, 2, kSubstitute, 0 },
        { "all honours, option off", CheckAllHonours, "111222333z 44z 55z", 0, 1, kSubstitute, 0 },
    };
    // No hand in the table holds a 9s, so shape 19 carries just the tiles added from onJokerShape.
    const int joker = Tile("9s");
    const int jokerShape = GetTileShape(joker, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counts counts = CountsOf(c.hand, joker);
        counts[jokerShape] += c.onJokerShape;
        HuResult result;
        ClearHuResult(result);
        EXPECT_EQ(c.check(counts.data(), 0, 0, joker, -1, c.opts, c.huOpts, result), c.expected);
        EXPECT_EQ(counts[jokerShape], c.onJokerShape) << "the caller's counts stay as they were";
    }
}

// Gives each recorded meld as its kind and four shapes: kind 1 is a chow, 2 a pung, 4 a pair and 8
// a kong, and unused places are 0. A joker appears as minus its own shape, so -35 is a joker of
// shape 35 filling a place.
std::vector<std::vector<int>> MeldsOf(const HuResult& result)
{
    std::vector<std::vector<int>> melds;
    for (int i = 0; i < result.nMeldCount; ++i) {
        const MeldEntry& m = result.melds[i];
        melds.push_back({ m.nKind, m.nShape[0], m.nShape[1], m.nShape[2], m.nShape[3] });
    }
    return melds;
}

TEST(HuTests, MeldsAreRecordedInnermostFirst)
{
    const Counts counts = CountsOf("111m 234m 555m 66m 11z");
    HuResult result;
    ASSERT_EQ(CanHuWithTile(counts.data(), Tile("1z"), kTestJoker, -1, kOpts, 22, result, kSelf), 8);
    // Melds are stored as the recursion returns. Tiles are taken as 111m, 234m, 555m, 66m and
    // 111z, so the list begins with 111z, shape 31, and ends with 111m. The wait tests rely on
    // this order when they read the last meld as the one the winning tile completed.
    const std::vector<std::vector<int>> expected
        = { { 2, 31, 31, 31, 0 }, { 4, 6, 6, 0, 0 }, { 2, 5, 5, 5, 0 }, { 1, 2, 3, 4, 0 }, { 2, 1, 1, 1, 0 } };
    EXPECT_EQ(MeldsOf(result), expected);
}

TEST(HuTests, JokerPlacesNameTheJokerKind)
{
    // Two jokers, 2m 4m 5m 6m: the pung of 2m with both jokers comes before the chow 2m J 4m.
    int counts[kCountSize] = {};
    counts[2] = counts[4] = counts[5] = counts[6] = 1;
    HuResult result = {};
    // The last argument is 0 while no pair has been taken. The pung uses 2m and both jokers, which
    // leaves 4m 5m 6m as the inner chow, recorded first.
    ASSERT_EQ(DecomposeHand(counts, 1, 1, 35, 36, 2, kOpts, 22, result, 0), 8);
    // Smaller counter first: with one of each, joker 1 gives first.
    const std::vector<std::vector<int>> expected = { { 1, 4, 5, 6, 0 }, { 2, 2, -35, -36, 0 } };
    EXPECT_EQ(MeldsOf(result), expected);

    // With no natural tiles the jokers must form melds by themselves: two make a pair only while
    // none is taken, three make a pung even after one.
    int jokersOnly[kCountSize] = {};
    HuResult pair = {};
    ASSERT_EQ(DecomposeHand(jokersOnly, 2, 0, 35, 0, 0, kOpts, 22, pair, 0), 8);
    EXPECT_EQ(MeldsOf(pair), (std::vector<std::vector<int>> { { 4, -35, -35, 0, 0 } }));
    HuResult pung = {};
    ASSERT_EQ(DecomposeHand(jokersOnly, 3, 0, 35, 0, 0, kOpts, 22, pung, 1), 8);
    EXPECT_EQ(MeldsOf(pung), (std::vector<std::vector<int>> { { 2, -35, -35, -35, 0 } }));
    EXPECT_EQ(DecomposeHand(jokersOnly, 2, 0, 35, 0, 0, kOpts, 22, pung, 1), 0) << "pair already taken";
}

TEST(HuTests, SevenPairsRecordsKongWithJoker)
{
    const Counts counts = CountsOf("111m 22m 55m 33s 77s 9p J");
    HuResult result;
    // The three 1m and the joker count as two pairs and are recorded as one kong. With 22m, 55m,
    // 33s, 77s and 9p 9p that makes seven pairs in six entries.
    ASSERT_EQ(TrySevenPairsWin(counts.data(), Tile("9p"), kTestJoker, -1, kOpts, 22, result, kSelf), 8);
    EXPECT_EQ(result.nHand & hu_way::kSevenPairs, hu_way::kSevenPairs);
    const std::vector<std::vector<int>> expected = { { 8, 1, 1, 1, -35 }, { 4, 2, 2, 0, 0 }, { 4, 5, 5, 0, 0 },
        { 4, 13, 13, 0, 0 }, { 4, 17, 17, 0, 0 }, { 4, 29, 29, 0, 0 } };
    EXPECT_EQ(MeldsOf(result), expected);
}

// attempt is the try for one kind of wait; the tries share a signature, so a row can name its
// function. waitBit must then be set in nWait, which may hold other bits too.
struct WaitCase {
    const char* hand;
    const char* tile;
    std::uint32_t opts;
    int way;
    int (*attempt)(const int*, int, int, int, std::uint32_t, int, HuResult&, int);
    int expected;
    int waitBit;
    std::vector<int> waitMeld; // the last recorded meld
};

TEST(HuTests, WaitKinds)
{
    // The edge waits are 12p for 3p and 89p for 7p. 45p can take 3p or 6p, so the edge try refuses
    // it and the two-sided try accepts it. On a discarded 5p, 123s J passes the pair try with opts
    // 0x1 and fails once 0x1000000 is added, which bars the joker as the partner there.
    const WaitCase cases[] = {
        { "123m 456m 789m 123s 5p", "5p", kOpts, kSelf, TryPairWait, 8, 0x10, { 4, 25, 25, 0, 0 } },
        { "123m 456m 789m 55p 11s", "5p", kOpts, kSelf, TryPungWait, 8, 0x20, { 2, 25, 25, 25, 0 } },
        { "123m 456m 789m 11s 46p", "5p", kOpts, kSelf, TryMiddleWait, 8, 0x40, { 1, 24, 25, 26, 0 } },
        { "123m 456m 789m 11s 12p", "3p", kOpts, kSelf, TryEdgeWait, 8, 0x80, { 1, 21, 22, 23, 0 } },
        { "123m 456m 789m 11s 89p", "7p", kOpts, kSelf, TryEdgeWait, 8, 0x80, { 1, 27, 28, 29, 0 } },
        { "123m 456m 789m 11s 45p", "6p", kOpts, kSelf, TryTwoSidedWait, 8, 0x100, { 1, 24, 25, 26, 0 } },
        { "123m 456m 789m 11s 45p", "3p", kOpts, kSelf, TryTwoSidedWait, 8, 0x100, { 1, 23, 24, 25, 0 } },
        { "123m 456m 789m 11s 45p", "3p", kOpts, kSelf, TryEdgeWait, 0, 0, {} },
        { "123m 456m 789m 11s 46p", "5p", kOpts, kSelf, TryTwoSidedWait, 0, 0, {} },
        // jokers for a missing partner
        { "123m 456m 789m 123s J", "5p", kOpts, kSelf, TryPairWait, 8, 0x10, { 4, 25, -35, 0, 0 } },
        { "123m 456m 789m 11s 4pJ", "5p", kOpts, kSelf, TryMiddleWait, 8, 0x40, { 1, 24, 25, -35, 0 } },
        { "123m 456m 789m 11s 4pJ", "5p", kOpts | 0x4000000, kSelf, TryMiddleWait, 8, 0x40, { 1, 24, 25, -35, 0 } },
        { "123m 456m 789m 11s 4pJ", "5p", 0x1 | 0x4000000, kDiscard, TryMiddleWait, 0, 0, {} },
        { "123m 456m 789m 123s J", "5p", 0x1 | 0x1000000, kDiscard, TryPairWait, 0, 0, {} },
        { "123m 456m 789m 123s J", "5p", 0x1, kDiscard, TryPairWait, 8, 0x10, { 4, 25, -35, 0, 0 } },
        // a self-drawn joker stands for what the hand waits on
        { "123m 456m 789m 11s 46p", "J", kOpts, kSelf, TryMiddleWait, 8, 0x40, { 1, 24, -35, 26, 0 } },
        { "123m 456m 789m 123s 5p", "J", kOpts, kSelf, TryPairWait, 8, 0x10, { 4, 25, -35, 0, 0 } },
        // the joker pair "爆头": the winning tile pairs with a joker from the hand
        { "123m 456m 789m 123s J", "5p", kOpts, kSelf, TryJokerPairWin, 8, 0x1, { 4, 25, -35, 0, 0 } },
        { "123m 456m 789m 123s J", "5p", 0x1, kDiscard, TryJokerPairWin, 0, 0, {} },
        { "123m 456m 789m 123s 5p", "5p", kOpts, kSelf, TryJokerPairWin, 0, 0, {} },
    };
    for (const WaitCase& c : cases) {
        const Counts counts = CountsOf(c.hand);
        HuResult result = {};
        SCOPED_TRACE(std::string(c.hand) + " + " + c.tile);
        // ASSERT ends the test at the first wrong row, so the last meld is never read from a try
        // that should have won and did not.
        ASSERT_EQ(c.attempt(counts.data(), Tile(c.tile), kTestJoker, -1, c.opts, 22, result, c.way), c.expected);
        if (c.expected) {
            EXPECT_EQ(result.nWait & c.waitBit, c.waitBit);
            ASSERT_GT(result.nMeldCount, 0);
            EXPECT_EQ(MeldsOf(result).back(), c.waitMeld);
        }
    }
}

TEST(HuTests, WaitsOnAJokerTile)
{
    struct Case {
        const char* what;
        const char* hand;
        const char* tile;
        int j1;
        int j2;
        std::uint32_t opts;
        int way;
        int (*attempt)(const int*, int, int, int, std::uint32_t, int, HuResult&, int);
        int expected;
        std::vector<int> waitMeld;
    };
    const int five = Tile("5p");
    const int east = Tile("1z");
    const int red = Tile("5z");
    const int green = Tile("6z");
    // Bit 0x8 lets a joker count as the tile it shows: 34p with the joker 5p is a natural 345p
    // under 0x9, but not under 0x1. In the last row 5z and 6z are both jokers: the drawn 5z and
    // one 6z make a pung with 1s, and the other 6z pairs 5p.
    const Case cases[] = {
        // With jokers natural the joker first waits as the tile it shows.
        { "natural two-sided on a discard", "123m 456m 789m 11s 34p", "5p", five, -1, 0x9, kDiscard, TryTwoSidedWait, 8,
            { 1, 23, 24, 25, 0 } },
        { "natural two-sided self-drawn", "123m 456m 789m 11s 34p", "5p", five, -1, 0x9, kSelf, TryTwoSidedWait, 8,
            { 1, 23, 24, 25, 0 } },
        { "without the natural option only honour sets", "123m 456m 789m 11s 34p", "5p", five, -1, 0x1, kSelf,
            TryTwoSidedWait, 0, {} },
        { "natural mixed honour set", "123m 456m 789m 11s 23z", "1z", east, -1, 0x29, kDiscard, TryTwoSidedWait, 8,
            { 1, 32, 33, 31, 0 } },
        // A substitute tile is joker 1's shape to the joker tile too.
        { "honour set with a substitute", "123m 456m 789m 11s 2z 7z", "1z", east, -1, 0x25, kSelf, TryTwoSidedWait, 8,
            { 1, 31, 32, -31, 0 } },
        { "pair with a substitute", "123m 456m 789m 111s 7z", "5p", five, -1, 0x5, kSelf, TryPairWait, 8,
            { 4, 25, -25, 0, 0 } },
        { "middle with a substitute", "123m 456m 789m 11s 7p 7z", "5p", five, -1, 0x5, kSelf, TryMiddleWait, 8,
            { 1, 25, -25, 27, 0 } },
        // Two joker kinds: each place names the kind chosen for it, the winning joker among the jokers used.
        { "the joker tile's own kind", "123m 456m 789m 11s 12z", "6z", red, green, 0x21, kSelf, TryTwoSidedWait, 8,
            { 1, 31, 32, -36, 0 } },
        { "a hand joker beside the joker tile", "123m 456m 789m 1s 5p 66z", "5z", red, green, 0x1, kSelf, TryPungWait,
            8, { 2, 11, -35, -36, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int counts[kCountSize] = {};
        const std::vector<int> tiles = rules_test::Tiles(c.hand);
        // The hand is counted by face, jokers among the rest; attempt learns which shapes are
        // jokers from j1 and j2.
        CountShapes(tiles.data(), static_cast<int>(tiles.size()), counts, 0);
        HuResult result = {};
        const int found = c.attempt(counts, Tile(c.tile), c.j1, c.j2, c.opts, 22, result, c.way);
        EXPECT_EQ(found, c.expected);
        // EXPECT lets a wrong row go on, so the meld is compared only when a win was both found
        // and expected. Calling back() on an empty list would be undefined.
        if (found && c.expected) {
            ASSERT_GT(result.nMeldCount, 0);
            EXPECT_EQ(MeldsOf(result).back(), c.waitMeld);
        }
    }
}

TEST(HuTests, AllWaitsHonoursPermission)
{
    const Counts counts = CountsOf("11122233344z 55z");
    HuResult result;
    // The hand is 13 honours. 5z makes a third 5z, but 6z completes no meld, so it can win only as
    // all honours, switched on by 0x80. The last argument allows that when it is 1 and refuses it
    // when it is 2.
    EXPECT_EQ(CheckHuAllWaits(counts.data(), Tile("5z"), -1, -1, 0, 0x80, result, kSelf, 0), 8);
    EXPECT_EQ(CheckHuAllWaits(counts.data(), Tile("6z"), -1, -1, 0, 0x80, result, kSelf, 1), 8);
    EXPECT_EQ(CheckHuAllWaits(counts.data(), Tile("6z"), -1, -1, 0, 0x80, result, kSelf, 2), 0);
    // result has already served the two wins above, so the refused call must also leave no hand
    // bits in it.
    EXPECT_EQ(result.nHand, 0);
}

TEST(HuTests, MergeAndMeldUtilities)
{
    HuResult a = {};
    HuResult b = {};
    // Merging adds the fan counts, 1 + 1 = 2, and joins the wait bits, 0x10 and 0x1 giving 0x11.
    // Melds are not carried over: b holds a pair, yet a still has none.
    a.nFans[1] = 1;
    b.nFans[1] = 1;
    a.nWait = 0x10;
    b.nWait = 0x1;
    AddMeldShapes(b, meld_kind::kPair, 5, -35, 0, 0);
    MergeHuResult(a, b);
    EXPECT_EQ(a.nFans[1], 2);
    EXPECT_EQ(a.nWait, 0x11);
    EXPECT_EQ(a.nMeldCount, 0);

    HuResult melds = {};
    AddMeldShapes(melds, meld_kind::kKong, 3, 3, 3, 3);
    AddMeldShapes(melds, meld_kind::kChow, 4, -35, 6, 0);
    AddMeldShapes(melds, meld_kind::kPung, 7, 7, -35, 0);
    EXPECT_EQ(CountKongMelds(melds), 1);
    EXPECT_EQ(CountJokerTilesInMelds(melds), 2);
    // 4 35 6 is no chow with the joker at its own face; 7 7 35 no pung.
    EXPECT_EQ(CheckJokerMeldsNatural(melds, kTestJoker, -1, kOpts), 0);
    HuResult natural = {};
    AddMeldShapes(natural, meld_kind::kPung, 35, -35, -35, 0);
    EXPECT_EQ(CheckJokerMeldsNatural(natural, kTestJoker, -1, kOpts), 1);
    // 33, 34 and the joker at its own 35 follow one another by number, but for honours that does
    // not make a chow.
    AddMeldShapes(natural, meld_kind::kChow, 33, 34, -35, 0);
    EXPECT_EQ(CheckJokerMeldsNatural(natural, kTestJoker, -1, kOpts), 0) << "one failing meld fails them all";
    // Two melds are in already, so twelve more would make fourteen; the count has to stop at
    // kMaxMelds.
    for (int i = 0; i < 12; ++i) {
        AddMeldShapes(natural, meld_kind::kPair, 1, 1, 0, 0);
    }
    EXPECT_EQ(natural.nMeldCount, kMaxMelds);
}

} // namespace
