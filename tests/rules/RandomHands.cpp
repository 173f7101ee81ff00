#include "tests/rules/RandomHands.h"

namespace rules_test {

namespace {

using rules::kCountSize;

// Natural shapes other than the joker's.
constexpr int kNatural[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27,
    28, 29, 31, 32, 33, 34, 36, 37 };
constexpr int kNaturalCount = sizeof kNatural / sizeof kNatural[0];

} // namespace

// Near-winning hands: four melds and a pair, then a few tiles changed, so
// that both outcomes are common; jokers take random places.
RandomHand MakeRandomHand(platform::RandomSource& random, int jokers)
{
    RandomHand hand;
    std::array<int, kCountSize> all {};
    int placed = 0;
    const auto fits = [&](int shape, int n) { return all[shape] + n <= 4; };
    while (placed < 12) {
        const int shape = kNatural[random.Below(kNaturalCount)];
        if (random.Below(2) == 0 && shape < 30 && shape % 10 <= 7 && fits(shape, 1) && fits(shape + 1, 1)
            && fits(shape + 2, 1) && shape + 2 != kRandomHandJokerShape) {
            ++all[shape];
            ++all[shape + 1];
            ++all[shape + 2];
            placed += 3;
        } else if (fits(shape, 3)) {
            all[shape] += 3;
            placed += 3;
        }
    }
    while (placed < 14) {
        const int shape = kNatural[random.Below(kNaturalCount)];
        if (fits(shape, 2)) {
            all[shape] += 2;
            placed += 2;
        }
    }
    // Change a few tiles.
    const int changes = static_cast<int>(random.Below(3));
    for (int i = 0; i < changes; ++i) {
        int from = 0;
        do {
            from = kNatural[random.Below(kNaturalCount)];
        } while (all[from] == 0);
        int to = 0;
        do {
            to = kNatural[random.Below(kNaturalCount)];
        } while (all[to] >= 4);
        --all[from];
        ++all[to];
    }
    // Jokers replace random tiles.
    for (int i = 0; i < jokers; ++i) {
        int from = 0;
        do {
            from = kNatural[random.Below(kNaturalCount)];
        } while (all[from] == 0);
        --all[from];
    }
    // The winning tile is one of the natural tiles.
    int tile = 0;
    do {
        tile = kNatural[random.Below(kNaturalCount)];
    } while (all[tile] == 0);
    --all[tile];
    hand.counts = all;
    hand.counts[kRandomHandJokerShape] = jokers;
    hand.tileShape = tile;
    hand.jokers = jokers;
    return hand;
}

} // namespace rules_test
