/*
 * Rates the hand that would be left after a throw and picks the index with the highest rating. The
 * weights come from the built-in table or from the settings file. ScoreDiscard turns the ids other
 * than entry k into shape and suit counts by way of ShapeIndex, then adds up concentration, pairs,
 * pungs, sequences and open runs, each step working on the counts the one before left.
 * BestDiscardIndex sees the finished numbers alone, so an index without a tile competes with
 * whatever score stands there.
 */
#include "mahjong/autoplay/DiscardScore.h"

#include "mahjong/table/TileHelpers.h"
#include "platform/base/Profile.h"
#include "rules/TileRules.h"

namespace mjplay {

namespace {

struct WeightKey {
    const char* key;
    std::int32_t value;
};

// Row i belongs to AIWeight i, because both functions below pair them by place. A row moved
// without its enumerator gives its value to another weight, and a row left out still compiles,
// with a null key and the value 0.
constexpr std::array<WeightKey, kAIWeights> kWeightKeys { {
    { "weight_shape", 1 },
    { "weight_Shun", 50 },
    { "weight_Jiang", 100 },
    { "weight_PnPn", 200 },
    { "weight_use", 5 },
    { "weight_Gang", 205 },
    { "weight_258Jiang", 20 },
    { "weight_258", 100 },
    { "weight_Feng", 100 },
    { "weight_7dui", 200 },
} };

// Sequences need three neighbouring shapes, open runs two and the third's
// unseen tiles; both scan shapes 0 to 30, the honours never forming runs.
constexpr int kLastRunStart = 30;
// Ids past the flowers (a back the client may not see, no tile) have no shape.
constexpr std::int32_t kLastTile = rules::kMaxTileId;

} // namespace

AIWeights DefaultAIWeights()
{
    AIWeights weights {};
    for (std::size_t i = 0; i < weights.size(); ++i)
        weights[i] = kWeightKeys[i].value;
    return weights;
}

AIWeights ReadAIWeights(const std::string& iniPath)
{
    AIWeights weights {};
    for (std::size_t i = 0; i < weights.size(); ++i)
        weights[i] = platform::ReadProfileInt("AI", kWeightKeys[i].key, kWeightKeys[i].value, iniPath);
    return weights;
}

int ShapeIndex(std::int32_t tile, const TileContext& context)
{
    if (tile < 0 || tile > kLastTile)
        return -1;
    const int shape = ShapeOfTile(tile, context);
    return shape >= 1 && shape < kShapes ? shape : -1;
}

std::int32_t ScoreDiscard(const AIWeights& weights, const CandidateList& ids, const ShapeCounts& remaining,
    const SuitCounts& exposedSuits, int k, const TileContext& context)
{
    ShapeCounts counts {};
    SuitCounts suitCount {};
    std::array<int, kDiscardCandidates> handShapes {};
    int handSize = 0;
    for (int i = 0; i < kDiscardCandidates; ++i) {
        if (i == k || ids[static_cast<std::size_t>(i)] < 0)
            continue;
        const int shape = ShapeIndex(ids[static_cast<std::size_t>(i)], context);
        if (shape < 0)
            continue;
        // ShapeIndex lets through shapes 1 to 48 only, so shape / 10 is 0 to 4 and fits the suit
        // array.
        ++counts[static_cast<std::size_t>(shape)];
        ++suitCount[static_cast<std::size_t>(shape / 10)];
        handShapes[static_cast<std::size_t>(handSize++)] = shape;
    }

    // Suit concentration: with no exposed suit every tile counts its suit's
    // size; with exactly one, only the tiles of that suit do.
    int exposedKinds = 0;
    int exposedSuit = -1;
    for (int suit = 0; suit < kSuits; ++suit) {
        if (exposedSuits[static_cast<std::size_t>(suit)] > 0) {
            ++exposedKinds;
            exposedSuit = suit;
        }
    }
    // A suit of n tiles adds n * n times the weight: with weight 1, suits of 6 and 4 tiles give 36
    // + 16 = 52. Two or more exposed suits leave the sum at 0.
    std::int32_t concentration = 0;
    for (int i = 0; i < handSize; ++i) {
        const int suit = handShapes[static_cast<std::size_t>(i)] / 10;
        if (exposedKinds == 0 || (exposedKinds == 1 && suit == exposedSuit))
            concentration += suitCount[static_cast<std::size_t>(suit)] * weights[W_SHAPE];
    }

    // Pairs: one eye, and every further pair that can still grow.
    int pairs = 0;
    int livePairs = 0;
    for (int shape = 1; shape < kShapes; ++shape) {
        if (counts[static_cast<std::size_t>(shape)] == 2) {
            ++pairs;
            if (remaining[static_cast<std::size_t>(shape)] > 0)
                ++livePairs;
        }
    }
    // One pair serves as the eye and earns no bonus for growing. A dead pair takes that part if
    // there is one, otherwise a live pair does: with the default weights two pairs give 100 + 1 *
    // (100 + 5) = 205 whether one or both are live. Without pairs livePairs drops to -1, which the
    // test of pairs below keeps out of the score.
    if (livePairs == pairs)
        --livePairs;
    std::int32_t score = pairs > 0 ? weights[W_JIANG] + livePairs * (weights[W_JIANG] + weights[W_USE]) : 0;

    for (int shape = 1; shape < kShapes; ++shape) {
        std::int32_t& count = counts[static_cast<std::size_t>(shape)];
        if (count != 3)
            continue;
        score += weights[W_PNPN] + (remaining[static_cast<std::size_t>(shape)] > 0 ? weights[W_USE] : 0);
        // The tiles of a pung are used up here and cannot join a run below. Pairs and fours stay
        // in the counts and still can.
        count = 0;
    }

    for (int s = 0; s <= kLastRunStart; ++s) {
        auto at = [&](int offset) -> std::int32_t& { return counts[static_cast<std::size_t>(s + offset)]; };
        while (at(0) > 0 && at(1) > 0 && at(2) > 0) {
            --at(0);
            --at(1);
            --at(2);
            score += 2 * weights[W_SHUN];
        }
    }
    for (int s = 0; s <= kLastRunStart; ++s) {
        auto at = [&](int offset) -> std::int32_t& { return counts[static_cast<std::size_t>(s + offset)]; };
        // Only the shape above the two tiles is looked up, and remaining is not reduced, so two
        // equal open runs both count on the same unseen tiles.
        while (at(0) > 0 && at(1) > 0 && remaining[static_cast<std::size_t>(s + 2)] > 0) {
            --at(0);
            --at(1);
            score += weights[W_SHUN];
        }
    }
    return score + concentration;
}

int BestDiscardIndex(std::span<const std::int32_t, kDiscardCandidates> scores)
{
    int best = 0;
    for (int i = 1; i < kDiscardCandidates; ++i) {
        if (scores[static_cast<std::size_t>(i)] > scores[static_cast<std::size_t>(best)])
            best = i;
    }
    return best;
}

} // namespace mjplay
