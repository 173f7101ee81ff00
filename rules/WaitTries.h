// The wait-kind tries: for a hand that wins with a tile, how the tile was
// waited on (pair, pung, middle, edge, two-sided, or the joker pair "爆头"),
// and the special-hand tries. Each fills result and returns 8 or 0.
#pragma once

#include "rules/HuResult.h"

#include <cstdint>

namespace rules {

int TryJokerPairWin(
    const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way);
int TryPairWait(const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way);
int TryPungWait(const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way);
int TryMiddleWait(
    const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way);
int TryEdgeWait(const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way);
int TryTwoSidedWait(
    const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way);
int TrySevenPairsWin(
    const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way);
int TryKnittedWin(
    const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way);
int TrySevenHonoursWin(
    const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way);
// permission: the chair's exposed-suit word; all honours only with 0 or bit 1,
// all 2-5-8 only with 0 or bit 2.
int TryAllHonoursWin(const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result,
    int way, int permission);
int TryAll258Win(const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way,
    int permission);

// Every try in order; 8 at the first that succeeds.
int CheckHuAllWaits(const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result,
    int way, int permission);

} // namespace rules
