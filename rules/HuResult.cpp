/*
 * Builds and reads the meld list of a winning hand. A chow short of one tile first gets its places
 * laid out, with a joker mark in one of them; recording then replaces each mark by the negative
 * shape of the joker used. That sign is how the later counts and the natural-shape check find a
 * joker. The list holds kMaxMelds entries, and the loops here stop there whatever the count says.
 */
#include "rules/HuResult.h"

#include "rules/MeldTests.h"
#include "rules/TileRules.h"

#include <cstring>

namespace rules {

void ChowWithOneJoker(int a, int b, int (&places)[4])
{
    places[3] = 0;
    if (b != a + 1) {
        places[0] = a;
        places[1] = kJokerPlace;
        places[2] = b;
        return;
    }
    // Only b needs a look, since b is a + 1 here: 18 and 19 give (J, 18, 19), while 17 and 18 give
    // (17, 18, J).
    const bool endsRun = b < 30 ? b % 10 == 9 : (b == 34 || b == 37);
    places[0] = endsRun ? kJokerPlace : a;
    places[1] = endsRun ? a : b;
    places[2] = endsRun ? b : kJokerPlace;
}

void ClearHuResult(HuResult& result)
{
    std::memset(&result, 0, sizeof result);
}

void MergeHuResult(HuResult& into, const HuResult& from)
{
    into.nHand |= from.nHand;
    into.nWait |= from.nWait;
    into.nFlags[0] |= from.nFlags[0];
    into.nFlags[1] |= from.nFlags[1];
    for (int i = 0; i < kFanCounters; ++i) {
        into.nFans[i] += from.nFans[i];
        into.nExtra[i] += from.nExtra[i];
    }
}

void AddMeldShapes(HuResult& result, int kind, int s1, int s2, int s3, int s4)
{
    // The count is tested at both ends because it is the index written next.
    if (result.nMeldCount < 0 || result.nMeldCount >= kMaxMelds) {
        return;
    }
    MeldEntry& meld = result.melds[result.nMeldCount++];
    meld = MeldEntry { kind, { s1, s2, s3, s4 }, { 0, 0 } };
}

void AddJokerMeld(
    HuResult& result, int kind, const int (&places)[4], int& jokers1, int& jokers2, int jokerShape1, int jokerShape2)
{
    int shapes[4];
    for (int i = 0; i < 4; ++i) {
        // The counters are references and go down with each joker, so a meld with two joker places
        // can name two different kinds.
        shapes[i] = places[i] == kJokerPlace ? -TakeOneJoker(jokers1, jokers2, jokerShape1, jokerShape2) : places[i];
    }
    AddMeldShapes(result, kind, shapes[0], shapes[1], shapes[2], shapes[3]);
}

int CountKongMelds(const HuResult& result)
{
    int kongs = 0;
    for (int i = 0; i < result.nMeldCount && i < kMaxMelds; ++i) {
        if (result.melds[i].nKind == meld_kind::kKong) {
            ++kongs;
        }
    }
    return kongs;
}

int CountJokerTilesInMelds(const HuResult& result)
{
    int jokers = 0;
    for (int i = 0; i < result.nMeldCount && i < kMaxMelds; ++i) {
        for (int shape : result.melds[i].nShape) {
            if (shape < 0) {
                ++jokers;
            }
        }
    }
    return jokers;
}

int JokerMeldIsNatural(const MeldEntry& meld, int j1, int j2, std::uint32_t opts)
{
    int shapes[4];
    for (int i = 0; i < 4; ++i) {
        shapes[i] = meld.nShape[i] < 0 ? -meld.nShape[i] : meld.nShape[i];
    }
    switch (meld.nKind) {
    case meld_kind::kChow: {
        int counts[kCountSize] = {};
        for (int i = 0; i < 3; ++i) {
            // The shape is about to index counts, so one outside the table has to be refused
            // first.
            if (!IsCountableShape(shapes[i])) {
                return 0;
            }
            ++counts[shapes[i]];
        }
        return HasChowWith(counts, shapes[0], j1, j2, opts) ? 1 : 0;
    }
    case meld_kind::kPung:
        return shapes[0] == shapes[1] && shapes[1] == shapes[2] ? 1 : 0;
    case meld_kind::kPair:
        return shapes[0] == shapes[1] ? 1 : 0;
    case meld_kind::kKong:
        return shapes[0] == shapes[1] && shapes[1] == shapes[2] && shapes[2] == shapes[3] ? 1 : 0;
    default:
        return 0;
    }
}

int CheckJokerMeldsNatural(const HuResult& result, int j1, int j2, std::uint32_t opts)
{
    int natural = 0;
    for (int i = 0; i < result.nMeldCount && i < kMaxMelds; ++i) {
        const MeldEntry& meld = result.melds[i];
        bool holdsJoker = false;
        for (int shape : meld.nShape) {
            holdsJoker = holdsJoker || shape < 0;
        }
        if (!holdsJoker) {
            continue;
        }
        if (!JokerMeldIsNatural(meld, j1, j2, opts)) {
            return 0;
        }
        ++natural;
    }
    // 0 has two meanings: no meld holds a joker, or one that does fails as its natural shapes.
    return natural;
}

} // namespace rules
