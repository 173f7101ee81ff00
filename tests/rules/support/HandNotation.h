// A compact hand notation for the tests: "123m 456s 789p 11z" (m = 万,
// s = 条, p = 洞, z = winds 1-4 and dragons 5-7), 'J' for one joker tile.
#pragma once

#include "rules/TileRules.h"

#include <array>
#include <string_view>
#include <vector>

namespace rules_test {

using Counts = std::array<int, rules::kCountSize>;

// The joker the tests use unless they say otherwise: 红中 (shape 35).
inline constexpr int kTestJoker = 112;
// The variant's rule options, short for the tables of cases.
inline constexpr std::uint32_t kOpts = rules::kVariantRuleOptions;

int ShapeOf(char digit, char suit);
// Tile ids of the hand, each copy used once (the 5th copy of a shape wraps).
std::vector<int> Tiles(std::string_view hand, int joker = kTestJoker);
Counts CountsOf(std::string_view hand, int joker = kTestJoker);
// The first id of a notation's single tile, e.g. Tile("5m").
int Tile(std::string_view one);

} // namespace rules_test
