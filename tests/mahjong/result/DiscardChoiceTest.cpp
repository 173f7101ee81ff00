// Auto-play's throw: the weighted score of a hand without one candidate, and
// the choice over the table's tile places, on hands made by hand.
#include "mahjong/autoplay/DiscardChoice.h"

#include "mahjong/table/TileHelpers.h"
#include "rules/TileRules.h"
#include "rules/VariantTable.h"
#include "tests/mahjong/result/TileIds.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace mjplay {
namespace {

using result_testing::Tile;

// The table is a local static of the constructor, so however many of these are made, one
// CVariantTable is built, on the first, and it lives until the program ends.
struct Rules {
    Rules()
    {
        static const rules::CVariantTable table;
        (void)table;
    }
};

TileContext NoJokers()
{
    // Static as well, so the rule table exists before the first context is returned. Arguments are
    // evaluated before the call, so a NoJokers() written in an argument list has built the table
    // by the time the scoring code runs.
    static Rules installed;
    TileContext context;
    context.nRuleOptions = rules::kVariantRuleOptions;
    return context;
}

// The position in the list is the hand slot, and slots past the given ids stay -1, the mark for no
// candidate. A -1 among the ids leaves a gap on purpose. The ids must not outnumber the list's
// places.
CandidateList Candidates(std::initializer_list<std::int32_t> ids)
{
    CandidateList list;
    list.fill(-1);
    int i = 0;
    for (const std::int32_t id : ids)
        list[static_cast<std::size_t>(i++)] = id;
    return list;
}

// Four unseen copies of each shape is the untouched state; a case then lowers just the shapes it
// is about.
ShapeCounts AllUnseen()
{
    ShapeCounts remaining;
    remaining.fill(4);
    return remaining;
}

struct ScoreCase {
    const char* what;
    std::vector<std::int32_t> ids;
    // Index in ids of the tile to score the hand without; -1 takes none away.
    int k;
    std::vector<std::pair<int, int>> remaining; // shape, unseen copies (others 4)
    // Laid tiles per suit; an empty initialiser means nothing is exposed.
    SuitCounts exposed;
    std::int32_t score;
};

TEST(ScoreDiscard, ScoresTheHandWithoutTheCandidateByItsWeights)
{
    // With nothing exposed, a score ends in each suit's count of tiles left, squared. Shapes 8 and
    // 9 share a suit and 11 lies in another, so they give 2*2 + 1*1 = 5 on top of the open run's
    // 50. In the two-pair cases the eye gives 100, a further pair 105 and the suits 2*2 + 2*2 = 8,
    // so 213; with both shapes all seen the 105 falls away and 108 is left.
    const std::vector<ScoreCase> cases = {
        { "a live pair is the eye; each tile adds its suit's size", { Tile(1), Tile(1, 1), Tile(29) }, 2, {}, {},
            100 + 4 },
        { "two pairs, one of them dead: the eye and one more", { Tile(1), Tile(1, 1), Tile(25), Tile(25, 1), Tile(29) },
            4, { { 25, 0 } }, {}, 100 + 105 + 8 },
        { "two live pairs score as one dead and one live", { Tile(1), Tile(1, 1), Tile(25), Tile(25, 1), Tile(29) }, 4,
            {}, {}, 100 + 105 + 8 },
        { "pairs of shapes all seen count once, as the eye only",
            { Tile(1), Tile(1, 1), Tile(25), Tile(25, 1), Tile(29) }, 4, { { 1, 0 }, { 25, 0 } }, {}, 100 + 8 },
        { "a pung that can still grow", { Tile(31), Tile(31, 1), Tile(31, 2) }, -1, {}, {}, 200 + 5 + 9 },
        { "a pung of a shape all seen", { Tile(31), Tile(31, 1), Tile(31, 2) }, -1, { { 31, 0 } }, {}, 200 + 9 },
        { "a sequence", { Tile(1), Tile(2), Tile(3) }, -1, {}, {}, 100 + 9 },
        { "an open run whose third tile is unseen", { Tile(1), Tile(2) }, -1, {}, {}, 50 + 4 },
        { "an open run whose third tile is all seen", { Tile(1), Tile(2) }, -1, { { 3, 0 } }, {}, 4 },
        { "honours never run", { Tile(31), Tile(32), Tile(33) }, -1, {}, {}, 9 },
        { "runs stop at the suit's end", { Tile(8), Tile(9), Tile(11) }, -1, {}, {}, 50 + 4 + 1 },
        { "four of a shape are neither pair nor pung", { Tile(1), Tile(1, 1), Tile(1, 2), Tile(1, 3) }, -1, {}, {},
            16 },
        { "one exposed suit: only its tiles concentrate", { Tile(1), Tile(2), Tile(3), Tile(31) }, -1, {},
            { 3, 0, 0, 0, 0 }, 100 + 9 },
        { "two exposed suits: no concentration", { Tile(1), Tile(2), Tile(3), Tile(31) }, -1, {}, { 3, 3, 0, 0, 0 },
            100 },
        { "a flower of the first flower suit counts in suit 4", { Tile(1), Tile(1, 1), 136 }, -1, {}, {}, 100 + 4 + 1 },
        { "a flower of the second flower suit (shape 51) is left out", { Tile(1), Tile(1, 1), 144 }, -1, {}, {},
            100 + 4 },
        { "a back or no tile is left out", { Tile(1), Tile(1, 1), 200 }, -1, {}, {}, 100 + 4 },
        { "the candidate's own tile leaves the hand", { Tile(1), Tile(2), Tile(3) }, 0, {}, {}, 50 + 4 },
        { "a gap is no run", { Tile(1), Tile(2), Tile(3) }, 1, {}, {}, 4 },
    };
    const AIWeights weights = DefaultAIWeights();
    for (const ScoreCase& c : cases) {
        CandidateList ids;
        // The slots beyond the case's own ids must read as empty, or leftover values would be
        // scored as tiles.
        ids.fill(-1);
        std::copy(c.ids.begin(), c.ids.end(), ids.begin());
        // Built anew for each case, so one case's seen shapes don't carry over to the next.
        ShapeCounts remaining = AllUnseen();
        for (const auto& [shape, left] : c.remaining)
            remaining[static_cast<std::size_t>(shape)] = left;
        EXPECT_EQ(ScoreDiscard(weights, ids, remaining, c.exposed, c.k, NoJokers()), c.score) << c.what;
    }
}

// The weights used all differ, so two that were swapped in the scoring would change the sum. With
// nothing taken out it comes to 11 + 16 + 14 + 44 = 85.
TEST(ScoreDiscard, EveryWeightScalesItsOwnPart)
{
    AIWeights weights {};
    weights[W_SHAPE] = 2;
    weights[W_SHUN] = 7;
    weights[W_JIANG] = 11;
    weights[W_PNPN] = 13;
    weights[W_USE] = 3;
    // These five have no part in this hand's score; at 1000 each, any one of them slipping in
    // would push the result far past 85.
    weights[W_GANG] = weights[W_258JIANG] = weights[W_258] = weights[W_FENG] = weights[W_7DUI] = 1000;
    // A pair, a pung and a sequence: 1m 1m | 4p 4p 4p | 1s 2s 3s.
    const CandidateList ids
        = Candidates({ Tile(1), Tile(1, 1), Tile(14), Tile(14, 1), Tile(14, 2), Tile(21), Tile(22), Tile(23) });
    // The suits hold 2, 3 and 3 tiles: 4 + 9 + 9 = 22, times the W_SHAPE weight of 2 gives 44.
    const std::int32_t concentration = 2 * (2 * 2 + 3 * 3 + 3 * 3);
    EXPECT_EQ(ScoreDiscard(weights, ids, AllUnseen(), {}, -1, NoJokers()), 11 + (13 + 3) + 2 * 7 + concentration);
}

TEST(ReadAIWeights, ReadsTheAISectionWithItsDefaults)
{
    const AIWeights defaults = DefaultAIWeights();
    // The literal follows the order of the W_ indices, so it pins both the values and which place
    // each one has.
    EXPECT_EQ(defaults, (AIWeights { 1, 50, 100, 200, 5, 205, 20, 100, 100, 200 }));
    // A path that can't be opened has to give the full set of defaults, not zeros, since zero
    // weights would score all hands alike.
    EXPECT_EQ(ReadAIWeights("/nonexistent/folder/none.ini"), defaults);
}

// A later score replaces the best only when it is strictly higher: 5 at index 3 stands against 5
// at index 7, and 6 at index 31 beats both.
TEST(BestDiscardIndex, TheHighestWinsAndTiesKeepTheLowerIndex)
{
    std::array<std::int32_t, kDiscardCandidates> scores {};
    EXPECT_EQ(BestDiscardIndex(scores), 0) << "all zero";
    scores[3] = 5;
    scores[7] = 5;
    EXPECT_EQ(BestDiscardIndex(scores), 3);
    scores[31] = 6;
    EXPECT_EQ(BestDiscardIndex(scores), 31);
}

// The table's places for ChooseDiscard: the own hand at position 3.
struct Table {
    std::array<std::array<TileRecord, 32>, 4> hands {};
    std::array<std::array<TileRecord, 36>, 4> discards {};

    // Gathers the rows of the four positions into the form the choice reads. The tests take it
    // after all their tiles are placed.
    DiscardTable View() const
    {
        DiscardTable view;
        for (std::size_t p = 0; p < 4; ++p) {
            view.hands[p] = hands[p];
            view.discards[p] = discards[p];
        }
        return view;
    }
    // Clears the whole record first, so flags set earlier on that slot are lost; anything special
    // has to be set afterwards through the returned reference, as with bLocked.
    TileRecord& Standing(int position, int slot, std::int32_t tile)
    {
        TileRecord& r = hands[static_cast<std::size_t>(position)][static_cast<std::size_t>(slot)];
        r = TileRecord {};
        r.nTile = tile;
        r.bPresent = 1;
        r.bInHand = 1;
        return r;
    }
    // Starts from a standing tile and then takes it out of the hand. The order matters: Standing
    // resets the record, so the meld kind and face must be set after it.
    TileRecord& Laid(int position, int slot, std::int32_t tile, std::int32_t kind = 1)
    {
        TileRecord& r = Standing(position, slot, tile);
        r.bInHand = 0;
        r.nMeldKind = kind;
        r.nFace = 1;
        return r;
    }
    // A discard never gets bInHand; face 1 lies open and 0 lies face down.
    TileRecord& Discard(int position, int index, std::int32_t tile, std::int32_t face = 1)
    {
        TileRecord& r = discards[static_cast<std::size_t>(position)][static_cast<std::size_t>(index)];
        r = TileRecord {};
        r.nTile = tile;
        r.bPresent = 1;
        r.nFace = face;
        return r;
    }
};

TEST(DiscardCandidates, OnlyStandingUnlockedTilesThatAreNotJokers)
{
    TileContext context = NoJokers();
    context.nFirstJoker = Tile(5);
    // Checked first because slot 1 below holds this copy: if it were no joker, its absence from
    // the list would prove nothing about jokers.
    ASSERT_TRUE(IsJoker(Tile(5, 2), context)) << "every copy of the joker's shape is a joker";
    Table t;
    t.Standing(3, 0, Tile(1));
    t.Standing(3, 1, Tile(5, 2));
    t.Standing(3, 2, Tile(2)).bLocked = 1;
    t.Standing(3, 3, Tile(3)).bPresent = 0;
    t.Laid(3, 4, Tile(4));
    t.Standing(3, 13, Tile(6));
    t.Standing(3, 14, Tile(7)); // past the hand size
    // A hand size of 14 covers slots 0 to 13, so the tile in slot 13 is the last that can be a
    // candidate.
    const CandidateList ids = DiscardCandidates(t.hands[3], 14, context);
    // A candidate keeps its slot as its index, and skipped slots stay -1 instead of closing up.
    // That is what lets an index into the scores serve as an index into the hand.
    EXPECT_EQ(ids, Candidates({ Tile(1), -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, Tile(6) }));
}

TEST(RemainingShapes, CountsFaceUpDiscardsMeldsAndTheOwnStandingTiles)
{
    Table t;
    t.Discard(0, 0, Tile(1));
    t.Discard(1, 0, Tile(1, 1));
    t.Discard(1, 1, Tile(2), 0); // face down: not seen
    t.Discard(2, 0, Tile(3)).bPresent = 0;
    t.Laid(2, 17, Tile(4));
    t.Standing(2, 0, Tile(5)); // another chair's standing tile: not seen
    t.Standing(3, 0, Tile(6));
    t.Laid(3, 17, Tile(6, 1));
    t.Standing(3, 1, 144); // the second flower suit has no place in the counts
    t.Standing(0, 0, 200).bInHand = 0; // a back without shape
    const ShapeCounts remaining = RemainingShapes(t.View(), 3, NoJokers());
    // Each seen copy takes one off four: two open discards of shape 1 leave 2, one laid 4 leaves
    // 3, and a standing and a laid 6 of the own position leave 2.
    EXPECT_EQ(remaining[1], 2);
    EXPECT_EQ(remaining[2], 4);
    EXPECT_EQ(remaining[3], 4);
    EXPECT_EQ(remaining[4], 3);
    EXPECT_EQ(remaining[5], 4);
    EXPECT_EQ(remaining[6], 2);
    // Tiles without a place in the counts must be skipped, not booked under shape 0.
    EXPECT_EQ(remaining[0], 4);
}

TEST(ExposedSuits, CountsTheOwnLaidTilesBySuit)
{
    Table t;
    t.Laid(3, 17, Tile(4));
    t.Laid(3, 16, Tile(4, 1));
    t.Laid(3, 15, Tile(33));
    t.Laid(3, 14, 144); // suit 5: no place
    t.Standing(3, 0, Tile(12));
    // Two copies of shape 4 count in suit 0 and shape 33 in suit 3. The standing 12 adds nothing,
    // as it isn't laid.
    EXPECT_EQ(ExposedSuits(t.hands[3], NoJokers()), (SuitCounts { 2, 0, 0, 1, 0 }));
}

struct ChoiceCase {
    const char* what;
    std::vector<std::int32_t> hand; // own standing tiles from slot 0
    std::vector<int> locked;
    // Becomes the context's first joker; -1 for none.
    std::int32_t joker;
    std::vector<std::int32_t> seen; // face-up discards of position 0
    int index;
};

TEST(ChooseDiscard, ThrowsTheTileWhoseRemovalLeavesTheBestHand)
{
    // In the first case, throwing 31 leaves a sequence, a pair and suits of 3 and 2: 100 + 100 + 9
    // + 4 = 213, while throwing 1 leaves 50 + 100 + 4 + 4 + 1 = 159. In the tie, throwing 31 or 29
    // leaves 214 either way, so slot 5 wins over slot 6.
    const std::vector<ChoiceCase> cases = {
        { "the lone honour goes", { Tile(1), Tile(2), Tile(3), Tile(15), Tile(15, 1), Tile(31) }, {}, -1, {}, 5 },
        { "the tile that breaks no run goes", { Tile(31), Tile(1), Tile(2), Tile(3) }, {}, -1, {}, 0 },
        { "a tie keeps the lower index", { Tile(1), Tile(2), Tile(3), Tile(15), Tile(15, 1), Tile(31), Tile(29) }, {},
            -1, {}, 5 },
        { "only jokers unlocked: every score is 0 and index 0 goes", { Tile(5), Tile(1), Tile(2), Tile(5, 1) },
            { 1, 2 }, Tile(5), {}, 0 },
        { "a joker drawn is kept while another tile can go", { Tile(5), Tile(1), Tile(2), Tile(31) }, {}, Tile(5), {},
            3 },
    };
    for (const ChoiceCase& c : cases) {
        TileContext context = NoJokers();
        context.nFirstJoker = c.joker;
        Table t;
        for (std::size_t i = 0; i < c.hand.size(); ++i)
            t.Standing(3, static_cast<int>(i), c.hand[i]);
        // Locks come after all tiles stand, because placing a tile resets its record and would
        // drop the lock.
        for (const int slot : c.locked)
            t.hands[3][static_cast<std::size_t>(slot)].bLocked = 1;
        for (std::size_t i = 0; i < c.seen.size(); ++i)
            t.Discard(0, static_cast<int>(i), c.seen[i]);
        EXPECT_EQ(ChooseDiscard(DefaultAIWeights(), t.View(), 3, 14, context), c.index) << c.what;
    }
}

} // namespace
} // namespace mjplay
