// Tile ids by shape, as the rule engine numbers them: suits 0-2 ranks 1-9,
// 3 the honours 1-7, each shape's copies a row of the suit apart.
#pragma once

#include <cstdint>

namespace result_testing {

// The id of a copy (0-3) of a shape (suit * 10 + rank).
inline std::int32_t Tile(int shape, int copy = 0)
{
    const int suit = shape / 10;
    const int rank = shape % 10;
    return suit * 36 + (rank - 1) + copy * (suit < 3 ? 9 : 7);
}

} // namespace result_testing
