/*
 * Decides whether a tile wins a hand through one particular kind of wait, and records the
 * completing meld and the wait in the result. The wait functions build a WaitSearch, ask it
 * whether the hand wins at all, then take the tile's partners out of a copy of the counts and test
 * whether the remaining tiles still win. The counts passed in must not include the winning tile,
 * since it is never taken out of them. Success is 8 and failure 0, and nothing is kept between
 * calls. CheckHuAllWaits runs the tries in a fixed order and stops at the first that succeeds.
 */
#include "rules/WaitTries.h"

#include "rules/HuTests.h"
#include "rules/MeldTests.h"
#include "rules/TileRules.h"

#include <cstring>
#include <initializer_list>

namespace rules {

namespace {

using namespace rule_option;

// A wait's meld: up to three places, the winning tile's among them; the
// partner places are the ones the hand must fill.
struct WaitShape {
    int kind;
    // Shapes in meld order, 0 where a place is unused. The search overwrites a place with
    // kJokerPlace in its own copy when a joker stands there.
    int places[3];
    int placeCount;
    // Indices into places, not shapes. A middle wait on shape 5 has places 4, 5, 6 and partners 0
    // and 2; place 1 is the winning tile and is not asked of the hand.
    int partners[2];
    int partnerCount;
};

// Holds one question, the hand, the tile, the jokers and the way of winning, for the tries to test
// melds against. It keeps the caller's pointer to the counts, so that array must outlive it; the
// methods work on copies, so several melds can be tried one after another.
class WaitSearch {
public:
    WaitSearch(const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, int way)
        : m_counts(counts)
        , m_tile(tile)
        , m_j1(j1)
        , m_j2(j2)
        , m_opts(opts)
        , m_huOpts(huOpts)
        , m_way(way)
    {
        m_shape = tile >= 0 ? GetTileShape(tile, opts) : kInvalidShape;
        m_jokersOn = (opts & kJokers) && j1 != kNoTile;
        GetJokerShapes(j1, j2, opts, m_jokerShape1, m_jokerShape2);
        // A substitute tile plays as the ordinary tile of joker 1's shape, so its partners are
        // looked up under that shape.
        if (m_jokersOn && (opts & kSubstitute) && IsSubstituteShape(m_shape, j1, j2, opts)) {
            m_shape = m_jokerShape1;
        }
        // Asked of the tile itself, because m_shape may just have been moved to joker 1's shape
        // for a tile that is only its substitute.
        m_tileIsJoker = m_jokersOn && IsJokerTile(tile, j1, j2, opts);
    }

    int Shape() const { return m_shape; }
    bool JokersOn() const { return m_jokersOn; }
    bool TileIsJoker() const { return m_tileIsJoker; }
    bool SelfDrawn() const { return (m_way & hu_way::kSelfDrawn) != 0; }
    int JokerShape1() const { return m_jokerShape1; }
    int JokerShape2() const { return m_jokerShape2; }

    // The hand must win with the tile before its wait is looked at.
    bool Wins() const
    {
        // The shape is used as an index into the counts later on, so an invalid or uncountable one
        // must stop here.
        if (!IsCountableShape(m_shape)) {
            return false;
        }
        // A scratch result keeps the melds of this first check out of the caller's result, which
        // is to show the meld that the wait completes.
        HuResult scratch;
        return CanHuWithTile(m_counts, m_tile, m_j1, m_j2, m_opts, m_huOpts, scratch, m_way) == 8;
    }

    // Natural partners only, or jokers for the missing ones when allowed.
    bool TryPartners(const WaitShape& wait, bool jokersAllowed, HuResult& result) const
    {
        int rest[kCountSize];
        std::memcpy(rest, m_counts, sizeof rest);
        int jokers1 = 0;
        int jokers2 = 0;
        if (m_jokersOn) {
            TakeOutJokers(rest, m_j1, m_j2, m_opts, jokers1, jokers2);
        }
        int places[3] = { wait.places[0], wait.places[1], wait.places[2] };
        int missing = 0;
        // Each partner found is taken out before the next is looked for, so a pung needs two
        // separate tiles. With one 5 and one joker held and a 5 to win on, the first partner takes
        // the 5, the second finds none left and becomes a joker place, and missing is 1.
        for (int i = 0; i < wait.partnerCount; ++i) {
            const int place = wait.partners[i];
            const int shape = places[place];
            if (IsCountableShape(shape) && rest[shape] > 0) {
                --rest[shape];
            } else {
                places[place] = kJokerPlace;
                ++missing;
            }
        }
        if (missing > 0 && (!m_jokersOn || !jokersAllowed || jokers1 + jokers2 < missing)) {
            return false;
        }
        return FinishWithJokers(wait.kind, places, wait.placeCount, rest, jokers1, jokers2, missing, result);
    }

    // One given partner place is filled by a joker whatever the hand holds.
    bool TryJokerAt(const WaitShape& wait, int jokerPlace, HuResult& result) const
    {
        int rest[kCountSize];
        std::memcpy(rest, m_counts, sizeof rest);
        int jokers1 = 0;
        int jokers2 = 0;
        TakeOutJokers(rest, m_j1, m_j2, m_opts, jokers1, jokers2);
        int places[3] = { wait.places[0], wait.places[1], wait.places[2] };
        // Puts the joker at the given place even if the hand holds the natural tile, which may be
        // needed in another meld. The other partner must be natural, so this uses exactly one
        // joker from the hand.
        for (int i = 0; i < wait.partnerCount; ++i) {
            const int place = wait.partners[i];
            if (place == jokerPlace) {
                places[place] = kJokerPlace;
                continue;
            }
            const int shape = places[place];
            if (!IsCountableShape(shape) || rest[shape] <= 0) {
                return false;
            }
            --rest[shape];
        }
        if (jokers1 + jokers2 < 1) {
            return false;
        }
        return FinishWithJokers(wait.kind, places, wait.placeCount, rest, jokers1, jokers2, 1, result);
    }

    // The winning tile is a joker: with the natural option, the partners of
    // its own shape taken and the rest tested with no tile.
    bool TryNaturalJokerTile(const WaitShape& wait, HuResult& result) const
    {
        // The jokers stay in the counts here, since CanHuWithTile is given the joker tiles and
        // takes them into account itself. The meld is recorded only once the rest has won.
        int rest[kCountSize];
        std::memcpy(rest, m_counts, sizeof rest);
        for (int i = 0; i < wait.partnerCount; ++i) {
            const int shape = wait.places[wait.partners[i]];
            if (!IsCountableShape(shape) || rest[shape] <= 0) {
                return false;
            }
            --rest[shape];
        }
        if (!CanHuWithTile(rest, kNoTile, m_j1, m_j2, m_opts, m_huOpts, result, m_way & 7)) {
            return false;
        }
        AddMeldShapes(result, wait.kind, wait.places[0], wait.places[1], wait.placeCount > 2 ? wait.places[2] : 0, 0);
        return true;
    }

    // The hand as a joker tile sees it: its jokers out in the two counters
    // and, with the substitute option, the substitute tiles on joker 1's shape.
    void HeldView(int (&rest)[kCountSize], int& jokers1, int& jokers2) const
    {
        std::memcpy(rest, m_counts, sizeof rest);
        TakeOutJokers(rest, m_j1, m_j2, m_opts, jokers1, jokers2);
    }

    // A self-drawn joker standing for the tile that completes natural
    // shapes (0 = no natural) plus jokersNeeded jokers from the hand.
    bool TryJokerTile(int kind, int a, int b, int jokersNeeded, int tilePlace, HuResult& result) const
    {
        // Builds the meld from the held naturals, jokersNeeded jokers and the winning joker, which
        // stands at tilePlace. For a chow with 3 and 5 held, no further joker and tilePlace 1, the
        // total is 3 and the meld reads 3, joker, 5. A single natural must be passed as a, because
        // the filling loop reads places from the front.
        int rest[kCountSize];
        int jokers1 = 0;
        int jokers2 = 0;
        HeldView(rest, jokers1, jokers2);
        int places[3] = { a, b, 0 };
        int count = 0;
        for (int& shape : places) {
            if (shape > 0) {
                if (!IsCountableShape(shape) || rest[shape] <= 0) {
                    return false;
                }
                // Passing the same shape twice asks for two copies, as the second pass sees the
                // count already lowered.
                --rest[shape];
                ++count;
            }
        }
        if (jokers1 + jokers2 < jokersNeeded) {
            return false;
        }
        int meld[3] = { 0, 0, 0 };
        int natural = 0;
        const int total = count + jokersNeeded + 1;
        for (int i = 0; i < total; ++i) {
            if (i != tilePlace && natural < count) {
                meld[i] = places[natural++];
            } else {
                meld[i] = kJokerPlace;
            }
        }
        // The winning joker is one of the jokers the meld uses; which kind
        // names each place is chosen like any other.
        const int tileKind = m_shape == m_jokerShape1 ? 1 : 2;
        return FinishWithJokers(kind, meld, total, rest, jokers1, jokers2, jokersNeeded, result, tileKind);
    }

    bool RestWins(const int* rest, int jokers1, int jokers2, HuResult& result) const
    {
        return CheckWinningHand(rest, jokers1, jokers2, m_j1, m_j2, m_shape, m_opts, m_huOpts, result, m_way & 7) == 8;
    }

    std::uint32_t Options() const { return m_opts; }

private:
    // tileKind: 1 or 2 when the winning tile is a joker of that kind that
    // stands in the meld, else 0.
    bool FinishWithJokers(int kind, const int* places, int placeCount, const int* rest, int jokers1, int jokers2,
        int jokersNeeded, HuResult& result, int tileKind = 0) const
    {
        // TakeJokers leaves the counts from before in saved1 and saved2, so the differences tell
        // how many jokers of each kind the meld used. The winning joker was never in the hand and
        // is added on top: one held joker of kind 1 plus a winning one of kind 1 gives used1 = 2.
        int saved1 = 0;
        int saved2 = 0;
        TakeJokers(saved1, saved2, jokers1, jokers2, jokersNeeded);
        if (!RestWins(rest, jokers1, jokers2, result)) {
            return false;
        }
        int used1 = saved1 - jokers1 + (tileKind == 1 ? 1 : 0);
        int used2 = saved2 - jokers2 + (tileKind == 2 ? 1 : 0);
        const int meld[4] = { places[0], placeCount > 1 ? places[1] : 0, placeCount > 2 ? places[2] : 0, 0 };
        AddJokerMeld(result, kind, meld, used1, used2, m_jokerShape1, m_jokerShape2);
        return true;
    }

    const int* m_counts;
    int m_tile;
    int m_j1;
    int m_j2;
    std::uint32_t m_opts;
    int m_huOpts;
    int m_way;
    int m_shape = kInvalidShape;
    bool m_jokersOn = false;
    bool m_tileIsJoker = false;
    int m_jokerShape1 = 0;
    int m_jokerShape2 = 0;
};

// True for the three suits, 1 to 9, 11 to 19 and 21 to 29.
bool IsNumbered(int shape)
{
    return shape > 0 && shape < 30 && shape % 10 != 0;
}

// The wait bit is set only on success, so a failed try adds no wait to a result that the next try
// may go on to use.
int Finish(bool won, HuResult& result, int waitBit)
{
    if (!won) {
        return 0;
    }
    result.nWait |= waitBit;
    return 8;
}

// The common flow of the pair, pung, middle and edge tries.
int TryOneWait(const WaitSearch& search, const WaitShape& wait, bool jokerAllowed, HuResult& result)
{
    if (!search.JokersOn()) {
        return search.TryPartners(wait, false, result);
    }
    if (search.TileIsJoker()) {
        return (search.Options() & kJokerNatural) && search.TryNaturalJokerTile(wait, result);
    }
    return search.TryPartners(wait, jokerAllowed, result);
}

// With the option bit set, jokers may fill the partners only on a self-drawn win; with it clear,
// on any win.
bool Permitted(std::uint32_t opts, std::uint32_t selfDrawnOnlyBit, const WaitSearch& search)
{
    return !(opts & selfDrawnOnlyBit) || search.SelfDrawn();
}

// Every shape the hand holds at least minimum times as natural tiles (a
// substitute tile counts as joker 1's shape), in shape order.
bool EachHeldShape(const WaitSearch& search, int minimum, auto&& tryShape)
{
    int rest[kCountSize];
    int jokers1 = 0;
    int jokers2 = 0;
    search.HeldView(rest, jokers1, jokers2);
    // The lowest shape that works is taken. Jokers are already out of the counts, so one in the
    // hand is not offered as a natural tile.
    for (int shape = 1; shape < kCountSize; ++shape) {
        if (rest[shape] >= minimum && tryShape(shape)) {
            return true;
        }
    }
    return false;
}

bool TryEdgeNatural(const WaitSearch& search, int s, int r, bool jokerAllowed, HuResult& result);

} // namespace

// The tile waits for one more of its own shape. Besides the self-drawn option, a second option
// forbids filling the pair with a joker when the win robs a gang.
int TryPairWait(const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way)
{
    const WaitSearch search(counts, tile, j1, j2, opts, huOpts, way);
    if (!search.Wins()) {
        return 0;
    }
    const int s = search.Shape();
    const WaitShape wait { meld_kind::kPair, { s, s, 0 }, 2, { 1, 0 }, 1 };
    const bool jokerAllowed
        = Permitted(opts, kJokerPairSelfDrawnOnly, search) && !((opts & kNoJokerPairOnRob) && (way & hu_way::kRobGang));
    if (TryOneWait(search, wait, jokerAllowed, result)) {
        return Finish(true, result, hu_wait::kPair);
    }
    // A self-drawn joker first pairs with a natural tile from the hand, and only if none of those
    // leaves a winning rest with another joker.
    if (search.JokersOn() && search.TileIsJoker() && search.SelfDrawn()) {
        if (EachHeldShape(
                search, 1, [&](int x) { return search.TryJokerTile(meld_kind::kPair, x, 0, 0, 1, result); })) {
            return Finish(true, result, hu_wait::kPair);
        }
        return Finish(search.TryJokerTile(meld_kind::kPair, 0, 0, 1, 1, result), result, hu_wait::kPair);
    }
    return 0;
}

int TryPungWait(const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way)
{
    const WaitSearch search(counts, tile, j1, j2, opts, huOpts, way);
    if (!search.Wins()) {
        return 0;
    }
    const int s = search.Shape();
    const WaitShape wait { meld_kind::kPung, { s, s, s }, 3, { 1, 2 }, 2 };
    if (search.JokersOn() && !search.TileIsJoker()) {
        // One tile and one joker is always allowed; two jokers only as the option says.
        int held = 0;
        int rest[kCountSize];
        std::memcpy(rest, counts, sizeof rest);
        int jokers1 = 0;
        int jokers2 = 0;
        TakeOutJokers(rest, j1, j2, opts, jokers1, jokers2);
        held = IsCountableShape(s) ? rest[s] : 0;
        // With one natural held, at most one joker is needed, so no permission is asked. With none
        // held, both partners would be jokers and the option decides.
        const bool jokerAllowed = held >= 1 || Permitted(opts, kJokerPungSelfDrawnOnly, search);
        return Finish(search.TryPartners(wait, jokerAllowed, result), result, hu_wait::kPung);
    }
    if (TryOneWait(search, wait, false, result)) {
        return Finish(true, result, hu_wait::kPung);
    }
    if (search.JokersOn() && search.TileIsJoker() && search.SelfDrawn()) {
        // Two held tiles and the winning joker are tried first, which spends no joker from the
        // hand. After that comes one held tile with the winning joker and a held one.
        if (EachHeldShape(
                search, 2, [&](int x) { return search.TryJokerTile(meld_kind::kPung, x, x, 0, 2, result); })) {
            return Finish(true, result, hu_wait::kPung);
        }
        return Finish(
            EachHeldShape(search, 1, [&](int x) { return search.TryJokerTile(meld_kind::kPung, x, 0, 1, 2, result); }),
            result, hu_wait::kPung);
    }
    return 0;
}

int TryMiddleWait(
    const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way)
{
    const WaitSearch search(counts, tile, j1, j2, opts, huOpts, way);
    if (!search.Wins()) {
        return 0;
    }
    const int s = search.Shape();
    const int r = s % 10;
    // Ranks 1 and 9 have no neighbour on one side; s - 1 or s + 1 would land on a gap between the
    // suits.
    const bool middleRank = IsNumbered(s) && r >= 2 && r <= 8;
    const WaitShape wait { meld_kind::kChow, { s - 1, s, s + 1 }, 3, { 0, 2 }, 2 };
    if (middleRank && TryOneWait(search, wait, Permitted(opts, kJokerMiddleSelfDrawnOnly, search), result)) {
        return Finish(true, result, hu_wait::kMiddle);
    }
    if (search.JokersOn() && search.TileIsJoker() && search.SelfDrawn()) {
        return Finish(EachHeldShape(search, 1,
                          [&](int w) {
                              const int rank = w % 10;
                              // The rank stops at 7 so that w + 2 stays in the suit. With 4 and 6
                              // held, the winning joker becomes the 5 between them.
                              return IsNumbered(w) && rank <= 7
                                  && search.TryJokerTile(meld_kind::kChow, w, w + 2, 0, 1, result);
                          }),
            result, hu_wait::kMiddle);
    }
    return 0;
}

// An edge is a run that takes the tile on one side only: 1 and 2 waiting for 3, or 8 and 9 waiting
// for 7. From here on r says which end of the run the tile takes, 3 for the upper and 7 for the
// lower, and need not be the tile's real rank.
int TryEdgeWait(const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way)
{
    const WaitSearch search(counts, tile, j1, j2, opts, huOpts, way);
    if (!search.Wins()) {
        return 0;
    }
    const int s = search.Shape();
    // For a self-drawn joker, looks through the three suits for a held 1 and 2, where it stands as
    // the 3, or a held 8 and 9, where it stands as the 7.
    const auto jokerTileEdge = [&]() {
        for (int suit = 0; suit < 3; ++suit) {
            const int base = suit * 10;
            if (search.TryJokerTile(meld_kind::kChow, base + 1, base + 2, 0, 2, result)
                || search.TryJokerTile(meld_kind::kChow, base + 8, base + 9, 0, 0, result)) {
                return true;
            }
        }
        return false;
    };
    int r = IsNumbered(s) ? s % 10 : 0;
    if (r != 0 && search.JokersOn()) {
        // Three ranks from a joker's shape in the same suit the tile waits like an edge.
        for (int jokerShape : { search.JokerShape1(), search.JokerShape2() }) {
            if (IsNumbered(jokerShape) && jokerShape / 10 == s / 10) {
                // With joker shape 2 and tile 5 the difference is 3, so r becomes 3 and the run
                // tested is 3, 4, 5.
                if (s - jokerShape == 3) {
                    r = 3;
                } else if (jokerShape - s == 3) {
                    r = 7;
                }
            }
        }
    }
    if ((r == 3 || r == 7) && TryEdgeNatural(search, s, r, Permitted(opts, kJokerEdgeSelfDrawnOnly, search), result)) {
        return Finish(true, result, hu_wait::kEdge);
    }
    if (search.JokersOn() && search.TileIsJoker() && search.SelfDrawn()) {
        return Finish(jokerTileEdge(), result, hu_wait::kEdge);
    }
    return 0;
}

namespace {

// Jokers may also fill the partners here when jokerAllowed is set. For r = 3 the tile is the last
// of its run, otherwise the first.
bool TryEdgeNatural(const WaitSearch& search, int s, int r, bool jokerAllowed, HuResult& result)
{
    const WaitShape wait = r == 3 ? WaitShape { meld_kind::kChow, { s - 2, s - 1, s }, 3, { 0, 1 }, 2 }
                                  : WaitShape { meld_kind::kChow, { s, s + 1, s + 2 }, 3, { 1, 2 }, 2 };
    return TryOneWait(search, wait, jokerAllowed, result);
}

// Honours fall into two groups, 31 to 34 and 35 to 37, and a mixed set must stay inside one of
// them.
int HonourGroupFirst(int s)
{
    return s <= 34 ? 31 : 35;
}
int HonourGroupLast(int s)
{
    return s <= 34 ? 34 : 37;
}

// The natural two-sided waits on s: the two sides of a numbered tile, or, with
// mixed honour sets, every two other members of an honour's group.
int TwoSidedWaits(int s, bool mixed, WaitShape (&waits)[3])
{
    int count = 0;
    if (IsNumbered(s)) {
        const int r = s % 10;
        // Rank 3 with 1 and 2, and rank 7 with 8 and 9, are left to the edge try. So 5 yields
        // 3-4-5 and 5-6-7, but 2 yields only 2-3-4.
        if (r > 3) {
            waits[count++] = WaitShape { meld_kind::kChow, { s - 2, s - 1, s }, 3, { 0, 1 }, 2 };
        }
        if (r < 7) {
            waits[count++] = WaitShape { meld_kind::kChow, { s, s + 1, s + 2 }, 3, { 1, 2 }, 2 };
        }
        return count;
    }
    if (!mixed || s < 31 || s > 37) {
        return 0;
    }
    const int last = HonourGroupLast(s);
    for (int a = HonourGroupFirst(s); a <= last; ++a) {
        for (int b = a + 1; b <= last && a != s; ++b) {
            if (b != s) {
                waits[count++] = WaitShape { meld_kind::kChow, { a, b, s }, 3, { 0, 1 }, 2 };
            }
        }
    }
    return count;
}

// One held member of the honour's group and a joker complete the set.
bool TryHonourMemberWithJoker(const WaitSearch& search, int s, HuResult& result)
{
    const int last = HonourGroupLast(s);
    for (int a = HonourGroupFirst(s); a <= last; ++a) {
        // The 0 in the middle is never looked up, because the joker takes that place before its
        // shape would be read.
        if (a != s && search.TryJokerAt(WaitShape { meld_kind::kChow, { a, 0, s }, 3, { 0, 1 }, 2 }, 1, result)) {
            return true;
        }
    }
    return false;
}

// A self-drawn joker completes two held members of an honour group.
bool TryJokerTileHonourSet(const WaitSearch& search, HuResult& result)
{
    // The two values are the first members of the two honour groups. The winning joker stands in
    // the third place beside two different held members.
    for (int first : { 31, 35 }) {
        const int last = HonourGroupLast(first);
        for (int a = first; a <= last; ++a) {
            for (int b = a + 1; b <= last; ++b) {
                if (search.TryJokerTile(meld_kind::kChow, a, b, 0, 2, result)) {
                    return true;
                }
            }
        }
    }
    return false;
}

} // namespace

int TryTwoSidedWait(
    const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way)
{
    const WaitSearch search(counts, tile, j1, j2, opts, huOpts, way);
    if (!search.Wins()) {
        return 0;
    }
    const int s = search.Shape();
    const bool mixed = (opts & kMixedHonourSets) != 0;
    WaitShape waits[3];
    const int waitCount = TwoSidedWaits(s, mixed, waits);
    if (search.JokersOn() && search.TileIsJoker()) {
        // With the natural option the joker first waits as the tile it shows.
        if (opts & kJokerNatural) {
            for (int i = 0; i < waitCount; ++i) {
                if (search.TryNaturalJokerTile(waits[i], result)) {
                    return Finish(true, result, hu_wait::kTwoSided);
                }
            }
        }
        return Finish(search.SelfDrawn() && mixed && TryJokerTileHonourSet(search, result), result, hu_wait::kTwoSided);
    }
    // All natural waits are tried before any joker is spent.
    for (int i = 0; i < waitCount; ++i) {
        if (search.TryPartners(waits[i], false, result)) {
            return Finish(true, result, hu_wait::kTwoSided);
        }
    }
    if (!search.JokersOn() || waitCount == 0) {
        return 0;
    }
    if (!IsNumbered(s)) {
        return Finish(TryHonourMemberWithJoker(search, s, result), result, hu_wait::kTwoSided);
    }
    // One partner is a joker and the other must be held. For tile 5 the order is joker-4-5,
    // 3-joker-5, 5-joker-7 and 5-6-joker.
    for (int i = 0; i < waitCount; ++i) {
        for (int p = 0; p < 2; ++p) {
            if (search.TryJokerAt(waits[i], waits[i].partners[p], result)) {
                return Finish(true, result, hu_wait::kTwoSided);
            }
        }
    }
    return 0;
}

int TryJokerPairWin(
    const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way)
{
    if (!(opts & kJokers) || j1 == kNoTile || (way & (hu_way::kDiscard | hu_way::kRobGang))) {
        return 0;
    }
    // The pair wait must hold first, and its melds and wait bit go to a separate result. The
    // caller's result then gets the joker pair alone, marked kJokerPair and not kPair as well.
    HuResult pairWait;
    if (!TryPairWait(counts, tile, j1, j2, opts, huOpts, pairWait, way)) {
        return 0;
    }
    const WaitSearch search(counts, tile, j1, j2, opts, huOpts, way);
    int rest[kCountSize];
    std::memcpy(rest, counts, sizeof rest);
    int jokers1 = 0;
    int jokers2 = 0;
    TakeOutJokers(rest, j1, j2, opts, jokers1, jokers2);
    if (jokers1 + jokers2 < 1) {
        return 0;
    }
    int saved1 = 0;
    int saved2 = 0;
    // One joker is set aside for the pair even if the hand also holds the natural partner, and the
    // rest must win without it.
    TakeJokers(saved1, saved2, jokers1, jokers2, 1);
    if (!search.RestWins(rest, jokers1, jokers2, result)) {
        return 0;
    }
    int used1 = saved1 - jokers1;
    int used2 = saved2 - jokers2;
    AddJokerMeld(result, meld_kind::kPair, { search.Shape(), kJokerPlace, 0, 0 }, used1, used2, search.JokerShape1(),
        search.JokerShape2());
    result.nWait |= hu_wait::kJokerPair;
    return 8;
}

namespace {

// The extra bit in way asks the general check for that special hand, and the same bit is noted in
// nHand when it wins. No partners are taken out, since these hands are judged as a whole.
int TrySpecial(
    const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way, int bit)
{
    if (!CanHuWithTile(counts, tile, j1, j2, opts, huOpts, result, way | bit)) {
        return 0;
    }
    result.nHand |= bit;
    return 8;
}

} // namespace

int TrySevenPairsWin(
    const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way)
{
    return TrySpecial(counts, tile, j1, j2, opts, huOpts, result, way, hu_way::kSevenPairs);
}

int TryKnittedWin(
    const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way)
{
    return TrySpecial(counts, tile, j1, j2, opts, huOpts, result, way, hu_way::kKnitted);
}

int TrySevenHonoursWin(
    const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way)
{
    return TrySpecial(counts, tile, j1, j2, opts, huOpts, result, way, hu_way::kSevenHonours);
}

int TryAllHonoursWin(const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result,
    int way, int permission)
{
    // A permission of 0 sets no limit. Otherwise bit 1 allows this hand and bit 2 the one in
    // TryAll258Win, so 2 shuts this one out and 3 allows both.
    if (permission != 0 && !(permission & 1)) {
        return 0;
    }
    return TrySpecial(counts, tile, j1, j2, opts, huOpts, result, way, hu_way::kAllHonours);
}

int TryAll258Win(const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result, int way,
    int permission)
{
    if (permission != 0 && !(permission & 2)) {
        return 0;
    }
    return TrySpecial(counts, tile, j1, j2, opts, huOpts, result, way, hu_way::kAll258);
}

int CheckHuAllWaits(const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& result,
    int way, int permission)
{
    using Try = int (*)(const int*, int, int, int, std::uint32_t, int, HuResult&, int);
    // The order decides which wait is recorded. TryJokerPairWin must come before TryPairWait: it
    // succeeds only where the pair wait does too, so placed later it would never be reached.
    static constexpr Try kTries[] = { TryJokerPairWin, TryPairWait, TryPungWait, TryMiddleWait, TryEdgeWait,
        TryTwoSidedWait, TrySevenPairsWin, TryKnittedWin, TrySevenHonoursWin };
    for (Try attempt : kTries) {
        if (attempt(counts, tile, j1, j2, opts, huOpts, result, way)) {
            return 8;
        }
    }
    // These two take the permission as an extra argument, so they do not fit the table above and
    // are tried last.
    if (TryAllHonoursWin(counts, tile, j1, j2, opts, huOpts, result, way, permission)) {
        return 8;
    }
    return TryAll258Win(counts, tile, j1, j2, opts, huOpts, result, way, permission);
}

} // namespace rules
