// Random hands for the property test and the benchmark: near-winning hands
// (four melds and a pair with a few tiles changed) with jokers in random places.
#pragma once

#include "platform/base/Random.h"
#include "rules/TileRules.h"

#include <array>

namespace rules_test {

inline constexpr int kRandomHandJoker = 112; // 红中, shape 35
inline constexpr int kRandomHandJokerShape = 35;

struct RandomHand {
    std::array<int, rules::kCountSize> counts {}; // 13 tiles, the jokers at the joker's shape
    int tileShape = 0; // the winning tile's shape, never a joker
    int jokers = 0;
};

RandomHand MakeRandomHand(platform::RandomSource& random, int jokers);

} // namespace rules_test
