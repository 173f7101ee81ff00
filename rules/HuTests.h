// Whether a hand plus one tile wins, with up to two kinds of joker that stand
// for any tile, and how: special hands and the melds the hand splits into.
// Count arrays are the hand without the winning tile; no test alters them.
#pragma once

#include "rules/HuResult.h"

#include <cstdint>

namespace rules {

int CanHuWithTile(
    const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way);
int CheckWithNaturalJokers(const int* counts, int tile, std::uint32_t opts, int huOpts, HuResult& result, int way);
int CheckWithWildJokers(
    const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way);

// counts: the whole hand with the jokers already taken out into the counters.
int CheckWinningHand(const int* counts, int jokers1, int jokers2, int j1, int j2, int winningShape, std::uint32_t opts,
    int huOpts, HuResult& result, int way);
int DecomposeHand(const int* counts, int jokers1, int jokers2, int jokerShape1, int jokerShape2, int winningShape,
    std::uint32_t opts, int huOpts, HuResult& result, int pairTaken);

int IsSevenPairs(
    const int* counts, int jokers1, int jokers2, int jokerShape1, int jokerShape2, int huOpts, HuResult& result);
int IsKnitted(const int* counts, int jokers1, int jokers2, int huOpts, HuResult& result);
int HasSevenHonours(const int* counts, int jokers1, int jokers2, std::uint32_t opts, int huOpts, HuResult& result);
int IsAllHonours(const int* counts, int jokers1, int jokers2, int huOpts, HuResult& result);
int IsAll258(const int* counts, int jokers1, int jokers2, int huOpts, HuResult& result);
// The knitted, seven-honours and all-honours tests, 8 or 0: a failed test is
// tried once more with a lone tile on joker 1's shape moved back onto the
// substitute shape, when the substitute tiles stand for joker 1.
int CheckKnitted(
    const int* counts, int jokers1, int jokers2, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result);
int CheckSevenHonours(
    const int* counts, int jokers1, int jokers2, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result);
int CheckAllHonours(
    const int* counts, int jokers1, int jokers2, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result);
int CountFlowerTiles(const int* counts, int j1, int j2, std::uint32_t opts);

} // namespace rules
