// Tile arithmetic shared by every rule of the game: tile ids, shapes
// (suit * 10 + rank), 64-entry count arrays indexed by shape, the rule option
// word and the six tile-rule callbacks a table may redefine. The free
// functions answer for the standard tile set; a table (or a game object)
// that plays by other callbacks holds its own TileRuleCallbacks and asks it.
#pragma once

#include <cstdint>

namespace rules {

inline constexpr int kNoTile = -1;
inline constexpr int kInvalidShape = -10;
inline constexpr int kCountSize = 64; // entries of a count array
inline constexpr int kMaxTileId = 151;
inline constexpr int kVariantTileCount = 136;

// A tile id that names one of the set's tiles.
constexpr bool IsTile(std::int32_t tile)
{
    return tile >= 0 && tile <= kMaxTileId;
}

// The rule option word of the variant's tables.
inline constexpr std::uint32_t kVariantRuleOptions = 0x800A2203u;

namespace rule_option {
inline constexpr std::uint32_t kJokers = 0x1;
inline constexpr std::uint32_t kJokerIsNext = 0x2;
inline constexpr std::uint32_t kSubstitute = 0x4;
inline constexpr std::uint32_t kJokerNatural = 0x8;
inline constexpr std::uint32_t kHandOf16 = 0x10;
inline constexpr std::uint32_t kMixedHonourSets = 0x20;
inline constexpr std::uint32_t kNoChi = 0x100;
inline constexpr std::uint32_t kNoDiscardWin = 0x200;
inline constexpr std::uint32_t kNoRobGangWin = 0x400;
inline constexpr std::uint32_t kRobDiscardGang = 0x1000;
inline constexpr std::uint32_t kRobAddedGang = 0x2000;
inline constexpr std::uint32_t kNoJokerPairOnRob = 0x4000;
inline constexpr std::uint32_t kJokerStreak = 0x20000;
inline constexpr std::uint32_t kEqualHuPriority = 0x40000;
inline constexpr std::uint32_t kLiability = 0x80000;
inline constexpr std::uint32_t kBidsGoDown = 0x200000;
inline constexpr std::uint32_t kBidsEndAfterRound = 0x100000;
inline constexpr std::uint32_t kNoJokerSevenHonours = 0x400000;
inline constexpr std::uint32_t kJokerPairSelfDrawnOnly = 0x1000000;
inline constexpr std::uint32_t kJokerPungSelfDrawnOnly = 0x2000000;
inline constexpr std::uint32_t kJokerMiddleSelfDrawnOnly = 0x4000000;
inline constexpr std::uint32_t kJokerEdgeSelfDrawnOnly = 0x8000000;
inline constexpr std::uint32_t kOwnDeposit = 0x4000000;
inline constexpr std::uint32_t kSecondDice = 0x10000000;
} // namespace rule_option

using SuitCallback = int (*)(int tile, std::uint32_t opts);
using RankCallback = int (*)(int tile, std::uint32_t opts);
using ShapeTestCallback = int (*)(int shape, int j1, int j2, std::uint32_t opts);
using SubstituteCallback = int (*)(int jokerShape1, int jokerShape2, std::uint32_t opts);

// The tile tests a table plays by, held by the table and by whoever asks
// its questions; the tile operations that depend on them are answered here.
struct TileRuleCallbacks {
    SuitCallback suit;
    RankCallback rank;
    ShapeTestCallback flower;
    ShapeTestCallback honour;
    ShapeTestCallback joker;
    SubstituteCallback substitute;

    int GetTileShape(int tile, std::uint32_t opts) const;
    int IsJokerTile(int tile, int j1, int j2, std::uint32_t opts) const;
    int IsFlowerTile(int tile, int j1, int j2, std::uint32_t opts) const;
    int IsHonourTile(int tile, int j1, int j2, std::uint32_t opts) const;
    int IsJokerSubstitute(int tile, int j1, int j2, std::uint32_t opts) const;
    int IsSubstituteShape(int shape, int j1, int j2, std::uint32_t opts) const;
    int JokerSubstituteShape(int j1, int j2, std::uint32_t opts) const;
};

// The standard tile set's callbacks, which the free functions below follow.
TileRuleCallbacks DefaultTileRuleCallbacks();
// Each callback that is null replaced by the standard one.
TileRuleCallbacks WithDefaults(const TileRuleCallbacks& callbacks);
// The variant's callbacks (its suit and rank, the standard tests).
TileRuleCallbacks VariantTileRuleCallbacks();

// GBK names by shape 0-48, 16-byte fields; slots without a tile are empty.
extern const char TileNameTable[49][16];

int TileSuit(int tile, std::uint32_t opts);
int TileRank(int tile, std::uint32_t opts);
int VariantTileSuit(int tile, std::uint32_t opts);
int VariantTileRank(int tile, std::uint32_t opts);

int GetTileShape(int tile, std::uint32_t opts);
int ShapeToTile(int shape, std::uint32_t opts);
int SameShape(int a, int b, std::uint32_t opts);
int MakeShape(int suit, int rank);
// True when the shape can index a count array.
inline bool IsCountableShape(int shape)
{
    return shape > 0 && shape < kCountSize;
}

int CollectSameShape(const int* list, int n, int tile, int* out, int max, std::uint32_t opts);
int CollectShape(const int* list, int n, int shape, int* out, int max, std::uint32_t opts);
int CountShapes(const int* list, int n, int* counts, std::uint32_t opts);
void ClearFourTiles(int* list);

int IsWindShape(int shape);
int IsDragonShape(int shape);
int IsFlowerShape(int shape, int j1, int j2, std::uint32_t opts);
int IsHonourShape(int shape, int j1, int j2, std::uint32_t opts);
int IsJokerShape(int shape, int j1, int j2, std::uint32_t opts);
int GetSubstituteShape(int jokerShape1, int jokerShape2, std::uint32_t opts);

int IsJokerTile(int tile, int j1, int j2, std::uint32_t opts);
int IsFlowerTile(int tile, int j1, int j2, std::uint32_t opts);
int IsHonourTile(int tile, int j1, int j2, std::uint32_t opts);
int IsJokerSubstitute(int tile, int j1, int j2, std::uint32_t opts);
int IsSubstituteShape(int shape, int j1, int j2, std::uint32_t opts);
int JokerSubstituteShape(int j1, int j2, std::uint32_t opts);
int GetJokerShapes(int j1, int j2, std::uint32_t opts, int& out1, int& out2);
int CountJokers(const int* counts, int j1, int j2, std::uint32_t opts, int& extra);
int Is258Shape(int shape);
int SumJokers(int a, int b);
int TakeJokers(int& saved1, int& saved2, int& c1, int& c2, int n);
void RestoreJokers(int v1, int v2, int& c1, int& c2);
int TakeOneJoker(int& c1, int& c2, int shape1, int shape2);
int EqualsEither(int a, int b, int c);
int NextTailDrawPos(int breakPos, int skipPos, int wallSize, int& counter, int& skipped);

} // namespace rules
