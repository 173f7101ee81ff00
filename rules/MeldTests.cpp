/*
 * Tests a hand for melds in two layers. The lower one reads an array of counts indexed by tile
 * shape; the upper one builds that array from a list of tile ids, asks the lower layer, and writes
 * the usable ids to out. Nothing is kept between calls. The peng, gang and chi tests expect counts
 * without the claimed tile, while HasSuitChow expects it counted, so HasChiShape first adds it to
 * a private copy.
 */
#include "rules/MeldTests.h"

#include "rules/TileRules.h"

#include <cstring>

namespace rules {

namespace {

using namespace rule_option;

bool JokersOn(std::uint32_t opts)
{
    return (opts & kJokers) != 0;
}

// A joker discard is only claimable when jokers also count as natural tiles.
bool IsUnclaimableJoker(int tile, int j1, int j2, std::uint32_t opts)
{
    return JokersOn(opts) && IsJokerTile(tile, j1, j2, opts) && !(opts & kJokerNatural);
}

// Gives either a countable shape or kInvalidShape, so a caller that has ruled out kInvalidShape
// may index counts with the result. Negative tiles are turned away before GetTileShape is asked.
int ShapeOrInvalid(int tile, std::uint32_t opts)
{
    const int shape = tile >= 0 ? GetTileShape(tile, opts) : kInvalidShape;
    return IsCountableShape(shape) ? shape : kInvalidShape;
}

void FillNone(int* out, int n)
{
    for (int i = 0; i < n; ++i) {
        out[i] = kNoTile;
    }
}

bool Held(const int* counts, int shape)
{
    // The range check must come before the array read: HasSuitChow probes neighbours blindly, such
    // as s - 2 = -1 for s = 1.
    return IsCountableShape(shape) && counts[shape] != 0;
}

bool HeldAll(const int* counts, int a, int b, int c)
{
    return Held(counts, a) && Held(counts, b) && Held(counts, c);
}

} // namespace

int HasPengShape(const int* counts, int tile, int j1, int j2, std::uint32_t opts)
{
    const int shape = ShapeOrInvalid(tile, opts);
    if (shape == kInvalidShape || IsUnclaimableJoker(tile, j1, j2, opts)) {
        return 0;
    }
    // Two in the hand and the claimed tile make three, so counts must not include that tile yet.
    return counts[shape] >= 2 ? claim_kind::kPeng : 0;
}

int HasGangShape(const int* counts, int tile, int j1, int j2, std::uint32_t opts)
{
    const int shape = ShapeOrInvalid(tile, opts);
    if (shape == kInvalidShape || IsUnclaimableJoker(tile, j1, j2, opts)) {
        return 0;
    }
    return counts[shape] >= 3 ? claim_kind::kGang : 0;
}

void TakeOutJokers(int* counts, int j1, int j2, std::uint32_t opts, int& jokers1, int& jokers2)
{
    // Both counters are set before the early return, so callers can read them even when jokers are
    // off.
    jokers1 = 0;
    jokers2 = 0;
    if (!JokersOn(opts) || j1 == kNoTile) {
        return;
    }
    const int shape1 = ShapeOrInvalid(j1, opts);
    const int shape2 = ShapeOrInvalid(j2, opts);
    if (shape1 != kInvalidShape) {
        jokers1 = counts[shape1];
        counts[shape1] = 0;
    }
    if (shape2 != kInvalidShape && shape2 != shape1) {
        jokers2 = counts[shape2];
        counts[shape2] = 0;
    }
    // The order matters: joker 1's shape has been counted and emptied above, so overwriting it
    // loses nothing. With 2 jokers and 3 substitutes, jokers1 is 2, the joker's shape ends at 3
    // and the substitute's at 0.
    if ((opts & kSubstitute) && shape1 != kInvalidShape) {
        const int substitute = JokerSubstituteShape(j1, j2, opts);
        if (IsCountableShape(substitute) && substitute != shape1) {
            counts[shape1] = counts[substitute];
            counts[substitute] = 0;
        }
    }
}

void AddTileTakeJokers(int* counts, int tile, int j1, int j2, std::uint32_t opts, int& jokers1, int& jokers2)
{
    const int shape = ShapeOrInvalid(tile, opts);
    if (shape != kInvalidShape) {
        // The tile goes in before the jokers come out, so a joker passed as the tile ends up in
        // the joker counters too.
        ++counts[shape];
    }
    TakeOutJokers(counts, j1, j2, opts, jokers1, jokers2);
}

// Looks for a run of three that includes s, which must itself be counted. The last digit of s is
// its place in a suit, and the switch drops runs that would cross into the next ten: for s = 12
// only 11-12-13 and 12-13-14 count, since 10-11-12 would start outside the suit.
int HasSuitChow(const int* counts, int s)
{
    if (s <= 0 || s >= 30) {
        return 0;
    }
    const int r = s % 10;
    const bool low = HeldAll(counts, s - 2, s - 1, s);
    const bool mid = HeldAll(counts, s - 1, s, s + 1);
    const bool high = HeldAll(counts, s, s + 1, s + 2);
    switch (r) {
    case 1:
        return high;
    case 2:
        return mid || high;
    case 8:
        return mid || low;
    case 9:
        return low;
    case 0:
        return 0;
    default:
        return low || mid || high;
    }
}

// Shapes 31 to 34 form one group and 35 to 37 another; a set is s with two different others of its
// group. For s = 32, holding 31 and 34 is enough, but two of 31 count once. Unlike HasSuitChow,
// this does not look at the count of s itself.
int HasHonourChow(const int* counts, int s, std::uint32_t opts)
{
    if (!(opts & kMixedHonourSets) || s < 31 || s > 37) {
        return 0;
    }
    const int first = s <= 34 ? 31 : 35;
    const int last = s <= 34 ? 34 : 37;
    int held = 0;
    for (int member = first; member <= last; ++member) {
        if (member != s && counts[member] != 0) {
            ++held;
        }
    }
    return held >= 2 ? 1 : 0;
}

int HasChowWith(const int* counts, int shape, int j1, int j2, std::uint32_t opts)
{
    // A substitute is judged as the tile joker 1 stands for, so counts must already have the
    // substitutes moved onto that shape.
    if ((opts & kSubstitute) && j1 >= 0 && IsSubstituteShape(shape, j1, j2, opts)) {
        shape = GetTileShape(j1, opts);
    }
    if (shape > 0 && shape < 30) {
        return HasSuitChow(counts, shape);
    }
    if (shape >= 31 && shape <= 37) {
        return HasHonourChow(counts, shape, opts);
    }
    return 0;
}

int HasChiShape(const int* counts, int tile, int j1, int j2, std::uint32_t opts)
{
    if (opts & kNoChi) {
        return 0;
    }
    const int shape = ShapeOrInvalid(tile, opts);
    if (shape == kInvalidShape || IsUnclaimableJoker(tile, j1, j2, opts)) {
        return 0;
    }
    const bool mixed = opts & kMixedHonourSets;
    const bool substitute = opts & kSubstitute;
    const bool natural = opts & kJokerNatural;
    const bool jokers = opts & kJokers;
    // Without mixed honour sets, a chi is refused when jokers are off but the substitute or
    // natural option is on. With them, the substitute option always refuses, and the natural
    // option needs jokers on.
    if (!mixed) {
        if (!(jokers || (!substitute && !natural))) {
            return 0;
        }
    } else if (substitute || (natural && !jokers)) {
        return 0;
    }
    // The caller's counts stay untouched; the copy takes the claimed tile because HasSuitChow
    // wants all three tiles of a run present.
    int copy[kCountSize];
    std::memcpy(copy, counts, sizeof copy);
    ++copy[shape];
    if (!natural && JokersOn(opts)) {
        // Jokers cannot help a chi: their shapes leave the copy.
        const int shape1 = ShapeOrInvalid(j1, opts);
        const int shape2 = ShapeOrInvalid(j2, opts);
        if (j1 != kNoTile && shape1 != kInvalidShape) {
            copy[shape1] = 0;
        }
        if (j1 != kNoTile && shape2 != kInvalidShape) {
            copy[shape2] = 0;
        }
    }
    // Runs after the joker shapes are cleared, which would otherwise wipe out the moved
    // substitutes. The claimed tile moves along if it is a substitute, and HasChowWith switches
    // its shape to match.
    if (substitute && j1 >= 0) {
        const int shape1 = ShapeOrInvalid(j1, opts);
        const int sub = JokerSubstituteShape(j1, j2, opts);
        if (shape1 != kInvalidShape && IsCountableShape(sub)) {
            copy[shape1] = copy[sub];
            copy[sub] = 0;
        }
    }
    return HasChowWith(copy, shape, j1, j2, opts) ? claim_kind::kChi : 0;
}

// Reports the lowest shape held exactly four times, passing over jokers unless they count as
// natural. The tile argument is ignored, and outShape is left alone when nothing is found.
int FindFourShape(const int* counts, int, int j1, int j2, std::uint32_t opts, int& outShape)
{
    for (int shape = 1; shape < kCountSize; ++shape) {
        if (counts[shape] != 4) {
            continue;
        }
        if (IsJokerShape(shape, j1, j2, opts) && !(opts & kJokerNatural)) {
            continue;
        }
        outShape = shape;
        return claim_kind::kGang;
    }
    return 0;
}

// The tile is not added here, so counts must already hold at least one of its shape.
int CanFlower(const int* counts, int tile, int j1, int j2, std::uint32_t opts)
{
    const int shape = ShapeOrInvalid(tile, opts);
    if (shape == kInvalidShape) {
        return 0;
    }
    return IsFlowerShape(shape, j1, j2, opts) && counts[shape] >= 1 ? claim_kind::kFlower : 0;
}

namespace {

void CountHand(const int* hand, int n, int* counts, std::uint32_t opts)
{
    // The size is spelled out because counts is a pointer here, and sizeof counts would give the
    // size of the pointer.
    std::memset(counts, 0, sizeof(int) * kCountSize);
    CountShapes(hand, n, counts, opts);
}

} // namespace

int CanPeng(const int* hand, int n, int tile, int j1, int j2, std::uint32_t opts, int* out)
{
    // Clearing out first means a refusal also leaves all n entries at kNoTile.
    FillNone(out, n);
    int counts[kCountSize];
    CountHand(hand, n, counts, opts);
    if (!HasPengShape(counts, tile, j1, j2, opts)) {
        return 0;
    }
    CollectSameShape(hand, n, tile, out, n < 2 ? n : 2, opts);
    return claim_kind::kPeng;
}

int CanGang(const int* hand, int n, int tile, int j1, int j2, std::uint32_t opts, int* out)
{
    FillNone(out, n);
    int counts[kCountSize];
    CountHand(hand, n, counts, opts);
    if (!HasGangShape(counts, tile, j1, j2, opts)) {
        return 0;
    }
    CollectSameShape(hand, n, tile, out, n < 3 ? n : 3, opts);
    return claim_kind::kGang;
}

// The result comes from the whole hand, while out gets consecutive pairs of ids, one pair for each
// way to complete the chi. Equal tiles yield repeated pairs.
int CanChi(const int* hand, int n, int tile, int j1, int j2, std::uint32_t opts, int* out)
{
    FillNone(out, n);
    int counts[kCountSize];
    CountHand(hand, n, counts, opts);
    const int result = HasChiShape(counts, tile, j1, j2, opts);
    int written = 0;
    for (int i = 0; i < n; ++i) {
        if (hand[i] < 0) {
            continue;
        }
        for (int j = i + 1; j < n; ++j) {
            if (hand[j] < 0) {
                continue;
            }
            // Each pair is counted alone, so it passes only if these two tiles complete the chi
            // without help from the rest of the hand.
            int pair[kCountSize] = {};
            const int both[2] = { hand[i], hand[j] };
            CountShapes(both, 2, pair, opts);
            if (HasChiShape(pair, tile, j1, j2, opts)) {
                // With shapes 13, 14, 14 and a claimed 15, n is 3: the first pair fills two
                // entries and the second would need four, so the search stops there.
                if (written + 2 > n) {
                    return result; // the out list is full
                }
                out[written++] = hand[i];
                out[written++] = hand[j];
            }
        }
    }
    return result;
}

int FindConcealedGang(const int* hand, int n, int tile, int j1, int j2, std::uint32_t opts, int* out)
{
    FillNone(out, n);
    int counts[kCountSize];
    CountHand(hand, n, counts, opts);
    int shape = 0;
    // Only one gang is reported: with four each of shapes 5 and 12, out receives the tiles of
    // shape 5.
    if (!FindFourShape(counts, tile, j1, j2, opts, shape)) {
        return 0;
    }
    CollectShape(hand, n, shape, out, n < 4 ? n : 4, opts);
    return claim_kind::kGang;
}

int CanConcealedGang(const int* hand, int n, int j1, int j2, std::uint32_t opts, int* out)
{
    // kNoTile can stand in for the tile because FindFourShape does not read it.
    return FindConcealedGang(hand, n, kNoTile, j1, j2, opts, out);
}

} // namespace rules
