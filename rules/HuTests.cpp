/*
 * Decides whether tile counts, with or without jokers, form a winning hand, and records the melds
 * that show it. CanHuWithTile applies the rule options and picks how jokers are read: as their own
 * shapes, as wild tiles, or first one and then the other. Both readings copy the counts and meet
 * in CheckWinningHand, which clears the result, tries the special hands and last a backtracking
 * split into melds. A test that fails adds no meld, so a later one can use the same result.
 */
#include "rules/HuTests.h"

#include "rules/MeldTests.h"
#include "rules/TileRules.h"

#include <cstring>

namespace rules {

namespace {

using namespace rule_option;

// The state of the split search. Each TryMeld changes counts and the jokers in place and restores
// both before it returns, whether it succeeded or not. Melds are recorded on the way back from a
// full split, so the innermost comes first: 1 1 1 5 5 gives the pair of 5 and then the pung of 1.
struct Decomposer {
    int* counts;
    int jokers1;
    int jokers2;
    int shape1;
    int shape2;
    std::uint32_t opts;
    HuResult& result;

    int Jokers() const { return jokers1 + jokers2; }

    // Takes the meld's natural tiles (0 = no place, kJokerPlace = a joker)
    // and its jokers, recurses, and records the meld when the rest splits.
    bool TryMeld(int from, int pairTaken, int kind, const int (&shapes)[4], int jokersNeeded)
    {
        if (Jokers() < jokersNeeded) {
            return false;
        }
        int taken = 0;
        bool enough = true;
        // taken stops at the missing place, so the loop below puts back exactly the tiles removed:
        // for 4 5 6 with no 6 held, taken is 2 and only 5 and 4 return.
        for (; taken < 4; ++taken) {
            const int shape = shapes[taken];
            if (shape > 0) {
                if (counts[shape] == 0) {
                    enough = false;
                    break;
                }
                --counts[shape];
            }
        }
        bool ok = false;
        if (enough) {
            int saved1 = 0;
            int saved2 = 0;
            TakeJokers(saved1, saved2, jokers1, jokers2, jokersNeeded);
            ok = Split(from, pairTaken || kind == meld_kind::kPair);
            // The deeper calls have put their jokers back by now, so the difference is this meld's
            // share alone: 3 jokers before and 2 after mean one used.
            if (ok) {
                // The meld's jokers are the ones taken between the saved
                // counters and the current ones.
                int used1 = saved1 - jokers1;
                int used2 = saved2 - jokers2;
                AddJokerMeld(result, kind, shapes, used1, used2, shape1, shape2);
            }
            // Done after a success too, since the enclosing TryMeld measures its own jokers from
            // these counters.
            jokers1 = saved1;
            jokers2 = saved2;
        }
        while (taken-- > 0) {
            if (shapes[taken] > 0) {
                ++counts[shapes[taken]];
            }
        }
        return ok;
    }

    // Finds the lowest shape still held and tries the melds that can use it. The first that lets
    // the rest split wins, so the order decides what is recorded: 1 1 1 2 2 2 3 3 3 becomes three
    // pungs, not three chows. pairTaken bars a second pair.
    bool Split(int from, bool pairTaken)
    {
        int w = from;
        while (w < kCountSize && counts[w] == 0) {
            ++w;
        }
        const int pairFlag = pairTaken ? 1 : 0;
        // No natural tile is left, so the remaining jokers must form melds of their own: 3 make a
        // pung, 2 a pair if none is taken yet, 5 make both; a single one fails the split.
        if (w >= kCountSize) {
            if (Jokers() == 0) {
                return true;
            }
            if (Jokers() > 2
                && TryMeld(1, pairFlag, meld_kind::kPung, { kJokerPlace, kJokerPlace, kJokerPlace, 0 }, 3)) {
                return true;
            }
            return !pairTaken && Jokers() >= 2
                && TryMeld(1, pairFlag, meld_kind::kPair, { kJokerPlace, kJokerPlace, 0, 0 }, 2);
        }
        const int held = counts[w];
        if (held >= 4 && TryMeld(w, pairFlag, meld_kind::kKong, { w, w, w, w }, 0)) {
            return true;
        }
        if (held >= 3 && TryMeld(w, pairFlag, meld_kind::kPung, { w, w, w, 0 }, 0)) {
            return true;
        }
        if (held >= 2 && TryMeld(w, pairFlag, meld_kind::kPung, { w, w, kJokerPlace, 0 }, 1)) {
            return true;
        }
        if (TryMeld(w, pairFlag, meld_kind::kPung, { w, kJokerPlace, kJokerPlace, 0 }, 2)) {
            return true;
        }
        if (!pairTaken) {
            if (held >= 2 && TryMeld(w, 1, meld_kind::kPair, { w, w, 0, 0 }, 0)) {
                return true;
            }
            if (TryMeld(w, 1, meld_kind::kPair, { w, kJokerPlace, 0, 0 }, 1)) {
                return true;
            }
        }
        if (w > 30) {
            return w <= 37 && (opts & kMixedHonourSets) && TryHonourSets(w, pairFlag);
        }
        const int r = w % 10;
        // 8 and 9 are left out so that a chow cannot run into the next suit, as 18 19 20 would.
        if (r != 8 && r != 9 && TryMeld(w, pairFlag, meld_kind::kChow, { w, w + 1, w + 2, 0 }, 0)) {
            return true;
        }
        // An 8 passes here, since with 8 and 9 the joker stands for the 7 below.
        if (r != 9 && TryChowWithJoker(w, w, w + 1, pairFlag)) {
            return true;
        }
        return r != 8 && r != 9 && TryChowWithJoker(w, w, w + 2, pairFlag);
    }

    bool TryChowWithJoker(int from, int a, int b, int pairFlag)
    {
        int places[4];
        ChowWithOneJoker(a, b, places);
        return TryMeld(from, pairFlag, meld_kind::kChow, places, 1);
    }

    bool TryHonourSets(int w, int pairFlag)
    {
        static constexpr int kSets[5][3]
            = { { 31, 32, 33 }, { 31, 32, 34 }, { 32, 33, 34 }, { 31, 33, 34 }, { 35, 36, 37 } };
        // A set may lack w itself: with w at 31, the set 32 33 34 can go first. The search goes on
        // from w, so that tile still has to find a meld.
        for (const auto& set : kSets) {
            if (TryMeld(w, pairFlag, meld_kind::kChow, { set[0], set[1], set[2], 0 }, 0)) {
                return true;
            }
        }
        static constexpr int kPairs[9][2] = { { 31, 32 }, { 31, 33 }, { 31, 34 }, { 32, 33 }, { 32, 34 }, { 33, 34 },
            { 35, 36 }, { 35, 37 }, { 36, 37 } };
        for (const auto& pair : kPairs) {
            if (TryChowWithJoker(w, pair[0], pair[1], pairFlag)) {
                return true;
            }
        }
        return false;
    }
};

int TotalTiles(const int* counts, int jokers1, int jokers2)
{
    // Jokers have to be out of counts already, or they would be added twice.
    int total = jokers1 + jokers2;
    for (int shape = 1; shape < kCountSize; ++shape) {
        total += counts[shape];
    }
    return total;
}

bool HasHuOption(int huOpts, int bit)
{
    return (huOpts & bit) != 0;
}

// Runs the test on the hand as it is, then, under kSubstitute, once more with the tile of the
// first joker's shape moved to the substitute shape. Exactly one such tile has to be in counts;
// with none or two the first answer stands. A test's success becomes 8, the value DecomposeHand
// also gives.
int RetryWithSubstitute(int (*test)(const int*, int, int, std::uint32_t, int, HuResult&), const int* counts,
    int jokers1, int jokers2, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result)
{
    if (test(counts, jokers1, jokers2, opts, huOpts, result)) {
        return 8;
    }
    if (!(opts & kSubstitute) || j1 < 0) {
        return 0;
    }
    const int shape1 = GetTileShape(j1, opts);
    const int substitute = JokerSubstituteShape(j1, j2, opts);
    if (!IsCountableShape(shape1) || !IsCountableShape(substitute) || counts[shape1] != 1) {
        return 0;
    }
    int copy[kCountSize];
    std::memcpy(copy, counts, sizeof copy);
    copy[shape1] = 0;
    ++copy[substitute];
    return test(copy, jokers1, jokers2, opts, huOpts, result) ? 8 : 0;
}

} // namespace

int CountFlowerTiles(const int* counts, int, int, std::uint32_t)
{
    // The standard flower test: every shape whose tens digit is above 3.
    int flowers = 0;
    for (int shape = 40; shape < kCountSize; ++shape) {
        flowers += counts[shape] > 0 ? counts[shape] : 0;
    }
    return flowers;
}

// Works on a copy, as the search changes the counts while it runs. A non-zero pairTaken means a
// pair is already set aside, and the split then makes none. The two unnamed parameters have no
// effect.
int DecomposeHand(const int* counts, int jokers1, int jokers2, int jokerShape1, int jokerShape2, int,
    std::uint32_t opts, int, HuResult& result, int pairTaken)
{
    int copy[kCountSize];
    std::memcpy(copy, counts, sizeof copy);
    copy[0] = 0;
    Decomposer search { copy, jokers1, jokers2, jokerShape1, jokerShape2, opts, result };
    return search.Split(1, pairTaken != 0) ? 8 : 0;
}

int IsSevenPairs(
    const int* counts, int jokers1, int jokers2, int jokerShape1, int jokerShape2, int huOpts, HuResult& result)
{
    if (!HasHuOption(huOpts, hu_way::kSevenPairs)) {
        return 0;
    }
    const int total = TotalTiles(counts, jokers1, jokers2);
    if (total != 12 && total != 14) {
        return 0;
    }
    // Each shape held once or three times needs one joker: five pairs, two single tiles and two
    // jokers make 14, odd is 2, and the hand passes.
    int odd = 0;
    for (int shape = 1; shape < kCountSize; ++shape) {
        if (counts[shape] == 1 || counts[shape] == 3) {
            ++odd;
        }
    }
    if (odd > jokers1 + jokers2) {
        return 0;
    }
    int left1 = jokers1;
    int left2 = jokers2;
    for (int shape = 1; shape < kCountSize; ++shape) {
        switch (counts[shape]) {
        case 1:
            AddJokerMeld(
                result, meld_kind::kPair, { shape, kJokerPlace, 0, 0 }, left1, left2, jokerShape1, jokerShape2);
            break;
        case 2:
            AddMeldShapes(result, meld_kind::kPair, shape, shape, 0, 0);
            break;
        case 3:
            AddJokerMeld(
                result, meld_kind::kKong, { shape, shape, shape, kJokerPlace }, left1, left2, jokerShape1, jokerShape2);
            break;
        case 4:
            // Four alike count as one meld instead of two pairs, so a seven-pairs hand can list
            // fewer than seven melds.
            AddMeldShapes(result, meld_kind::kKong, shape, shape, shape, shape);
            break;
        default:
            break;
        }
    }
    return 1;
}

int IsKnitted(const int* counts, int jokers1, int jokers2, int huOpts, HuResult& result)
{
    if (!HasHuOption(huOpts, hu_way::kKnitted) || TotalTiles(counts, jokers1, jokers2) != 14) {
        return 0;
    }
    // No shape may be held twice, and two tiles of a suit must be at least three apart: 1 4 7
    // pass, 1 3 fail. Honours, above 30, only have to differ.
    for (int shape = 1; shape < kCountSize; ++shape) {
        if (counts[shape] >= 2) {
            return 0;
        }
        if (counts[shape] == 0 || shape > 30 || shape % 10 == 9) {
            continue;
        }
        if ((shape + 1 < kCountSize && counts[shape + 1]) || (shape + 2 < kCountSize && counts[shape + 2])) {
            return 0;
        }
    }
    AddMeldShapes(result, meld_kind::kKnitted, 0, 0, 0, 0);
    return 1;
}

int HasSevenHonours(const int* counts, int jokers1, int jokers2, std::uint32_t opts, int huOpts, HuResult& result)
{
    if (!HasHuOption(huOpts, hu_way::kSevenHonours)) {
        return 0;
    }
    int jokers = jokers1 + jokers2;
    for (int shape = 31; shape <= 37; ++shape) {
        if (counts[shape] > 0) {
            continue;
        }
        // Each missing honour costs one joker: six of the seven and one joker pass, unless the
        // option forbids jokers here.
        if (jokers == 0 || (opts & kNoJokerSevenHonours)) {
            return 0;
        }
        --jokers;
    }
    AddMeldShapes(result, meld_kind::kSevenHonours, 0, 0, 0, 0);
    return 1;
}

int IsAllHonours(const int* counts, int jokers1, int jokers2, int huOpts, HuResult& result)
{
    // The total must be above 0, as an empty hand would pass the loop below.
    if (!HasHuOption(huOpts, hu_way::kAllHonours) || TotalTiles(counts, jokers1, jokers2) <= 0) {
        return 0;
    }
    for (int shape = 1; shape < kCountSize; ++shape) {
        if (counts[shape] > 0 && (shape < 31 || shape > 37)) {
            return 0;
        }
    }
    AddMeldShapes(result, meld_kind::kAllHonours, 0, 0, 0, 0);
    return 1;
}

int IsAll258(const int* counts, int jokers1, int jokers2, int huOpts, HuResult& result)
{
    if (!HasHuOption(huOpts, hu_way::kAll258) || TotalTiles(counts, jokers1, jokers2) <= 0) {
        return 0;
    }
    for (int shape = 1; shape < kCountSize; ++shape) {
        if (counts[shape] > 0 && !Is258Shape(shape)) {
            return 0;
        }
    }
    AddMeldShapes(result, meld_kind::kAll258, 0, 0, 0, 0);
    return 1;
}

int CheckKnitted(
    const int* counts, int jokers1, int jokers2, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result)
{
    // Drops the option word that IsKnitted does not take; having no captures, the lambda converts
    // to the plain function pointer asked for.
    const auto test
        = [](const int* c, int a, int b, std::uint32_t, int h, HuResult& r) { return IsKnitted(c, a, b, h, r); };
    return RetryWithSubstitute(test, counts, jokers1, jokers2, j1, j2, opts, huOpts, result);
}

int CheckSevenHonours(
    const int* counts, int jokers1, int jokers2, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result)
{
    return RetryWithSubstitute(HasSevenHonours, counts, jokers1, jokers2, j1, j2, opts, huOpts, result);
}

int CheckAllHonours(
    const int* counts, int jokers1, int jokers2, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result)
{
    const auto test
        = [](const int* c, int a, int b, std::uint32_t, int h, HuResult& r) { return IsAllHonours(c, a, b, h, r); };
    return RetryWithSubstitute(test, counts, jokers1, jokers2, j1, j2, opts, huOpts, result);
}

int CheckWinningHand(const int* counts, int jokers1, int jokers2, int j1, int j2, int winningShape, std::uint32_t opts,
    int huOpts, HuResult& result, int way)
{
    // Comes before the clearing, so a hand refused for a flower leaves result as the caller had
    // it.
    if (CountFlowerTiles(counts, j1, j2, opts) > 0) {
        return 0;
    }
    ClearHuResult(result);
    int shape1 = 0;
    int shape2 = 0;
    GetJokerShapes(j1, j2, opts, shape1, shape2);
    // A way that names special hands asks for those only: the first one named, in the order below,
    // is tested, the ordinary split is not reached, and huOpts still has to allow the hand.
    if (way & hu_way::kSpecialRequests) {
        if (way & hu_way::kSevenPairs) {
            return IsSevenPairs(counts, jokers1, jokers2, shape1, shape2, huOpts, result) ? 8 : 0;
        }
        if (way & hu_way::kKnitted) {
            return CheckKnitted(counts, jokers1, jokers2, j1, j2, opts, huOpts, result);
        }
        if (way & hu_way::kSevenHonours) {
            return CheckSevenHonours(counts, jokers1, jokers2, j1, j2, opts, huOpts, result);
        }
        if (way & hu_way::kAllHonours) {
            return CheckAllHonours(counts, jokers1, jokers2, j1, j2, opts, huOpts, result);
        }
        return IsAll258(counts, jokers1, jokers2, huOpts, result) ? 8 : 0;
    }
    // The first hand that fits ends the tests and is the only one recorded: seven pairs made of
    // honours alone are listed as pairs when huOpts allows both.
    if (IsSevenPairs(counts, jokers1, jokers2, shape1, shape2, huOpts, result)
        || CheckKnitted(counts, jokers1, jokers2, j1, j2, opts, huOpts, result)
        || CheckSevenHonours(counts, jokers1, jokers2, j1, j2, opts, huOpts, result)
        || CheckAllHonours(counts, jokers1, jokers2, j1, j2, opts, huOpts, result)
        || IsAll258(counts, jokers1, jokers2, huOpts, result)) {
        return 8;
    }
    return DecomposeHand(counts, jokers1, jokers2, shape1, shape2, winningShape, opts, huOpts, result, 0);
}

int CheckWithNaturalJokers(const int* counts, int tile, std::uint32_t opts, int huOpts, HuResult& result, int way)
{
    int copy[kCountSize];
    std::memcpy(copy, counts, sizeof copy);
    const int shape = tile >= 0 ? GetTileShape(tile, opts) : kInvalidShape;
    if (IsCountableShape(shape)) {
        ++copy[shape];
    }
    return CheckWinningHand(copy, 0, 0, kNoTile, kNoTile, shape, opts, huOpts, result, way);
}

int CheckWithWildJokers(
    const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way)
{
    int copy[kCountSize];
    std::memcpy(copy, counts, sizeof copy);
    int jokers1 = 0;
    int jokers2 = 0;
    AddTileTakeJokers(copy, tile, j1, j2, opts, jokers1, jokers2);
    const int shape = tile >= 0 ? GetTileShape(tile, opts) : kInvalidShape;
    return CheckWinningHand(copy, jokers1, jokers2, j1, j2, shape, opts, huOpts, result, way);
}

int CanHuWithTile(
    const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way)
{
    if (((way & hu_way::kDiscard) && (opts & kNoDiscardWin)) || ((way & hu_way::kRobGang) && (opts & kNoRobGangWin))) {
        return 0;
    }
    if (!(opts & kJokers)) {
        return CheckWithNaturalJokers(counts, tile, opts, huOpts, result, way);
    }
    const bool tileIsJoker = IsJokerTile(tile, j1, j2, opts) != 0;
    int extra = 0;
    const int handJokers = CountJokers(counts, j1, j2, opts, extra) + extra;
    const bool fromOther = (way & (hu_way::kDiscard | hu_way::kRobGang)) != 0;
    if (tileIsJoker) {
        // A joker taken from another player counts only as its own shape, so that answer is final;
        // a drawn one that fails as natural goes on to be tried as wild.
        if (opts & kJokerNatural) {
            const int natural = CheckWithNaturalJokers(counts, tile, opts, huOpts, result, way);
            if (natural || fromOther) {
                return natural;
            }
        } else if (fromOther) {
            // Without kJokerNatural a joker from another player may not count as its own shape, so
            // it cannot win.
            return 0;
        }
    } else if ((opts & kJokerNatural) && handJokers > 0) {
        // The natural reading goes first, so a hand that wins with its jokers as plain tiles is
        // recorded that way; only a failure leads to the wild test.
        if (const int natural = CheckWithNaturalJokers(counts, tile, opts, huOpts, result, way)) {
            return natural;
        }
    }
    return CheckWithWildJokers(counts, tile, j1, j2, opts, huOpts, result, way);
}

} // namespace rules
