// CVariantTable: the exhaustive hand search, the variant's winning kinds and
// fan values, scoring with its doublings, liability and the hu records.
#include "foundation/DailyLog.h"
#include "platform/base/SaturatingInt.h"
#include "rules/HuTests.h"
#include "rules/MeldTests.h"
#include "rules/VariantTable.h"
#include "rules/WaitTries.h"

#include <cstring>

namespace rules {

// Searches a hand for winning decompositions and turns the outcome into fan values, winners and
// final scores. AnalyseHu sets the recursive meld search against the seven-pairs test and values
// both through JudgeFans, which the search also calls on complete hands to choose between
// decompositions. A hand travels in a HuResult, whose nFans hold points as positive numbers and
// doublings as negative ones; SumFans folds them into one total. ComputeScores reads that total
// from huResults, so the winner and nHandEnd must be settled before it runs.
const char HuNameTable[32][16]
    = { "抢杠", "自摸", "爆头", "", "杠开", "抢杠", "七对", "豪华七对", "天胡", "地胡", "十老头" };
// A positive entry adds points and a negative one is a number of doublings, the form SumFans
// expects. Fans whose size depends on the hand, such as streaks and gang draws, are worked out in
// JudgeFans instead.
const int FanValueTable[32] = { 1, 1, -1, 0, -1, 0, -2, 0, -3, -3, 0 };

namespace {

constexpr long long kScoreCap = 1LL << 29;

// Stops at kFanCap in either direction, so a long run of doublings cannot overflow. Zero stays
// zero, which JudgeFans relies on: a hand without a base point ends up with no value.
long long Doubled(long long value, long long times)
{
    for (long long i = 0; i < times; ++i) {
        value *= 2;
        if (value >= kFanCap || value <= -kFanCap) {
            return value < 0 ? -kFanCap : kFanCap;
        }
    }
    return value;
}

int ToInt(long long v)
{
    return static_cast<int>(v > kFanCap ? kFanCap : (v < -kFanCap ? -kFanCap : v));
}

} // namespace

// Folds the counters from left to right, so a doubling affects only what was added before it. For
// example { 1, 0, -1, -2 } goes 1, 2, 8, while { -1, 1 } gives just 1. A base point must therefore
// sit at a lower index than its doublings.
int CVariantTable::SumFans(const int* counters, int n)
{
    long long total = 0;
    for (int i = 0; i < n; ++i) {
        if (counters[i] > 0) {
            total += counters[i];
            total = total > kFanCap ? kFanCap : total;
        } else if (counters[i] < 0) {
            total = Doubled(total, -static_cast<long long>(counters[i]));
        }
    }
    return ToInt(total);
}

// Tries one meld: takes its tiles out of counts, searches the rest through SearchMelds, then puts
// the tiles back. The counts are the same on return whether or not the try succeeded, so the
// caller can go straight on to its next candidate.
int CVariantTable::SearchTry(int* counts, int jokers1, int jokers2, int jokerShape1, int jokerShape2, int winningShape,
    std::uint32_t opts, int huOpts, HuResult& best, int& bestValue, int pairTaken, int chair, int tile,
    const HuResult& working, int way, int fanTarget, int& depth, int kind, const int (&shapes)[4], int jokersNeeded)
{
    if (jokers1 + jokers2 < jokersNeeded) {
        return 0;
    }
    int taken = 0;
    bool enough = true;
    // Places at or below zero need no tile from the hand. When a tile is missing, taken stops at
    // that place, so the loop at the end restores only what was removed: for { 5, 6, 7, 0 }
    // without a 7 it stops at 2 and gives back 6 and 5.
    for (; taken < 4; ++taken) {
        const int shape = shapes[taken];
        if (shape > 0) {
            if (shape >= kCountSize || counts[shape] == 0) {
                enough = false;
                break;
            }
            --counts[shape];
        }
    }
    int found = 0;
    if (enough) {
        int saved1 = 0;
        int saved2 = 0;
        int left1 = jokers1;
        int left2 = jokers2;
        TakeJokers(saved1, saved2, left1, left2, jokersNeeded);
        // The meld goes into a copy, so the caller's working hand stays as it was for the other
        // tries.
        HuResult next = working;
        int used1 = saved1 - left1;
        int used2 = saved2 - left2;
        AddJokerMeld(next, kind, shapes, used1, used2, jokerShape1, jokerShape2);
        found = SearchMelds(counts, left1, left2, jokerShape1, jokerShape2, winningShape, opts, huOpts, best, bestValue,
            pairTaken || kind == meld_kind::kPair, chair, tile, next, way, fanTarget, depth);
    }
    while (taken-- > 0) {
        if (shapes[taken] > 0) {
            ++counts[shapes[taken]];
        }
    }
    return found;
}

// Explores the ways to split the remaining tiles and jokers into melds and one pair. An inner call
// returns 8 once a hand reaches fanTarget, which ends the whole search, and 0 otherwise; the
// outermost call returns bestValue when the target was never reached. The best hand so far is kept
// in best and bestValue, which the whole recursion shares.
int CVariantTable::SearchMelds(int* counts, int jokers1, int jokers2, int jokerShape1, int jokerShape2,
    int winningShape, std::uint32_t opts, int huOpts, HuResult& best, int& bestValue, int pairTaken, int chair,
    int tile, const HuResult& working, int way, int fanTarget, int& depth)
{
    // depth counts the calls currently open, not the tries made, because an exit without a hit
    // lowers it again. It must start at 0 for the outermost call to recognise itself below.
    if (depth > 10000) {
        return 0;
    }
    ++depth;
    const auto attempt = [&](int kind, const int(&shapes)[4], int jokersNeeded, int pair) {
        return SearchTry(counts, jokers1, jokers2, jokerShape1, jokerShape2, winningShape, opts, huOpts, best,
            bestValue, pair, chair, tile, working, way, fanTarget, depth, kind, shapes, jokersNeeded);
    };
    const auto recurse = [&](int c1, int c2) {
        return SearchMelds(counts, c1, c2, jokerShape1, jokerShape2, winningShape, opts, huOpts, best, bestValue,
            pairTaken, chair, tile, working, way, fanTarget, depth);
    };
    // Work on the lowest shape still in the hand. It has to belong to some meld, so trying the
    // melds around it is enough and the same split is not repeated in another order.
    int w = 1;
    while (w < kCountSize && counts[w] == 0) {
        ++w;
    }
    const int J = kJokerPlace;
    if (w < kCountSize) {
        // A joker may also stand as the tile it shows.
        if (jokers1 > 0 && IsCountableShape(jokerShape1)) {
            ++counts[jokerShape1];
            const int found = recurse(jokers1 - 1, jokers2);
            // Undo the change before looking at the result, so that counts is also intact when the
            // search stops early.
            --counts[jokerShape1];
            if (found == 8) {
                return 8;
            }
        }
        if (jokers2 > 0 && IsCountableShape(jokerShape2)) {
            ++counts[jokerShape2];
            const int found = recurse(jokers1, jokers2 - 1);
            --counts[jokerShape2];
            if (found == 8) {
                return 8;
            }
        }
        // At most eight rows are filled: three pungs, two pairs and three chows.
        int tries[16][5];
        int count = 0;
        const auto add = [&](int kind, int a, int b, int c, int jokers) {
            tries[count][0] = kind;
            tries[count][1] = a;
            tries[count][2] = b;
            tries[count][3] = c;
            tries[count][4] = jokers;
            ++count;
        };
        add(meld_kind::kPung, w, w, w, 0);
        add(meld_kind::kPung, w, w, J, 1);
        add(meld_kind::kPung, w, J, J, 2);
        if (!pairTaken) {
            add(meld_kind::kPair, w, w, 0, 0);
            add(meld_kind::kPair, w, J, 0, 1);
        }
        // Below 30 the last digit is the rank within a suit. A chow starting at w needs rank 7 or
        // less, but 8 and 9 can still form one with a joker, so that case excludes only rank 9.
        if (w < 30) {
            const int r = w % 10;
            if (r != 8 && r != 9) {
                add(meld_kind::kChow, w, w + 1, w + 2, 0);
            }
            int places[4];
            if (r != 9) {
                ChowWithOneJoker(w, w + 1, places);
                add(meld_kind::kChow, places[0], places[1], places[2], 1);
            }
            if (r != 8 && r != 9) {
                ChowWithOneJoker(w, w + 2, places);
                add(meld_kind::kChow, places[0], places[1], places[2], 1);
            }
        }
        for (int i = 0; i < count; ++i) {
            const int shapes[4] = { tries[i][1], tries[i][2], tries[i][3], 0 };
            if (attempt(tries[i][0], shapes, tries[i][4], pairTaken) == 8) {
                return 8;
            }
        }
        // With mixed honour sets, any three different shapes of 31 to 34 form a set, as do 35, 36
        // and 37 together. The lists are not filtered by w, because SearchTry turns down a set
        // whose tiles are not in the hand.
        if (w > 30 && w <= 37 && (opts & rule_option::kMixedHonourSets)) {
            static constexpr int kSets[5][3]
                = { { 31, 32, 33 }, { 31, 32, 34 }, { 32, 33, 34 }, { 31, 33, 34 }, { 35, 36, 37 } };
            for (const auto& set : kSets) {
                if (attempt(meld_kind::kChow, { set[0], set[1], set[2], 0 }, 0, pairTaken) == 8) {
                    return 8;
                }
            }
            static constexpr int kPairs[9][2] = { { 31, 32 }, { 31, 33 }, { 31, 34 }, { 32, 33 }, { 32, 34 },
                { 33, 34 }, { 35, 36 }, { 35, 37 }, { 36, 37 } };
            for (const auto& pair : kPairs) {
                int places[4];
                ChowWithOneJoker(pair[0], pair[1], places);
                if (attempt(meld_kind::kChow, places, 1, pairTaken) == 8) {
                    return 8;
                }
            }
        }
    } else if (jokers1 + jokers2 == 0) {
        if (pairTaken) {
            HuResult complete = working;
            const int value = JudgeFans(chair, tile, complete, way);
            // A hand worth 0 is never recorded, since bestValue starts at 0, and on a tie the
            // first one found stays.
            if (value > bestValue) {
                bestValue = value;
                best = complete;
            }
            if (value >= fanTarget) {
                return 8;
            }
        }
    } else {
        // Only jokers are left, so they have to form pungs and, if it is still missing, the pair
        // by themselves.
        if (jokers1 + jokers2 > 2 && attempt(meld_kind::kPung, { J, J, J, 0 }, 3, pairTaken) == 8) {
            return 8;
        }
        if (!pairTaken && jokers1 + jokers2 >= 2 && attempt(meld_kind::kPair, { J, J, 0, 0 }, 2, pairTaken) == 8) {
            return 8;
        }
    }
    // The outermost call has tried everything without reaching the target. The fans in best are
    // cleared here, so a caller that needs them must run JudgeFans again, as AnalyseHu does.
    if (depth == 1) {
        std::memset(best.nFans, 0, sizeof best.nFans);
        return bestValue;
    }
    --depth;
    return 0;
}

// Prepares a private copy of the counts, with the winning tile added and the jokers taken out, and
// starts the search on it. A way of winning that the options forbid, or a flower still in the
// hand, gives 0 before any search.
int CVariantTable::CheckHuEntry(
    const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts, HuResult& best, int way, int chair)
{
    if (((way & hu_way::kDiscard) && (opts & rule_option::kNoDiscardWin))
        || ((way & hu_way::kRobGang) && (opts & rule_option::kNoRobGangWin))) {
        return 0;
    }
    int copy[kCountSize];
    std::memcpy(copy, counts, sizeof copy);
    int jokers1 = 0;
    int jokers2 = 0;
    AddTileTakeJokers(copy, tile, j1, j2, opts, jokers1, jokers2);
    if (CountFlowerTiles(copy, j1, j2, opts) > 0) {
        return 0;
    }
    int shape1 = 0;
    int shape2 = 0;
    GetJokerShapes(j1, j2, opts, shape1, shape2);
    HuResult working = {};
    ClearHuResult(best);
    int bestValue = 0;
    int depth = 0;
    const int winningShape = tile >= 0 ? GetTileShape(tile, opts) : kInvalidShape;
    const int found = SearchMelds(copy, jokers1, jokers2, shape1, shape2, winningShape, opts, huOpts, best, bestValue,
        0, chair, tile, working, way, nFanTarget, depth);
    // A result of 8 can mean that the target was reached, not that the hand is worth 8, so the
    // real value is taken from bestValue. If the full search happens to return a best value of 8,
    // both are the same number.
    return found == 8 ? bestValue : found;
}

// Answers only yes (8) or no (0) and, unlike AnalyseHu, does not try seven pairs.
int CVariantTable::CheckHu(int chair, int tile, HuResult& result, int way)
{
    if (!ValidClaimChair(chair)) {
        return 0;
    }
    int counts[kCountSize];
    CountsForHu(chair, tile, way, counts);
    return CheckHuEntry(counts, tile, nJokerTile, nJokerTile2, nRuleOptions, HuOptions, result, way, chair) > 0 ? 8 : 0;
}

// Returns the value of the best win, or 0 for none. The order of the checks matters: a way with
// the discard bit returns 0 even if it also carries the ten-honours bit. These early zero returns
// leave result untouched, whereas a failed search still sets its nHand.
int CVariantTable::AnalyseHu(int chair, int tile, HuResult& result, int way)
{
    if (!ValidClaimChair(chair)) {
        return 0;
    }
    int hand = 0;
    if (way & hu_way::kRobGang) {
        hand = hu_way::kRobGang;
    }
    if (way & hu_way::kDiscard) {
        return 0; // the variant never wins on a discard
    }
    if (way & hu_way::kTenHonours) {
        // The ten-honours win needs a streak of ten; below it a complete hand
        // does not win on its own discard.
        if (honourStreak[chair] <= 9) {
            return 0;
        }
        HuResult r = {};
        r.nHand = hu_way::kTenHonours;
        const int value = JudgeFans(chair, tile, r, hu_way::kTenHonours);
        result = r;
        return value;
    }
    if (way & hu_way::kSelfDrawn) {
        hand |= hu_way::kSelfDrawn;
    }
    int counts[kCountSize];
    CountsForHu(chair, tile, way, counts);
    // The better of the searched decomposition and seven pairs.
    HuResult searched = {};
    HuResult pairs = {};
    int bestValue = 0;
    const HuResult* best = nullptr;
    const auto consider = [&](HuResult& found) {
        // The way flags go in before judging, and JudgeFans refills the fans that the search may
        // have cleared. The comparison is strict, so on equal values the searched hand, considered
        // first, is kept over seven pairs.
        found.nHand |= hand;
        const int value = JudgeFans(chair, tile, found, way);
        if (value > bestValue) {
            bestValue = value;
            best = &found;
        }
    };
    if (CheckHuEntry(counts, tile, nJokerTile, nJokerTile2, nRuleOptions, HuOptions, searched, way, chair) > 0) {
        consider(searched);
    }
    if (TrySevenPairsWin(counts, tile, nJokerTile, nJokerTile2, nRuleOptions, HuOptions, pairs, way)) {
        consider(pairs);
    }
    if (best) {
        result = *best;
    } else {
        result.nHand = hand;
    }
    return bestValue;
}

int CVariantTable::CanHuWith(int chair, int tile, HuResult& result, int way)
{
    return AnalyseHu(chair, tile, result, way) > 0 ? 8 : 0;
}

int CVariantTable::FindBestFan(int chair, HuResult& best)
{
    int bestValue = 0;
    int seen[kCountSize] = {};
    for (int tile = 0; tile < nTileCount; ++tile) {
        const int shape = GetTileShape(tile, nRuleOptions);
        if (!IsCountableShape(shape) || seen[shape]) {
            continue;
        }
        seen[shape] = 1;
        HuResult r = {};
        const int value = AnalyseHu(chair, tile, r, hu_way::kDiscard);
        if (value > bestValue) {
            bestValue = value;
            best = r;
        }
    }
    return bestValue;
}

// Judges by the state of the first tile alone. A peng whose tile has moved on to another state is
// left out, so it is not counted or listed as a peng any more.
bool CVariantTable::PengStillStands(const TableMeld& meld)
{
    const int state = GetTileState(meld.nTiles[0]);
    return state == tile_state::kPengHand || state == tile_state::kPengClaimed;
}

// Copies the chair's counts and adds the melds chosen by flags: 1 for pengs, 2 for the three gang
// lists, 4 for chis. The buffer must hold kCountSize entries, and it is left unwritten when the
// chair is not valid.
int CVariantTable::GetHandCounts(int chair, int* counts, int flags)
{
    if (!ValidClaimChair(chair)) {
        return 0;
    }
    std::memcpy(counts, ChairCounts(chair), sizeof(int) * kCountSize);
    const auto addTiles = [&](const TableMeld& meld, int n) {
        for (int i = 0; i < n; ++i) {
            const int shape = meld.nTiles[i] >= 0 ? GetTileShape(meld.nTiles[i], nRuleOptions) : kInvalidShape;
            if (IsCountableShape(shape)) {
                ++counts[shape];
            }
        }
    };
    if (flags & 1) {
        for (const TableMeld& meld : pengMelds[chair]) {
            if (PengStillStands(meld)) {
                addTiles(meld, 3);
            }
        }
    }
    if (flags & 2) {
        for (const auto* list : { &gangMelds[chair], &concealedGangMelds[chair], &addGangMelds[chair] }) {
            for (const TableMeld& meld : *list) {
                addTiles(meld, 4);
            }
        }
    }
    if (flags & 4) {
        for (const TableMeld& meld : chiMelds[chair]) {
            addTiles(meld, 3);
        }
    }
    return 1;
}

// Appends the chair's open melds to whatever result already holds, with the same flag bits as
// GetHandCounts. A gang is entered as a pung of three, so later checks on the list see one meld
// kind for both.
int CVariantTable::BuildMeldList(int chair, HuResult& result, int flags)
{
    if (!ValidClaimChair(chair)) {
        return 0;
    }
    const auto shapeOf = [&](int tile) { return tile >= 0 ? GetTileShape(tile, nRuleOptions) : 0; };
    if (flags & 2) {
        for (const auto* list : { &gangMelds[chair], &concealedGangMelds[chair], &addGangMelds[chair] }) {
            for (const TableMeld& meld : *list) {
                const int s = shapeOf(meld.nTiles[0]);
                AddMeldShapes(result, meld_kind::kPung, s, s, s, 0);
            }
        }
    }
    if (flags & 1) {
        for (const TableMeld& meld : pengMelds[chair]) {
            if (PengStillStands(meld)) {
                const int s = shapeOf(meld.nTiles[0]);
                AddMeldShapes(result, meld_kind::kPung, s, s, s, 0);
            }
        }
    }
    if (flags & 4) {
        for (const TableMeld& meld : chiMelds[chair]) {
            AddMeldShapes(
                result, meld_kind::kChow, shapeOf(meld.nTiles[0]), shapeOf(meld.nTiles[1]), shapeOf(meld.nTiles[2]), 0);
        }
    }
    // This sorts every chow in result, including those that were there before the call.
    for (int i = 0; i < result.nMeldCount && i < kMaxMelds; ++i) {
        if (result.melds[i].nKind == meld_kind::kChow) {
            SortInts(result.melds[i].nShape, 3);
        }
    }
    return result.nMeldCount;
}

// Returns 1 for equal melds. Chows are compared on sorted copies, so 3, 1, 2 matches 1, 2, 3;
// other kinds are compared by their first shape only.
int CVariantTable::CheckMeld(const MeldEntry& a, const MeldEntry& b)
{
    if (a.nKind != b.nKind) {
        return 0;
    }
    if (a.nKind == meld_kind::kChow) {
        int x[3] = { a.nShape[0], a.nShape[1], a.nShape[2] };
        int y[3] = { b.nShape[0], b.nShape[1], b.nShape[2] };
        SortInts(x, 3);
        SortInts(y, 3);
        return x[0] == y[0] && x[1] == y[1] && x[2] == y[2] ? 1 : 0;
    }
    return a.nShape[0] == b.nShape[0] ? 1 : 0;
}

int CVariantTable::SortInts(int* values, int n)
{
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (values[j] < values[i]) {
                const int t = values[i];
                values[i] = values[j];
                values[j] = t;
            }
        }
    }
    return n;
}

// A kong entry stands for two pairs but counts as a kong only when its fourth shape is a real one.
// One more is added when fewer than six pairs were found: one full kong and five pairs make 1, and
// five pairs alone also make 1.
int CVariantTable::CountLuxuryKongs(const HuResult& result)
{
    int kongs = 0;
    int pairs = 0;
    for (int i = 0; i < result.nMeldCount && i < kMaxMelds; ++i) {
        const MeldEntry& meld = result.melds[i];
        if (meld.nKind == meld_kind::kKong) {
            pairs += 2;
            if (meld.nShape[3] > 0) {
                ++kongs;
            }
        } else if (meld.nKind == meld_kind::kPair) {
            ++pairs;
        }
    }
    return kongs + (pairs < 6 ? 1 : 0);
}

// A concealed gang weighs double, so a chair with one gang of each sort gets 4.
int CVariantTable::CountGangs(int chair)
{
    if (!IsMeldChair(chair)) {
        return 0;
    }
    return static_cast<int>(
        gangMelds[chair].size() + 2 * concealedGangMelds[chair].size() + addGangMelds[chair].size());
}

int CVariantTable::SpareRuleHook()
{
    return 0;
}
int CVariantTable::SpareMeldHook()
{
    return 0;
}

// Fills r.nFans from scratch and returns the matching value, starting from a base of 1 and
// doubling it. Without a self-drawn win or a robbed gang the base stays 0, and so does the result,
// whatever doublings follow. It also sets flags in r.nHand through the helpers it calls.
int CVariantTable::JudgeFans(int chair, int tile, HuResult& r, int way)
{
    std::memset(r.nFans, 0, sizeof r.nFans);
    if (!IsMeldChair(chair)) {
        return 0;
    }
    long long value = 0;
    if (way == hu_way::kTenHonours || (way & hu_way::kTenHonours)) {
        r.nFans[variant_fan::kRobGang] = FanValueTable[variant_fan::kRobGang];
        value = 1;
        const int n = honourStreak[chair];
        // A streak of 10 gives -1 and a value of 2; a streak of 12 gives -3 and a value of 8.
        r.nFans[variant_fan::kTenHonours] = 9 - n;
        if (9 - n < 0) {
            value = Doubled(value, n - 9);
        }
        return ToInt(value);
    }
    const int tileShape = tile >= 0 ? GetTileShape(tile, nRuleOptions) : kInvalidShape;
    const int joker1Shape = nJokerTile >= 0 ? GetTileShape(nJokerTile, nRuleOptions) : kInvalidShape;
    // Shapes are compared without their sign here, so a negative joker place still matches the
    // joker's shape.
    const auto absolute = [](int s) { return s < 0 ? -s : s; };
    if (way & hu_way::kSelfDrawn) {
        r.nFans[variant_fan::kSelfDrawn] = FanValueTable[variant_fan::kSelfDrawn];
        value = 1;
    } else if (nState & table_state::kAddGangAnnounced) {
        // Robbing a gang: a pair (or a joker pung) of the robbed tile with
        // joker 1 gives nothing.
        for (int i = 0; i < r.nMeldCount && i < kMaxMelds; ++i) {
            const MeldEntry& meld = r.melds[i];
            const bool pairOrJokerPung = meld.nKind == meld_kind::kPair
                || (meld.nKind == meld_kind::kPung && absolute(meld.nShape[2]) == joker1Shape);
            if (pairOrJokerPung && absolute(meld.nShape[1]) == joker1Shape && meld.nShape[0] == tileShape) {
                return 0;
            }
        }
        r.nFans[variant_fan::kRobGang] = FanValueTable[variant_fan::kRobGang];
        value = 1;
    }
    for (int i = 0; i < r.nMeldCount && i < kMaxMelds; ++i) {
        const MeldEntry& meld = r.melds[i];
        if (meld.nKind == meld_kind::kPair && absolute(meld.nShape[1]) == joker1Shape && meld.nShape[0] == tileShape) {
            r.nFans[variant_fan::kJokerPair] = FanValueTable[variant_fan::kJokerPair];
            value = Doubled(value, 1);
        }
    }
    // The streak replaces the joker-pair fan instead of adding to it. The pair has already doubled
    // the value once, hence the division by 2: from a base of 1 with n = 2 it goes 2, 16, 8, which
    // is the three doublings recorded. The pair's own entry is cleared so that SumFans does not
    // count it twice.
    if (r.nFans[variant_fan::kJokerPair] != 0 && jokerStreak[chair] > 0) {
        const int n = jokerStreak[chair];
        r.nFans[variant_fan::kJokerStreak] = -(n + 1);
        value = Doubled(value, n + 1) / 2;
        r.nFans[variant_fan::kJokerPair] = 0;
    }
    if (JudgeGangDraw(chair, tile, r, way)) {
        const int g = gangDraw[chair];
        r.nFans[variant_fan::kGangDraw] = -g;
        value = Doubled(value, g);
    }
    // Both the table option and the hand flag are needed. Plain seven pairs double twice, for a
    // factor of 4, and each luxury kong adds one more, so a single kong gives a factor of 8.
    if ((HuOptions & hu_way::kSevenPairs) && (r.nHand & hu_way::kSevenPairs)) {
        const int n = CountLuxuryKongs(r);
        if (n > 0) {
            r.nFans[variant_fan::kLuxurySevenPairs] = -(n + 2);
            value = Doubled(value, n + 2);
        } else {
            r.nFans[variant_fan::kSevenPairs] = FanValueTable[variant_fan::kSevenPairs];
            value = Doubled(value, 2);
        }
    }
    // Returning at once keeps the heavenly and earthly fans from being counted together.
    if (JudgeHeavenly(chair, tile, r, way)) {
        r.nFans[variant_fan::kHeavenly] = FanValueTable[variant_fan::kHeavenly];
        return ToInt(Doubled(value, 3));
    }
    if (JudgeEarthly(chair, tile, r, way)) {
        r.nFans[variant_fan::kEarthly] = FanValueTable[variant_fan::kEarthly];
        return ToInt(Doubled(value, 3));
    }
    return ToInt(value);
}

int CVariantTable::JudgeGangDraw(int chair, int, HuResult& r, int)
{
    // The variant counts the chair's own replacement draws, not the table's.
    if (HasGangOrFlower(chair) && gangDraw[chair] > 0) {
        r.nHand |= hu_fan::kGangDraw;
        return hu_fan::kGangDraw;
    }
    return 0;
}

// The way is compared as a whole, not as a bit, so a self-drawn win combined with another flag
// gives 0. JudgeLastTile treats the discard in the same manner.
int CVariantTable::JudgeConcealed(int chair, int tile, HuResult& r, int way)
{
    return way == hu_way::kSelfDrawn ? CMJTable::JudgeConcealed(chair, tile, r, way) : 0;
}

int CVariantTable::JudgeLastTile(int chair, int tile, HuResult& r, int way)
{
    return way == hu_way::kDiscard ? CMJTable::JudgeLastTile(chair, tile, r, way) : 0;
}

// Nothing is recorded unless WinsAlone accepts the chair for a ten-honours win; only then are the
// supplier and the first winner stored for scoring.
int CVariantTable::RecordHu(int chair, int supplier, int tile)
{
    if (!WinsAlone(chair, tile, hu_way::kTenHonours)) {
        return 0;
    }
    nLoserChair = supplier;
    nWinner = CountWinners().first;
    return 1;
}

int CVariantTable::GetHuWayFlags(int)
{
    // Without a winner the word stays as it was.
    const Winners winners = CountWinners();
    if (winners.count == 0) {
        return nHandEnd;
    }
    // With several winners the word is built from the last one's hand.
    const int hand = huResults[winners.last].nHand;
    // The extra 0xA000000 contains the bit 0x2000000, which keeps ApplyLiability from moving the
    // losses onto nLoserChair. It is added, not ORed, so it would carry if HandEndWordOf had
    // already set one of its bits.
    nHandEnd = HandEndWordOf(hand, winners.count) + ((hand & hu_way::kTenHonours) ? 0xA000000 : 0);
    return nHandEnd;
}

// Bit 0x2 of nHandEnd marks a drawn hand, which counts here in the banker's favour.
int CVariantTable::IsBankerWin(const GameResultRecord&, int, int)
{
    if (nHandEnd & 0x2) {
        return 1;
    }
    return nWinnerCount != 0 && IsMeldChair(nBanker) && huValues[nBanker] > 0 ? 1 : 0;
}

// The banker stays after a drawn hand or when there is no valid winner; otherwise the winner takes
// over, which may be the same chair.
int CVariantTable::DecideNextBanker(const GameResultRecord&, int)
{
    if ((nHandEnd & 0x2) || !IsMeldChair(nWinner)) {
        return nBanker;
    }
    return nWinner;
}

// Depends on the largest number of flowers held by any one chair. With none the result is -base
// and with three -4 * base, while seven and eight have their own steps of -10 and -15 times base.
int CVariantTable::GetPenalty(int base)
{
    int most = 0;
    for (int i = 0; i < 4; ++i) {
        most = static_cast<int>(flowers[i].size()) > most ? static_cast<int>(flowers[i].size()) : most;
    }
    if (most == 8) {
        return -15 * base;
    }
    if (most == 7) {
        return -10 * base;
    }
    return -(most + 1) * base;
}

int CVariantTable::GetResultBonus()
{
    return 0;
}

// The total is derived from the copied fans by SumFans, so it agrees with the figure ComputeScores
// uses.
int CVariantTable::FillChairResult(int chair, ChairResultEntry& entry, const HuResult& result)
{
    entry.nChair = chair;
    entry.nHand = result.nHand;
    entry.nWait = result.nWait;
    std::memcpy(entry.nFans, result.nFans, sizeof entry.nFans);
    entry.nFanTotal = SumFans(result.nFans, kFanCounters);
    return 1;
}

int CVariantTable::AddExtraScores(GameResultRecord&, int, int, int*)
{
    return 0;
}

// Turns points into the final scores in place, and the order is fixed: base payments, win scores,
// liability, then doublings. Doubling comes last so that it covers liability payments as well.
int CVariantTable::ComputeScores(GameResultRecord& record, int a, int b, int* points)
{
    AddExtraScores(record, a, b, points);
    long long scores[4] = {};
    for (int i = 0; i < 4; ++i) {
        scores[i] = points[i];
    }
    // Each other chair pays the winner's fan total, so a total of 4 gives +12 for the winner and
    // -4 for the rest. A drawn hand skips this step.
    if (!(nHandEnd & 0x2) && nWinnerCount != 0 && IsMeldChair(nWinner)) {
        const long long d = SumFans(huResults[nWinner].nFans, kFanCounters);
        for (int i = 0; i < 4; ++i) {
            scores[i] += i == nWinner ? 3 * d : -d;
        }
    }
    for (int i = 0; i < 4; ++i) {
        points[i] = platform::SaturateInt32(scores[i]);
    }
    ComputeWinScores(record, a, b, points);
    ApplyLiability(record, a, b, points);
    for (int i = 0; i < 4; ++i) {
        scores[i] = points[i];
    }
    // Every score doubles alike, so the sum stays 0; the doublings stop
    // before any score passes the cap.
    long long doublings = nDrawnHandsInRow + (DiceBonusOf(nDice) ? 1 : 0);
    long long largest = 0;
    for (long long s : scores) {
        largest = (s < 0 ? -s : s) > largest ? (s < 0 ? -s : s) : largest;
    }
    // Two drawn hands in a row and a dice bonus make three doublings, so a score of 12 becomes 96.
    // The cap of 2^29 keeps every doubled score within an int.
    while (doublings-- > 0 && largest * 2 <= kScoreCap) {
        largest *= 2;
        for (long long& s : scores) {
            s *= 2;
        }
    }
    // Updated only after the doublings were counted, so a drawn hand raises the stakes from the
    // next hand on and any other result resets the count.
    nDrawnHandsInRow = (nHandEnd & 0x2) ? nDrawnHandsInRow + 1 : 0;
    long long sum = 0;
    for (long long s : scores) {
        sum += s;
    }
    // One chair's gain must be another's loss. If the sum is off, the hand is logged and paid out
    // as zero for everyone.
    if (sum != 0) {
        WriteLog("错误的记分错误，记分总和不为0!");
        for (long long& s : scores) {
            s = 0;
        }
    }
    for (int i = 0; i < 4; ++i) {
        points[i] = platform::SaturateInt32(scores[i]);
    }
    return 0;
}

// Charges chairs that fed the winner, or were fed by the winner, more than twice, and then
// rebuilds the winner's score from the losses. It needs a valid winner; without one the points
// stay as they are. The return value is -1 either way.
int CVariantTable::ApplyLiability(GameResultRecord& record, int, int, int* points)
{
    if (nWinnerCount == 0 || !IsMeldChair(nWinner)) {
        return -1;
    }
    const int w = nWinner;
    const long long c = SumFans(huResults[w].nFans, kFanCounters);
    long long scores[4];
    for (int i = 0; i < 4; ++i) {
        scores[i] = points[i];
    }
    for (int i = 0; i < 4; ++i) {
        if (i == w) {
            continue;
        }
        // The two charges are independent. A chair that meets both conditions pays 2c and 5c, 7c
        // in total, on top of its normal loss.
        if (feedCounts[w][i] > 2) {
            scores[i] -= 2 * c;
            scores[w] += 2 * c;
            record.nLiability[i] = 1;
        }
        if (feedCounts[i][w] > 2) {
            scores[i] -= 5 * c;
            scores[w] += 5 * c;
            record.nLiability[i] = 1;
        }
    }
    // Unless bit 0x2000000 is set, the loser chair takes over the others' losses: -4, -4 and -4
    // become -12 for that chair and 0 for the other two.
    if (!(nHandEnd & 0x2000000) && IsMeldChair(nLoserChair)) {
        for (int i = 0; i < 4; ++i) {
            if (i != nLoserChair && scores[i] < 0) {
                scores[nLoserChair] += scores[i];
                scores[i] = 0;
            }
        }
    }
    long long negative = 0;
    for (int i = 0; i < 4; ++i) {
        negative += scores[i] < 0 ? scores[i] : 0;
    }
    // The winner's score is replaced, not adjusted, by the sum of the losses. This makes the
    // amounts added to it above irrelevant and keeps the total at zero as long as no other chair
    // has a positive score.
    scores[w] = -negative;
    for (int i = 0; i < 4; ++i) {
        points[i] = static_cast<int>(scores[i]);
    }
    return -1;
}

} // namespace rules
