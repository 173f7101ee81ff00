// The locks and counts of the own turn, on the own hand's records: the
// liability of a third claim from one chair (its shapes locked, skipped by
// the time-out throw), the joker run of another chair (only the drawn tile
// may go), the run of honour or joker throws that offers a hu at ten, and
// the checks a click or a reply passes before any tile moves.
#pragma once

#include "mahjong/table/SceneRecords.h"
#include "mahjong/table/TileHelpers.h"

#include <array>
#include <cstdint>
#include <span>

namespace mjplay {

inline constexpr int kDrawnSlot = 0;
inline constexpr int kOwnSlots = mjtable::kHandSlots; // slots 0-17 of a hand hold tiles
inline constexpr int kTakenForLiability = 3;
inline constexpr int kHonourRunForHu = 10;
inline constexpr std::int32_t kNoShape = 0;

using LiabilityShapes = std::array<std::int32_t, 2>;

// A present, standing (not laid in a meld) tile of the hand.
bool IsStanding(const TileRecord& record);

// One more claim taken from that chair; the new count (0 and nothing
// counted for a chair outside 0-3).
int CountTakenFrom(std::array<std::int32_t, 4>& takenFrom, int chair);
// Whether any chair but the own one is on a joker run (chairs 0-3 only).
bool OtherChairOnJokerRun(const std::array<std::int32_t, 4>& jokerRun, int ownChair);

// A peng's shape goes into the first free place; a chi's into the first
// when that is free, else into the second when it differs from the first.
// The place used, -1 for none.
int AddLiabilityShape(LiabilityShapes& shapes, std::int32_t shape, bool chi);
bool HasLiability(const LiabilityShapes& shapes);
// Standing tiles of a liability shape are locked; how many.
int LockLiabilityTiles(std::span<TileRecord> hand, const LiabilityShapes& shapes, const TileContext& context);
// Standing tiles that would make a sequence with the two tiles of a chi
// just laid are locked; how many.
int LockChiCompletions(std::span<TileRecord> hand, std::int32_t first, std::int32_t second, const TileContext& context);
// Every standing tile after the drawn-tile slot is locked; how many.
int LockAllButDrawn(std::span<TileRecord> hand);

// The tile the time-out throws: the drawn tile, unless a liability is set:
// then the first unlocked standing tile from slot 0 on (0 when all are locked).
int TimeoutThrowIndex(std::span<const TileRecord> hand, const LiabilityShapes& shapes);

// The run after one own throw: counted on for an honour or a joker, else 0.
int NextHonourRun(int run, bool honourOrJoker);
inline bool HonourRunOffersHu(int run)
{
    return run == kHonourRunForHu;
}

// A click may throw the tile of that slot: a slot of the hand, a present,
// unlocked standing tile.
bool MayThrowSlot(std::span<const TileRecord> hand, int slot);
// A tile word of a reply: -1 (none) or a deck tile.
inline bool IsReplyTile(std::int32_t tile)
{
    return tile == -1 || (tile >= 0 && tile < kDeckTiles);
}
inline bool IsWallIndex(std::int32_t index)
{
    return index >= 0 && index < kDeckTiles;
}

} // namespace mjplay
