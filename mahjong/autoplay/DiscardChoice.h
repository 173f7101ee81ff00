// Auto-play's choice of the own tile to throw, read from the table's tile
// places: the candidates (standing, present, unlocked tiles that are not
// jokers), the tiles still unseen by shape, the own exposed tiles by suit,
// and the index whose removal leaves the best-scoring hand.
#pragma once

#include "mahjong/autoplay/DiscardScore.h"
#include "mahjong/table/TileRecord.h"

#include <array>
#include <span>

namespace mjplay {

// The tile places the choice reads, by screen position: each hand's places
// (standing tiles in hand, laid tiles out of it) and each discard area.
struct DiscardTable {
    std::array<std::span<const TileRecord>, 4> hands;
    std::array<std::span<const TileRecord>, 4> discards;
};

// The own hand's first handSize places: the tile id of a standing, present,
// unlocked tile that is not a joker; -1 for every other entry.
CandidateList DiscardCandidates(std::span<const TileRecord> ownHand, int handSize, const TileContext& context);
// 4 less the tiles seen of each shape: every face-up discard, every tile
// laid in a meld, and the own standing tiles.
ShapeCounts RemainingShapes(const DiscardTable& table, int ownPosition, const TileContext& context);
// The own tiles laid in melds, by suit.
SuitCounts ExposedSuits(std::span<const TileRecord> ownHand, const TileContext& context);
// The own-hand index to throw; 0 when no candidate scores.
int ChooseDiscard(
    const AIWeights& weights, const DiscardTable& table, int ownPosition, int handSize, const TileContext& context);

} // namespace mjplay
