// Replacement draws from the tail of a dealt wall: which slot gives the tile,
// how far the tail counter moves, what happens to the joker indicator and to
// slots that have already left the wall; then a gang, its replacement draw
// and the win on it, through to the records.
#include "rules/MeldTests.h"
#include "tests/rules/support/TableFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace rules;
using rules_test::DeckBuilder;
using rules_test::TableFixture;

// Not the banker, which is chair 0 in these deals, so its draws here come from the tail alone.
constexpr int kChair = 2;

// SetUp deals a default hand, and the tests call it or Deal again whenever they need an untouched
// table. The ASSERTs inside Deal return from Deal only: gtest skips the test body after a failed
// automatic SetUp, but a call made from within a test carries on.
struct TailDraw : ::testing::Test, TableFixture {
    void SetUp() override { Deal("147m 147s 147p 1234z 6z"); }

    // A fresh table each time.
    void Deal(const char* bankerHand, const char* tailDraws = "")
    {
        // The new table knows nothing of the fixture's clock and random source, so both are set
        // again before Start uses the table.
        table = std::make_unique<rules_test::StackedVariantTable>();
        table->SetClock(&clock);
        table->SetRandom(&random);
        // Dice 3 and 4, banker 0: the break is at 48, the indicator at 34;
        // the deal takes 48-100, so 101-135 and 0-47 are in the wall.
        DeckBuilder builder(*table);
        // The wall has to be stacked before Start, since the deal takes its tiles from it. The two
        // position checks after Start guard the slot numbers written into the tests.
        builder.Hand(0, bankerHand).Indicator("7z").TailDraws(tailDraws).Build();
        SeatAll();
        ASSERT_EQ(Start(), 1);
        ASSERT_EQ(table->nWallBreak, 48);
        ASSERT_EQ(table->nJokerPos, 34);
    }

    // The position must already be wrapped into 0 to 135.
    WallSlot& Slot(int position) { return table->wall[static_cast<std::size_t>(position)]; }
};

// With n tiles drawn, the draw aims at break - 2 - 2 * (n / 2) + n % 2, wrapped round the wall.
// From break 48 this gives 46, 47, 44, 45 and so on: pairs going down, the lower slot of each pair
// first.
TEST_F(TailDraw, EachDrawTakesOneTailPositionAndMovesOnPastSlotsThatLeft)
{
    struct Case {
        const char* what;
        int breakPos;
        int jokerPos;
        int tailDrawn;
        std::vector<int> gone; // slots that have left the wall before the draw
        int drawnFrom;
        int tailDrawnAfter;
        bool indicatorLeaves;
    };
    // At counter 12 the aim is 48 - 2 - 12 = 34, the indicator, so slot 35 is drawn instead and
    // the counter goes to 14; at 13 it would aim at 35 again. At counter 15 the aim is 33, which
    // has gone; the walk upwards passes 34 and ends at 35, and since the aim itself was not the
    // indicator, the counter moves by one and the indicator stays.
    const Case cases[] = {
        { "the tail's first slot", 48, 34, 0, {}, 46, 1, false },
        { "the upper slot of the pair", 48, 34, 1, {}, 47, 2, false },
        { "the next pair down", 48, 34, 2, {}, 44, 3, false },
        { "the indicator is passed one up and leaves the wall", 48, 34, 12, {}, 35, 14, true },
        { "a slot gone: the counter moves once, the draw one position on", 48, 34, 0, { 46 }, 47, 1, false },
        { "past every slot gone, the dealt ones too", 48, 34, 0, { 46, 47 }, 101, 1, false },
        { "the walk steps over the indicator but never draws it", 48, 34, 15, { 33 }, 35, 16, false },
        { "the walk wraps from the last slot to the first", 1, 34, 0, { 135 }, 0, 1, false },
        { "the indicator on the last slot: one up is the first", 1, 135, 0, {}, 0, 2, true },
    };
    for (const Case& c : cases) {
        // Each case changes slot states and counters, so the next one needs a new deal.
        SetUp();
        SCOPED_TRACE(c.what);
        // Only the positions and the counter are overwritten. The slots taken by the deal remain
        // 48 to 100, whatever break the case sets.
        table->nWallBreak = c.breakPos;
        table->nJokerPos = c.jokerPos;
        table->nTailDrawn = c.tailDrawn;
        for (int position : c.gone) {
            ASSERT_EQ(Slot(position).nState, tile_state::kInWall) << "slot " << position;
            Slot(position).nState = tile_state::kThrown;
        }
        const int held = table->CountHandTiles(kChair);
        // Read before the draw, so the case checks the slot by position and needs no fixed tile
        // id.
        const int expectedTile = Slot(c.drawnFrom).nTile;

        EXPECT_EQ(table->DrawFromTail(kChair), expectedTile);
        EXPECT_EQ(table->nTailDrawn, c.tailDrawnAfter);
        EXPECT_EQ(Slot(c.drawnFrom).nState, tile_state::kInHand);
        EXPECT_EQ(Slot(c.drawnFrom).nOwner, kChair);
        EXPECT_EQ(table->CountHandTiles(kChair), held + 1);
        EXPECT_EQ(table->draws[kChair], 1);
        EXPECT_EQ(table->lastDrawnTile[kChair], expectedTile);
        const WallSlot& indicator = Slot(c.jokerPos);
        EXPECT_EQ(indicator.nState, c.indicatorLeaves ? tile_state::kThrown : tile_state::kInWall);
        // An indicator that leaves is charged to the drawing chair; one that stays belongs to
        // nobody, which is -1.
        EXPECT_EQ(indicator.nOwner, c.indicatorLeaves ? kChair : -1);
    }
}

TEST_F(TailDraw, NoTileWhenTheWallIsExhaustedOrEmpty)
{
    // The deal took 53 slots, so 136 - 53 = 83 tail draws use up the wall by count, though the
    // slots themselves still say they are in it.
    table->nTailDrawn = kVariantTileCount - table->nDealt;
    EXPECT_EQ(table->DrawFromTail(kChair), -1);
    EXPECT_EQ(table->nTailDrawn, kVariantTileCount - table->nDealt) << "an exhausted wall is not touched";
    EXPECT_EQ(table->draws[kChair], 0);

    SetUp();
    // The opposite case: the counters say tiles remain, but no slot is in the wall. The search
    // must end with -1 instead of circling, and by then the counter has already moved to 1.
    for (WallSlot& slot : table->wall) {
        if (slot.nState == tile_state::kInWall) {
            slot.nState = tile_state::kThrown;
        }
    }
    const int held = table->CountHandTiles(kChair);
    EXPECT_EQ(table->DrawFromTail(kChair), -1);
    EXPECT_EQ(table->nTailDrawn, 1);
    EXPECT_EQ(table->CountHandTiles(kChair), held);
    EXPECT_EQ(table->draws[kChair], 0);
    EXPECT_EQ(table->DrawFromTail(7), -1) << "no such chair";
}

TEST_F(TailDraw, AWinOnTheReplacementDrawCarriesTheGangDrawBit)
{
    // The banker lays a concealed gang of 东风 and wins on the tile from the tail.
    Deal("1111z 123m 456m 789m 5p", "5p 9s");
    // Claims name tile ids, while the deal was written in shapes, so the ids actually dealt are
    // looked up.
    const std::vector<int> winds = HeldTiles(0, "1z");
    ASSERT_EQ(winds.size(), 4u);
    ClaimRequest gang = Claim(0, 0, winds[3], { winds[0], winds[1], winds[2], 4 });
    ASSERT_EQ(table->CheckConcealedGang(gang), 1);
    ASSERT_EQ(table->ApplyConcealedGang(gang), 1);
    // Applying the gang does not draw the replacement; the caller does, and the counter of 1 below
    // shows a single tail draw. The stacked 5p pairs with the one in hand and completes it.
    const int drawn = table->DrawFromTail(0);
    ASSERT_EQ(GetTileShape(drawn, 0), 25);
    EXPECT_EQ(table->nTailDrawn, 1);

    GameStartRecord start = {};
    ASSERT_EQ(table->FillStartRecord(&start, sizeof start, 0, 0), 1);
    EXPECT_EQ(start.header.nTailDrawn, 1) << "the clients see the tail counter";

    ClaimRequest hu = Claim(0, 0, drawn, { hu_way::kSelfDrawn });
    ASSERT_EQ(table->CheckHuClaim(hu), 1);
    ASSERT_EQ(table->ResolveHu(hu), 1);
    table->GetHuWayFlags(0);
    // Masked, because the field also carries other bits, such as the self-drawn one checked below.
    EXPECT_EQ(table->huResults[0].nHand & hu_fan::kGangDraw, hu_fan::kGangDraw);
    GameResultRecord record = {};
    table->FillResultRecord(record, 0, 0);
    EXPECT_EQ(record.chairs[0].nHand & hu_fan::kGangDraw, hu_fan::kGangDraw);
    EXPECT_EQ(record.chairs[0].nHand & hu_way::kSelfDrawn, hu_way::kSelfDrawn);
    EXPECT_EQ(record.chairs[0].nFans[variant_fan::kGangDraw], -1);
    EXPECT_EQ(record.chairs[0].nFanTotal, 2);
    EXPECT_EQ(record.nPoints[0], 6);
}

} // namespace
