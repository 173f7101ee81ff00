/*
 * Exercises the variant's hand analysis and scoring on a table that is never dealt. Most tests
 * write tile counts straight into chair 3's hand, set the few table fields the case depends on,
 * ask for the hand's value and then read the fan counters and the hand word. Others call the suit
 * judges, the generic split, a wait try or the fan sum directly. Two rules tie the numbers
 * together: positive counters are added up, and a negative counter doubles that sum as many times
 * as its size. GoogleTest builds a new fixture for each test, but inside a loop of cases the table
 * keeps its state, so each case sets what it needs again.
 */
#include "rules/HuResult.h"
#include "rules/HuTests.h"
#include "rules/MeldTests.h"
#include "rules/VariantTable.h"
#include "rules/WaitTries.h"
#include "tests/rules/support/HandNotation.h"
#include "tests/rules/support/TableFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace rules;
using rules_test::CountsOf;
using rules_test::TableFixture;
using rules_test::Tile;

// One row of the scoring table. A row that expects 0 has no counter to look at, so its fanRow of
// -1 never reaches the array as an index.
struct HandCase {
    const char* hand; // with the winning tile (self-drawn)
    const char* tile;
    int jokerStreak;
    int way;
    int expected;
    int fanRow; // a counter the value comes from (-1: none)
    int fanValue;
};

// Analyses hands for chair 3 with chair 0 as banker. Turns run from a chair to (chair + 3) % 4, so
// chair 3 is the one that plays right after the banker.
class VariantHands : public ::testing::Test, public TableFixture {
protected:
    void SetUp() override
    {
        table->nJokerTile = 112; // 红中
        table->nBanker = 0;
    }

    // Replaces the chair's whole count array and clears the result first, so one result can serve
    // several calls without fans left from the last one. For a self-drawn win the hand text must
    // already hold the winning tile; for a robbed gang it must not.
    int Analyse(const char* hand, const char* tile, int way, HuResult& result)
    {
        const auto counts = CountsOf(hand);
        std::copy(counts.begin(), counts.end(), table->handCounts[3]);
        result = {};
        return table->AnalyseHu(3, Tile(tile), result, way);
    }
};

TEST_F(VariantHands, KindsAndFanValues)
{
    // Worked values: one self-drawn fan with a counter of -2 gives 1 * 2 * 2 = 4. With 5p and a
    // joker left for the pair the counter is -1 and the value 2; two jokers thrown before it add
    // two doublings, so -3 and 8. The last row has a single joker for two gaps, the 2s and the
    // second 5p, and so is no win.
    const HandCase cases[] = {
        { "123m 456m 789m 123s 55p", "5p", 0, 2, 1, variant_fan::kSelfDrawn, 1 },
        { "123m 456m 789m 123s 56p", "6p", 0, 2, 0, -1, 0 },
        { "11m 22m 33s 44s 55p 66p 88s", "8s", 0, 2, 4, variant_fan::kSevenPairs, -2 },
        { "11m 22m 33s 44s 55p 6666p", "6p", 0, 2, 8, variant_fan::kLuxurySevenPairs, -3 },
        { "1111m 33s 44s 55p 6666p", "6p", 0, 2, 16, variant_fan::kLuxurySevenPairs, -4 },
        { "111m 22m 55m 33s 77s 99p J", "9p", 0, 2, 4, variant_fan::kSevenPairs,
            -2 }, // a kong with a joker is no luxury
        { "123m 456m 789m 123s 5p J", "5p", 0, 2, 2, variant_fan::kJokerPair, -1 }, // 爆头
        { "123m 456m 789m 123s 5p J", "5p", 2, 2, 8, variant_fan::kJokerStreak, -3 }, // after two jokers thrown
        { "123m 456m 789m 345s JJ", "5s", 0, 2, 2, variant_fan::kJokerPair, -1 }, // the better of two splits
        { "1111m 23m 555m 789m 11z", "1z", 0, 2, 1, variant_fan::kSelfDrawn, 1 }, // four of a kind split
        { "123m 456m 789m 123s 55p", "5p", 0, 1, 0, -1, 0 }, // never on a discard
        { "123m 456m 789m 13s 5p J", "5p", 0, 2, 0, -1, 0 },
    };
    for (const HandCase& c : cases) {
        // Set for every row, because the streak of an earlier row would otherwise double the next
        // one.
        table->jokerStreak[3] = c.jokerStreak;
        HuResult result;
        SCOPED_TRACE(std::string(c.hand) + " + " + c.tile);
        ASSERT_EQ(Analyse(c.hand, c.tile, c.way, result), c.expected);
        if (c.expected > 0) {
            EXPECT_EQ(result.nFans[c.fanRow], c.fanValue);
            // Summing the counters again proves that the returned value and the counters agree, so
            // a fan counted in one but not in the other shows up here.
            EXPECT_EQ(table->SumFans(result.nFans, 32), c.expected) << "the counters give the same total";
        } else {
            EXPECT_EQ(result.nHand & 0x1, 0);
        }
    }
}

// Four 1m must be used as a pung 111m plus the 1m of 123m. The exact list at the end also fixes
// the order in which the split records its melds.
TEST_F(VariantHands, FourOfAKindIsNeverAKong)
{
    HuResult result;
    ASSERT_EQ(Analyse("1111m 23m 555m 789m 11z", "1z", 2, result), 1);
    std::vector<int> kinds;
    for (int i = 0; i < result.nMeldCount; ++i) {
        kinds.push_back(result.melds[i].nKind);
        EXPECT_NE(result.melds[i].nKind, meld_kind::kKong);
    }
    EXPECT_EQ(kinds,
        (std::vector<int> {
            meld_kind::kPung, meld_kind::kChow, meld_kind::kPung, meld_kind::kChow, meld_kind::kPair }));
}

TEST_F(VariantHands, WinAfterAGangDoubles)
{
    // The ids 0, 9, 18 and 27 are the four copies of 1m, as copies of a suited tile lie 9 apart.
    // The gang stands for one set, which is why the hands below have 11 tiles and not 14.
    table->concealedGangMelds[3].push_back(TableMeld { { 0, 9, 18, 27 }, 3, { 0, 0 } });
    table->gangDraw[3] = 1;
    HuResult result;
    EXPECT_EQ(Analyse("123m 456m 789m 55p", "5p", 2, result), 2);
    EXPECT_EQ(result.nFans[variant_fan::kGangDraw], -1);
    EXPECT_EQ(result.nHand & hu_fan::kGangDraw, hu_fan::kGangDraw) << "the hand word says so too";
    // The same hand without the flag falls back from 2 to 1, which shows that the doubling comes
    // from the gang draw and not from the gang itself.
    table->gangDraw[3] = 0;
    EXPECT_EQ(Analyse("123m 456m 789m 55p", "5p", 2, result), 1);
    EXPECT_EQ(result.nHand & hu_fan::kGangDraw, 0);
}

TEST_F(VariantHands, TenHonoursNeedsAStreakOfTen)
{
    struct Case {
        int streak;
        int expected;
        int counter10;
    };
    // The number of doublings is the streak less nine: 10 gives one and a value of 2, 12 gives
    // three and a value of 8, while 9 is no win at all. The value being doubled is the 1 in the
    // kRobGang counter, which this way of winning also fills.
    for (const Case& c : { Case { 9, 0, 0 }, Case { 10, 2, -1 }, Case { 12, 8, -3 } }) {
        table->honourStreak[3] = c.streak;
        HuResult result;
        // Any complete hand, even the plainest, wins this way only on the streak.
        EXPECT_EQ(Analyse("123m 456m 789m 123s 55p", "5p", hu_way::kTenHonours, result), c.expected) << c.streak;
        if (c.expected) {
            EXPECT_EQ(result.nFans[variant_fan::kRobGang], 1);
            EXPECT_EQ(result.nFans[variant_fan::kTenHonours], c.counter10);
            EXPECT_EQ(result.nHand & hu_way::kTenHonours, hu_way::kTenHonours);
        }
    }
}

// Thrower and claimant are the same chair here. The claim is tried twice on one table, first one
// honour short and then with the streak complete, so the first attempt must leave nothing behind
// that could disturb the second.
TEST_F(VariantHands, ATenHonoursClaimIsResolvedForTheThrowerAloneOrNotAtAll)
{
    ClaimRequest claim = {};
    claim.header.nChair = 3;
    claim.nOtherChair = 3;
    claim.nTile = Tile("4z");
    claim.nWords[0] = hu_way::kTenHonours;
    // An arbitrary mark in another chair's result: it can only survive if the failed attempt
    // restores what it touched.
    table->huResults[1].nHand = 0x77;
    table->claimFlags[2] = claim_kind::kPeng;

    table->honourStreak[3] = 9;
    EXPECT_EQ(table->ResolveHu(claim), 0);
    EXPECT_EQ(table->huResults[1].nHand, 0x77) << "a failed resolution puts the results back";
    EXPECT_EQ(table->claimFlags[2], claim_kind::kPeng);
    EXPECT_EQ(table->nWinnerCount, 0);

    table->honourStreak[3] = 10;
    EXPECT_EQ(table->ResolveHu(claim), 1);
    EXPECT_GT(table->huValues[3], 0);
    EXPECT_EQ(table->nWinner, 3);
    EXPECT_EQ(table->nWinnerCount, 1);
    EXPECT_EQ(table->nLoserChair, 3);
    EXPECT_EQ(table->nWinTile, claim.nTile);
    EXPECT_EQ(table->claimFlags[2], 0) << "a win ends the claims";
}

// Builds each result by hand from shapes, so the judges are tested apart from the search. Shapes 1
// to 9, 11 to 19 and 21 to 29 are the three suits, and 31 to 37 the honours.
TEST_F(VariantHands, TheSuitJudgesCountTheMeldsAndTheExposedOnes)
{
    struct Case {
        const char* what;
        std::vector<std::vector<int>> melds; // shapes of the result's melds
        const char* exposed; // a peng of the chair's, or null
        int firstKind;
        int expected; // the bits of the three judges that hold
    };
    const int one = hu_fan::kOneSuit;
    const int mixed = hu_fan::kMixedSuit;
    const int honours = hu_fan::kHonoursOnly;
    const Case cases[] = {
        { "one numbered suit", { { 1, 2, 3 }, { 5, 5, 5 }, { 9, 9 } }, nullptr, meld_kind::kChow, one },
        { "a suit and honours", { { 1, 2, 3 }, { 31, 31, 31 }, { 9, 9 } }, nullptr, meld_kind::kChow, mixed },
        { "honours alone", { { 31, 31, 31 }, { 35, 35 } }, nullptr, meld_kind::kPung, honours },
        { "two numbered suits", { { 1, 2, 3 }, { 15, 15, 15 } }, nullptr, meld_kind::kChow, 0 },
        { "an exposed peng of another suit", { { 1, 2, 3 }, { 9, 9 } }, "5s", meld_kind::kChow, 0 },
        { "an exposed peng of honours", { { 1, 2, 3 }, { 9, 9 } }, "1z", meld_kind::kChow, mixed },
        { "a special hand", { { 1, 2, 3 } }, nullptr, meld_kind::kKnitted, 0 },
    };
    for (const Case& c : cases) {
        // The peng of an earlier case would count as part of this one's suits.
        table->pengMelds[3].clear();
        if (c.exposed) {
            const int tile = Tile(c.exposed);
            // The next two ids are the next ranks and not copies of the tile, but they stay in the
            // same suit or among the honours, which is what these cases turn on.
            table->pengMelds[3].push_back(TableMeld { { tile, tile + 1, tile + 2, -1 }, 0, { 0, 0 } });
        }
        HuResult r = {};
        for (const std::vector<int>& shapes : c.melds) {
            // Only the first meld takes the kind named by the case, which is how the special hand
            // gets its kKnitted. The address comparison finds that meld, and works because the
            // loop binds by reference instead of copying.
            const int kind = &shapes == &c.melds.front() ? c.firstKind
                : shapes.size() == 2                     ? meld_kind::kPair
                : shapes[0] == shapes[1]                 ? meld_kind::kPung
                                                         : meld_kind::kChow;
            AddMeldShapes(r, kind, shapes[0], shapes[1], shapes.size() > 2 ? shapes[2] : 0, 0);
        }
        // The three answers are joined with a bitwise or, so each judge runs and a second judge
        // that wrongly holds shows as an extra bit. The hand word is then checked against the same
        // bits.
        const int found = table->JudgeOneSuit(3, -1, r, 0) | table->JudgeMixedSuit(3, -1, r, 0)
            | table->JudgeHonoursOnly(3, -1, r, 0);
        EXPECT_EQ(found, c.expected) << c.what;
        EXPECT_EQ(r.nHand, c.expected) << c.what;
    }
}

TEST_F(VariantHands, RobbingAnAddedGang)
{
    table->nState |= table_state::kAddGangAnnounced;
    HuResult result;
    // The robbed tile is not in the hand.
    EXPECT_EQ(Analyse("123m 456m 789m 123s 5p", "5p", hu_way::kRobGang, result), 1);
    EXPECT_EQ(result.nFans[variant_fan::kRobGang], 1);
    EXPECT_EQ(result.nHand & hu_way::kRobGang, hu_way::kRobGang);
    // The robbed tile pairing with a joker scores nothing.
    EXPECT_EQ(Analyse("123m 456m 789m 123s J", "5p", hu_way::kRobGang, result), 0);
}

// Returns the four shape slots of the first chow that contains a joker, which is stored as the
// negative of its shape. With no such chow the result is empty and matches none of the expected
// lists.
std::vector<int> ChowWithJokerOf(const HuResult& r)
{
    for (int i = 0; i < r.nMeldCount; ++i) {
        const MeldEntry& m = r.melds[i];
        if (m.nKind == meld_kind::kChow && (m.nShape[0] < 0 || m.nShape[1] < 0 || m.nShape[2] < 0)) {
            return { m.nShape[0], m.nShape[1], m.nShape[2], m.nShape[3] };
        }
    }
    return {};
}

// Two tiles leave the joker's place open, as 12s could not take a tile below the 1 but 89s can
// only take the 7s. The same placing is expected from three routes: the generic split, the
// variant's search and a wait try.
TEST_F(VariantHands, AChowWithOneJokerHasItWhereTheMissingTileGoes)
{
    // Joker 9p, so that no joker turned back into its own tile completes a set.
    constexpr int kJoker = 80;
    // Minus the shape of 9p: 9p is shape 29.
    constexpr int J = -29;
    struct Case {
        const char* held; // the two tiles the joker completes
        std::vector<int> chow;
    };
    const Case cases[] = {
        { "12s", { 11, 12, J, 0 } }, { "13s", { 11, J, 13, 0 } }, { "89s", { J, 18, 19, 0 } }, // nothing above a 9
        { "12z", { 31, 32, J, 0 } }, { "23z", { 32, 33, J, 0 } },
        { "34z", { J, 33, 34, 0 } }, // nothing above the fourth wind
        { "13z", { 31, J, 33, 0 } }, { "24z", { 32, J, 34, 0 } },
        { "14z", { 31, J, 34, 0 } }, // the gap of the set that skips a wind
        { "56z", { 35, 36, J, 0 } }, { "57z", { 35, J, 37, 0 } },
        { "67z", { J, 36, 37, 0 } }, // nothing above the last dragon
    };
    table->nJokerTile = kJoker;
    table->nRuleOptions |= rule_option::kMixedHonourSets;
    const int winning = Tile("5p");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        const std::string rest = std::string("123m 456m 789m 5p ") + c.held;
        // The generic split of the whole hand, its jokers taken out.
        const auto counts = CountsOf(rest + " 5p", kJoker);
        HuResult generic = {};
        ASSERT_EQ(DecomposeHand(counts.data(), 1, 0, 29, 0, 25, table->nRuleOptions, 22, generic, 0), 8);
        EXPECT_EQ(ChowWithJokerOf(generic), c.chow);
        // The variant's search over the chair's hand, self-drawn.
        const auto hand = CountsOf(rest + " 5p J", kJoker);
        std::copy(hand.begin(), hand.end(), table->handCounts[3]);
        HuResult searched = {};
        ASSERT_EQ(table->AnalyseHu(3, winning, searched, hu_way::kSelfDrawn), 1);
        EXPECT_EQ(ChowWithJokerOf(searched), c.chow);
    }
    // A wait try records the same chow: 9s and a joker waiting on 8s in the middle.
    const auto waiting = CountsOf("123m 456m 789m 55p 9s J", kJoker);
    HuResult wait = {};
    ASSERT_EQ(
        TryMiddleWait(waiting.data(), Tile("8s"), kJoker, -1, kVariantRuleOptions, 22, wait, hu_way::kSelfDrawn), 8);
    EXPECT_EQ(ChowWithJokerOf(wait), (std::vector<int> { J, 18, 19, 0 }));
}

// Traced: 1 doubled three times is 8; adding 2 to the sum gives 3 * 8 = 24; sixty more doublings
// pass the range of an int, so the sum must stop at kFanCap.
TEST_F(VariantHands, SumFansAddsAndDoubles)
{
    int counters[32] = {};
    counters[1] = 1;
    counters[3] = -3;
    EXPECT_EQ(table->SumFans(counters, 32), 8);
    counters[0] = 2;
    EXPECT_EQ(table->SumFans(counters, 32), 24);
    // Long streaks saturate instead of wrapping.
    counters[4] = -60;
    EXPECT_EQ(table->SumFans(counters, 32), static_cast<int>(kFanCap));
}

} // namespace
