/*
 * Turns tile ids into suit, rank and shape, and answers from the shape whether a tile is a flower,
 * an honour, a joker or the joker's substitute. The free functions go through the default callback
 * set, whose entries are themselves free functions of this file; a table with other callbacks must
 * therefore ask its own TileRuleCallbacks. Collecting and counting tiles also follow the default
 * shapes. The joker counters are plain integers owned by the caller, which the take functions
 * lower and RestoreJokers puts back. The last function finds the next draw position at the tail of
 * the wall.
 */
#include "rules/TileRules.h"

namespace rules {

namespace {

bool IsValidTile(int tile)
{
    return tile >= 0 && tile <= kMaxTileId;
}

// Gives 0 for a missing tile, a value IsCountableShape rejects, so CountJokers never indexes with
// it.
int ShapeOfValidTile(int tile, std::uint32_t opts)
{
    return IsValidTile(tile) ? GetTileShape(tile, opts) : 0;
}

} // namespace

TileRuleCallbacks DefaultTileRuleCallbacks()
{
    // The values are matched to the struct by position. Flower, honour and joker share one
    // function type, so swapping them would still compile.
    return { TileSuit, TileRank, IsFlowerShape, IsHonourShape, IsJokerShape, GetSubstituteShape };
}

// The methods call their pointers without a null test, so a partly filled set has to pass through
// here before use.
TileRuleCallbacks WithDefaults(const TileRuleCallbacks& callbacks)
{
    const TileRuleCallbacks defaults = DefaultTileRuleCallbacks();
    return { callbacks.suit ? callbacks.suit : defaults.suit, callbacks.rank ? callbacks.rank : defaults.rank,
        callbacks.flower ? callbacks.flower : defaults.flower, callbacks.honour ? callbacks.honour : defaults.honour,
        callbacks.joker ? callbacks.joker : defaults.joker,
        callbacks.substitute ? callbacks.substitute : defaults.substitute };
}

TileRuleCallbacks VariantTileRuleCallbacks()
{
    return { VariantTileSuit, VariantTileRank, IsFlowerShape, IsHonourShape, IsJokerShape, GetSubstituteShape };
}

int TileRuleCallbacks::GetTileShape(int tile, std::uint32_t opts) const
{
    // With the standard callbacks tile 40 has suit 1 and rank 5, hence shape 15. An id out of
    // range gives -1 * 10 + 0 = -10, which is kInvalidShape.
    return suit(tile, opts) * 10 + rank(tile, opts);
}

int TileRuleCallbacks::IsJokerTile(int tile, int j1, int j2, std::uint32_t opts) const
{
    // Empty slots hold -1; they are answered here so that a table's own joker callback never sees
    // them.
    if (tile < 0) {
        return 0;
    }
    return joker(GetTileShape(tile, opts), j1, j2, opts);
}

int TileRuleCallbacks::IsFlowerTile(int tile, int j1, int j2, std::uint32_t opts) const
{
    return flower(GetTileShape(tile, opts), j1, j2, opts);
}

int TileRuleCallbacks::IsHonourTile(int tile, int j1, int j2, std::uint32_t opts) const
{
    return honour(GetTileShape(tile, opts), j1, j2, opts);
}

int TileRuleCallbacks::IsJokerSubstitute(int tile, int j1, int j2, std::uint32_t opts) const
{
    return IsSubstituteShape(GetTileShape(tile, opts), j1, j2, opts);
}

int TileRuleCallbacks::IsSubstituteShape(int shape, int j1, int j2, std::uint32_t opts) const
{
    // Returns the shape itself on a match, not 1.
    return shape == JokerSubstituteShape(j1, j2, opts) ? shape : 0;
}

int TileRuleCallbacks::JokerSubstituteShape(int j1, int j2, std::uint32_t opts) const
{
    // MakeShape turns a missing joker into 0, where GetTileShape would give -10.
    const int shape1 = MakeShape(suit(j1, opts), rank(j1, opts));
    const int shape2 = MakeShape(suit(j2, opts), rank(j2, opts));
    return substitute(shape1, shape2, opts);
}

// The row number is the shape, so the rows without a tile (0, 10, 20, 30 and 38 to 40) must stay
// or the later names shift.
const char TileNameTable[49][16] = {
    "",
    "一万",
    "二万",
    "三万",
    "四万",
    "五万",
    "六万",
    "七万",
    "八万",
    "九万",
    "",
    "一条",
    "二条",
    "三条",
    "四条",
    "五条",
    "六条",
    "七条",
    "八条",
    "九条",
    "",
    "一洞",
    "二洞",
    "三洞",
    "四洞",
    "五洞",
    "六洞",
    "七洞",
    "八洞",
    "九洞",
    "",
    "东风",
    "南风",
    "西风",
    "北风",
    "红中",
    "发财",
    "白板",
    "",
    "",
    "",
    "春",
    "夏",
    "秋",
    "冬",
    "梅",
    "兰",
    "竹",
    "菊",
};

int TileSuit(int tile, std::uint32_t)
{
    if (tile < 0 || tile > kMaxTileId) {
        return -1;
    }
    // Three suits of 36 ids each, then 28 honours from 108 and 16 flowers from 136.
    if (tile < 108) {
        return tile / 36;
    }
    return tile < 136 ? 3 : 4;
}

int TileRank(int tile, std::uint32_t)
{
    if (tile < 0 || tile > kMaxTileId) {
        return 0;
    }
    // 36 is a multiple of 9, so one modulo serves all three suits: tile 71 gives 8 + 1 = 9.
    if (tile < 108) {
        return tile % 9 + 1;
    }
    // Honours repeat every seven ids, so 108 and 115 are both rank 1. Flowers do not repeat: 136
    // to 151 give ranks 1 to 16 and shapes 41 to 56, while TileNameTable ends at 48.
    return tile < 136 ? (tile - 108) % 7 + 1 : tile - 135;
}

int VariantTileSuit(int tile, std::uint32_t opts)
{
    return TileSuit(tile, opts);
}
int VariantTileRank(int tile, std::uint32_t opts)
{
    return TileRank(tile, opts);
}

int GetTileShape(int tile, std::uint32_t opts)
{
    return DefaultTileRuleCallbacks().GetTileShape(tile, opts);
}

// Returns the lowest id with the shape, so 31 gives 108.
int ShapeToTile(int shape, std::uint32_t opts)
{
    for (int tile = 0; tile < 168; ++tile) {
        if (GetTileShape(tile, opts) == shape) {
            return tile;
        }
    }
    return kNoTile;
}

// Ids out of range all have shape -10 and so compare equal.
int SameShape(int a, int b, std::uint32_t opts)
{
    return GetTileShape(a, opts) == GetTileShape(b, opts) ? 1 : 0;
}

int MakeShape(int suit, int rank)
{
    return (suit < 0 || rank < 1) ? 0 : suit * 10 + rank;
}

int CollectSameShape(const int* list, int n, int tile, int* out, int max, std::uint32_t opts)
{
    return CollectShape(list, n, GetTileShape(tile, opts), out, max, opts);
}

int CollectShape(const int* list, int n, int shape, int* out, int max, std::uint32_t opts)
{
    int copied = 0;
    for (int i = 0; i < n && copied < max; ++i) {
        // Without the sign test empty slots would match when the wanted shape is -10.
        if (list[i] >= 0 && GetTileShape(list[i], opts) == shape) {
            out[copied++] = list[i];
        }
    }
    return copied;
}

// Adds to counts without clearing it, so several lists can be summed; the caller zeroes its 64
// entries first.
int CountShapes(const int* list, int n, int* counts, std::uint32_t opts)
{
    int added = 0;
    for (int i = 0; i < n; ++i) {
        if (list[i] < 0) {
            continue;
        }
        const int shape = GetTileShape(list[i], opts);
        // An id beyond the tile range has no shape and must not index the array.
        if (IsCountableShape(shape)) {
            ++counts[shape];
            ++added;
        }
    }
    return added;
}

void ClearFourTiles(int* list)
{
    for (int i = 0; i < 4; ++i) {
        list[i] = kNoTile;
    }
}

int IsWindShape(int shape)
{
    return shape >= 31 && shape <= 34 ? 1 : 0;
}
int IsDragonShape(int shape)
{
    return shape >= 35 && shape <= 37 ? 1 : 0;
}
int IsFlowerShape(int shape, int, int, std::uint32_t)
{
    return shape / 10 > 3 ? 1 : 0;
}
int IsHonourShape(int shape, int, int, std::uint32_t)
{
    return IsWindShape(shape) || IsDragonShape(shape) ? 1 : 0;
}

int IsJokerShape(int shape, int j1, int j2, std::uint32_t opts)
{
    // Without a first joker there are none, even if j2 is set.
    if (shape <= 0 || !(opts & rule_option::kJokers) || j1 == kNoTile) {
        return 0;
    }
    if (IsValidTile(j1) && shape == GetTileShape(j1, opts)) {
        return 1;
    }
    if (IsValidTile(j2) && shape == GetTileShape(j2, opts)) {
        return 1;
    }
    return 0;
}

int GetSubstituteShape(int, int, std::uint32_t)
{
    return 37;
}

int IsJokerTile(int tile, int j1, int j2, std::uint32_t opts)
{
    return DefaultTileRuleCallbacks().IsJokerTile(tile, j1, j2, opts);
}

int IsFlowerTile(int tile, int j1, int j2, std::uint32_t opts)
{
    return DefaultTileRuleCallbacks().IsFlowerTile(tile, j1, j2, opts);
}

int IsHonourTile(int tile, int j1, int j2, std::uint32_t opts)
{
    return DefaultTileRuleCallbacks().IsHonourTile(tile, j1, j2, opts);
}

int IsJokerSubstitute(int tile, int j1, int j2, std::uint32_t opts)
{
    return DefaultTileRuleCallbacks().IsJokerSubstitute(tile, j1, j2, opts);
}

int IsSubstituteShape(int shape, int j1, int j2, std::uint32_t opts)
{
    return DefaultTileRuleCallbacks().IsSubstituteShape(shape, j1, j2, opts);
}

int JokerSubstituteShape(int j1, int j2, std::uint32_t opts)
{
    return DefaultTileRuleCallbacks().JokerSubstituteShape(j1, j2, opts);
}

// An output whose joker is missing keeps its old value, and a result of 1 does not tell which was
// written.
int GetJokerShapes(int j1, int j2, std::uint32_t opts, int& out1, int& out2)
{
    int written = 0;
    if (j1 >= 0) {
        out1 = GetTileShape(j1, opts);
        ++written;
    }
    if (j2 >= 0) {
        out2 = GetTileShape(j2, opts);
        ++written;
    }
    return written;
}

int CountJokers(const int* counts, int j1, int j2, std::uint32_t opts, int& extra)
{
    if (!(opts & rule_option::kJokers) || j1 == kNoTile) {
        return 0;
    }
    const int shape1 = ShapeOfValidTile(j1, opts);
    const int count1 = IsCountableShape(shape1) ? counts[shape1] : 0;
    const int shape2 = ShapeOfValidTile(j2, opts);
    if (IsCountableShape(shape2)) {
        // The second joker's count is added to extra, so the caller must initialise it; only the
        // first is returned.
        extra += counts[shape2];
    }
    return count1;
}

int Is258Shape(int shape)
{
    // Stopping at 30 keeps out honours such as 32 and 35, whose last digit would pass.
    if (shape <= 0 || shape >= 30) {
        return 0;
    }
    const int rank = shape % 10;
    return rank == 2 || rank == 5 || rank == 8 ? 1 : 0;
}

int SumJokers(int a, int b)
{
    return (a < 0 || b < 0) ? 0 : a + b;
}

// Saves both counters before taking, for RestoreJokers, and returns less than n when they run out.
// With c1 = 3, c2 = 1 and n = 3 it takes one from c2, then two from c1.
int TakeJokers(int& saved1, int& saved2, int& c1, int& c2, int n)
{
    saved1 = c1;
    saved2 = c2;
    int taken = 0;
    for (; taken < n; ++taken) {
        if (c1 <= 0 && c2 <= 0) {
            break;
        }
        // The smaller non-empty counter gives first.
        if (c1 > c2) {
            if (c2 > 0) {
                --c2;
            } else {
                --c1;
            }
        } else if (c1 > 0) {
            --c1;
        } else {
            --c2;
        }
    }
    return taken;
}

void RestoreJokers(int v1, int v2, int& c1, int& c2)
{
    c1 = v1;
    c2 = v2;
}

// Takes in the same order as TakeJokers and returns the shape of the joker used, or 0 when both
// are empty.
int TakeOneJoker(int& c1, int& c2, int shape1, int shape2)
{
    if (c1 <= 0 && c2 <= 0) {
        return 0;
    }
    if (c1 > c2) {
        if (c2 > 0) {
            --c2;
            return shape2;
        }
        --c1;
        return shape1;
    }
    if (c1 > 0) {
        --c1;
        return shape1;
    }
    --c2;
    return shape2;
}

int EqualsEither(int a, int b, int c)
{
    return a == b || a == c ? 1 : 0;
}

namespace {

int TailPosition(int breakPos, int counter, int wallSize)
{
    // Walks back from the break in pairs, the lower slot first: counters 0, 1, 2, 3 give offsets
    // -2, -1, -4, -3.
    int pos = breakPos - 2 - 2 * (counter / 2) + counter % 2;
    pos %= wallSize;
    // The remainder keeps the sign in C++: break 1 and counter 0 give -1, which becomes 135 in a
    // wall of 136.
    return pos < 0 ? pos + wallSize : pos;
}

} // namespace

int NextTailDrawPos(int breakPos, int skipPos, int wallSize, int& counter, int& skipped)
{
    skipped = 0;
    // Also keeps the modulo from dividing by zero; counter is left alone.
    if (wallSize <= 0) {
        return -1;
    }
    int pos = TailPosition(breakPos, counter, wallSize);
    if (pos == skipPos) {
        // One up from the indicator; above the last slot comes the first,
        // never a position past the wall.
        skipped = 1;
        // The skipped slot uses up a count of its own. With break 10 and skip 8, counter 0 lands
        // on 8, so 9 is returned and counter becomes 2; the next draw is 6.
        ++counter;
        pos = (pos + 1) % wallSize;
    }
    ++counter;
    return pos;
}

} // namespace rules
