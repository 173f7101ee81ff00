// The table's shape as every piece of the client counts it: the positions
// (the client's own drawn at the bottom), the slots of a hand row and the
// world the table is laid out in. The classes that place or draw one area
// name these under their own scope for their callers; the values are set
// here only.
#pragma once

#include "platform/base/Win32Types.h"
#include "rules/TableTypes.h"

namespace mjtable {

// Positions are where a client draws its table's chairs; there are as many
// as the rules seat.
inline constexpr int kPositions = rules::kTableChairs;
// The own position is always drawn at the bottom.
inline constexpr int kOwnPosition = 3;
// The slots of a hand row the layout walks, and those of its standing tiles
// (a full hand of 14).
inline constexpr int kHandSlots = 18;
inline constexpr int kStandingSlots = 14;
// The table's world in logical pixels.
inline constexpr LONG kWorldWidth = 744;
inline constexpr LONG kWorldHeight = 710;

} // namespace mjtable
