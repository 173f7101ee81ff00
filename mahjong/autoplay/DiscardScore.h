// The weighted hand-shape score auto-play throws by: the weights of the
// game's AI settings, the score of the own hand without one candidate tile,
// and the choice of the best-scoring index. The inputs are plain arrays, so
// that hands made by hand can be scored without a table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

struct TileContext;

namespace mjplay {

// The weights by their place in the AI settings.
enum AIWeight : int {
    W_SHAPE = 0, // suit concentration
    W_SHUN, // sequences and open two-tile runs
    W_JIANG, // pairs
    W_PNPN, // pungs
    W_USE, // pairs and pungs whose shape still has unseen tiles
    W_GANG, // the rest are read and kept but take no part in the score
    W_258JIANG,
    W_258,
    W_FENG,
    W_7DUI,
    kAIWeights
};
using AIWeights = std::array<std::int32_t, kAIWeights>;

inline constexpr int kShapes = 49; // arrays by shape: 1-48 index, 0 no tile
inline constexpr int kSuits = 5; // arrays by suit (shape / 10)
inline constexpr int kDiscardCandidates = 32; // entries of a candidate list; -1 none

using CandidateList = std::array<std::int32_t, kDiscardCandidates>;
using ShapeCounts = std::array<std::int32_t, kShapes>;
using SuitCounts = std::array<std::int32_t, kSuits>;

AIWeights DefaultAIWeights();
// The section AI of the settings file, each key with its default.
AIWeights ReadAIWeights(const std::string& iniPath);

// The score of the hand made of the candidates other than entry k and the
// -1 entries: pairs, pungs, sequences, open runs and suit concentration.
// Tiles whose shape falls outside 1-48 take no part.
std::int32_t ScoreDiscard(const AIWeights& weights, const CandidateList& ids, const ShapeCounts& remaining,
    const SuitCounts& exposedSuits, int k, const TileContext& context);

// The index of the highest score; a later index wins only when strictly
// higher, so ties keep the lower index and all zeros give 0.
int BestDiscardIndex(std::span<const std::int32_t, kDiscardCandidates> scores);

// The shape of a tile as an index of the shape arrays, -1 outside 1-48.
int ShapeIndex(std::int32_t tile, const TileContext& context);

} // namespace mjplay
