/*
 * Turns the table's tile records into the inputs of the discard score and picks the best-scoring
 * place. ChooseDiscard gathers the candidates, the unseen tiles by shape and the own laid tiles by
 * suit, scores each candidate with them and leaves the pick to BestDiscardIndex. One index means
 * the same place in the hand, the candidate list and the scores.
 */
#include "mahjong/autoplay/DiscardChoice.h"

#include "mahjong/table/TileHelpers.h"

#include <algorithm>

namespace mjplay {

namespace {

constexpr std::int32_t kFaceUp = 1; // a discard that lies face up

} // namespace

CandidateList DiscardCandidates(std::span<const TileRecord> ownHand, int handSize, const TileContext& context)
{
    CandidateList ids;
    ids.fill(-1);
    // A negative handSize becomes 0 before the cast, which would otherwise make it huge. The
    // smallest of the three keeps both ownHand[i] and ids[i] in range.
    const std::size_t count
        = std::min<std::size_t>({ static_cast<std::size_t>(std::max(handSize, 0)), ownHand.size(), ids.size() });
    for (std::size_t i = 0; i < count; ++i) {
        const TileRecord& record = ownHand[i];
        // A rejected tile leaves -1 in its place instead of closing the gap, so the index still
        // points at the same tile in the hand.
        if (record.bPresent != 0 && record.bInHand != 0 && record.bLocked == 0 && !IsJoker(record.nTile, context))
            ids[i] = record.nTile;
    }
    return ids;
}

ShapeCounts RemainingShapes(const DiscardTable& table, int ownPosition, const TileContext& context)
{
    ShapeCounts seen {};
    auto see = [&](std::int32_t tile) {
        const int shape = ShapeIndex(tile, context);
        // Tiles for which ShapeIndex gives a negative value are not counted.
        if (shape >= 0)
            ++seen[static_cast<std::size_t>(shape)];
    };
    for (std::size_t position = 0; position < table.hands.size(); ++position) {
        for (const TileRecord& record : table.discards[position]) {
            if (record.bPresent != 0 && record.nFace == kFaceUp)
                see(record.nTile);
        }
        const bool own = static_cast<int>(position) == ownPosition;
        for (const TileRecord& record : table.hands[position]) {
            // Other players' standing tiles stay uncounted, so they remain among the unseen ones.
            if (record.bPresent != 0 && (record.bInHand == 0 || own))
                see(record.nTile);
        }
    }
    ShapeCounts remaining {};
    for (std::size_t shape = 0; shape < remaining.size(); ++shape)
        remaining[shape] = 4 - seen[shape];
    return remaining;
}

SuitCounts ExposedSuits(std::span<const TileRecord> ownHand, const TileContext& context)
{
    SuitCounts suits {};
    for (const TileRecord& record : ownHand) {
        if (record.bPresent == 0 || record.bInHand != 0)
            continue;
        const int shape = ShapeIndex(record.nTile, context);
        // Shapes are numbered in tens by suit, so shape 12 gives suit 1; quotients from kSuits
        // upwards are left out.
        if (shape >= 0 && shape / 10 < kSuits)
            ++suits[static_cast<std::size_t>(shape / 10)];
    }
    return suits;
}

int ChooseDiscard(
    const AIWeights& weights, const DiscardTable& table, int ownPosition, int handSize, const TileContext& context)
{
    if (ownPosition < 0 || ownPosition >= static_cast<int>(table.hands.size()))
        return 0;
    const std::span<const TileRecord> own = table.hands[static_cast<std::size_t>(ownPosition)];
    const CandidateList ids = DiscardCandidates(own, handSize, context);
    const ShapeCounts remaining = RemainingShapes(table, ownPosition, context);
    const SuitCounts exposed = ExposedSuits(own, context);
    // Entries without a candidate are never scored and keep 0.
    std::array<std::int32_t, kDiscardCandidates> scores {};
    for (int k = 0; k < kDiscardCandidates; ++k) {
        if (ids[static_cast<std::size_t>(k)] >= 0)
            scores[static_cast<std::size_t>(k)] = ScoreDiscard(weights, ids, remaining, exposed, k, context);
    }
    return BestDiscardIndex(scores);
}

} // namespace mjplay
