// A brute-force reference for the winning-hand tests: every joker replaced by
// every tile it may stand for, then a plain decomposition without jokers.
#pragma once

#include "rules/TileRules.h"

#include <array>

namespace rules_test {

// Melds: chows (numbered suits), pungs, kongs when allowed, at most one pair
// (required when pairRequired); every tile used. Seven pairs (a four counts
// as two pairs) when sevenPairs.
bool ReferenceWins(
    std::array<int, rules::kCountSize> counts, int jokers, bool kongsAllowed, bool pairRequired, bool sevenPairs);

} // namespace rules_test
