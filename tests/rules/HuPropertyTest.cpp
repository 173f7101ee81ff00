/*
 * Draws 6000 random hands from a fixed seed, 1500 for each joker count from 0 to 3, and checks
 * that CanHuWithTile and the brute-force ReferenceWins give the same verdict on each.
 */
#include "platform/base/Random.h"
#include "rules/HuTests.h"
#include "tests/rules/HuReference.h"
#include "tests/rules/RandomHands.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace rules;
using rules_test::ReferenceWins;

using rules_test::kRandomHandJoker;
using rules_test::kRandomHandJokerShape;
using rules_test::MakeRandomHand;
using rules_test::RandomHand;

TEST(HuProperty, AgreesWithBruteForceReference)
{
    platform::RandomSource random(20261215);
    int wins = 0;
    int total = 0;
    for (int jokers = 0; jokers <= 3; ++jokers) {
        for (int i = 0; i < 1500; ++i) {
            const RandomHand hand = MakeRandomHand(random, jokers);
            const int tile = ShapeToTile(hand.tileShape, 0);
            HuResult result;
            const int got = CanHuWithTile(
                hand.counts.data(), tile, kRandomHandJoker, -1, kVariantRuleOptions, 22, result, hu_way::kSelfDrawn);
            std::array<int, kCountSize> natural = hand.counts;
            // CanHuWithTile takes the winning tile apart from the counts, while the reference
            // wants one set of natural tiles. So the joker shape is emptied, as jokers are passed
            // as a number, and the winning tile is added.
            natural[kRandomHandJokerShape] = 0;
            ++natural[hand.tileShape];
            // The generic decomposition accepts kongs and demands no pair.
            const bool expected = ReferenceWins(natural, jokers, true, false, true);
            ASSERT_EQ(got == 8, expected) << "jokers " << jokers << " case " << i;
            wins += expected;
            ++total;
        }
    }
    // Both outcomes must be well represented for the comparison to mean something.
    EXPECT_GT(wins, total / 10);
    EXPECT_LT(wins, total * 9 / 10);
}

} // namespace
