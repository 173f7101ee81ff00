// The wall's records (places, layers and sides for two own chairs), its
// drawing off from the table image's header, and the deal on the engine's
// fake clock.
#include "tests/mahjong/table/TableRig.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using table_testing::TestTable;

// BuildWall gives each side 17 stacks of two tiles, so a side owns a block of 34 records and the
// four blocks fill 0 to 135. The own chair decides which block a side gets, so the same records
// turn around the table from seat to seat.
TEST(WallTest, RecordsRunClockwiseFromTheLeftWallsBottomEnd)
{
    TestTable table;
    CWall& wall = table.wall;
    for (int own = 0; own < 4; ++own) {
        table.ownChair = own;
        wall.BuildWall();
        for (int side = 0; side < 4; ++side) {
            EXPECT_EQ(wall.GetSideStacks(side), 17);
            const int first = wall.GetSideFirstRecord(side);
            // For own 3 and side 2 the block is (2 + 3) % 4 = 1, so it starts at record 34.
            EXPECT_EQ(first, 34 * ((side + own) % 4)) << "own " << own << " side " << side;
            for (int i = first; i < first + 34; ++i)
                EXPECT_EQ(wall.Record(i).nPosition, side) << "record " << i;
        }
    }
    table.ownChair = 0;
    wall.BuildWall();
    // Even records are the upper tile of a stack, odd ones the lower, 9 pixels below it. The left
    // side's stacks go up in steps of 13: 16 steps from record 1 reach record 33, and 217 - 16 *
    // 13 = 9.
    EXPECT_EQ(wall.Record(0).y, 208);
    EXPECT_EQ(wall.Record(1).y, 217);
    EXPECT_EQ(wall.Record(33).y, 9);
    EXPECT_EQ(wall.Record(0).z, 1400);
    EXPECT_EQ(wall.Record(2).z, 1398);
    EXPECT_EQ(wall.Record(1).z, 1200);
    // Top: left to right, upper over lower; right: downwards; bottom: right to left.
    EXPECT_EQ(wall.Record(34).x, 0);
    EXPECT_EQ(wall.Record(36).x, 17);
    EXPECT_EQ(wall.Record(35).y, 10);
    EXPECT_EQ(wall.Record(70).y, 13);
    EXPECT_EQ(wall.Record(71).y, 23);
    EXPECT_EQ(wall.Record(71).z, 1200 + 70);
    // The bottom side starts at its right end: 17 stacks of 17 pixels are 289 wide, so the first
    // stack's left edge is at 272.
    EXPECT_EQ(wall.Record(102).x, 289 - 17);
    EXPECT_EQ(wall.Record(102).z, 1600);
    EXPECT_EQ(wall.Record(103).z, 1400);
    // The unused records stay zero; all lie face down with no tile.
    for (int i = 0; i < CWall::kRecords; ++i) {
        EXPECT_EQ(wall.Record(i).nFace, 0);
        EXPECT_EQ(wall.Record(i).bPresent, 0);
    }
    EXPECT_EQ(wall.Record(136).z, 0);
}

TEST(WallTest, SideRectanglesAroundTheCentreAndTwentyLowerWhenCompact)
{
    const RECT expected[4]
        = { { 244, 245, 266, 486 }, { 189, 229, 478, 265 }, { 478, 164, 500, 405 }, { 266, 385, 555, 421 } };
    for (const bool compact : { false, true }) {
        TestTable table(compact);
        for (int side = 0; side < 4; ++side) {
            RECT r = expected[side];
            r.top += compact ? 20 : 0;
            r.bottom += compact ? 20 : 0;
            EXPECT_EQ(table.wall.GetWallSideRect(side), r) << side << (compact ? " compact" : "");
        }
    }
}

// Collects the tile places marked as not present. It stops at 136 because the records behind that
// hold no tile.
std::set<int> Absent(const CWall& wall)
{
    std::set<int> absent;
    for (int i = 0; i < 136; ++i)
        if (wall.Record(i).bPresent == 0)
            absent.insert(i);
    return absent;
}

std::set<int> Range(int from, int to)
{
    std::set<int> out;
    for (int i = from; i < to; ++i)
        out.insert(i);
    return out;
}

// The head runs forward from the break to nNextDraw, the first place not yet drawn. The tail goes
// backwards stack by stack, but takes the upper tile before the lower one within a stack: from
// break 20 the order is 18, 19, 16, 17, so three tail tiles are 18, 19 and 16.
TEST(WallTest, DrawingOffTakesTheTailBackwardsFromTheBreakAndTheHeadUpToItsPlace)
{
    struct Case {
        int indicatorPos, indicatorTile, tailCount;
        std::set<int> tail;
    };
    const Case cases[] = {
        { 100, -1, 3, { 16, 18, 19 } },
        // The indicator at 16 is stepped over: the counter jumps from 2 to 4.
        { 16, 50, 4, { 17, 18, 19 } },
        { 100, 61, 0, {} },
    };
    for (const Case& c : cases) {
        TestTable table;
        table.image.header.nWallBreak = 20;
        table.image.header.nJokerPos = c.indicatorPos;
        table.image.header.nIndicatorTile = c.indicatorTile;
        table.image.header.nTailDrawn = c.tailCount;
        table.image.header.nNextDraw = 74;
        table.Keep();
        table.wall.BuildWall();
        // BuildWall leaves the records absent, so the wall has to be marked present before it is
        // drawn off; otherwise Absent would report all 136 places.
        table.wall.SetWallPresent(1);
        ASSERT_TRUE(table.wall.DrawOffWall());
        std::set<int> expected = Range(20, 74);
        // The second case has a counter of four but loses only three tiles: 18 and 19 count as 1
        // and 2, the indicator's place 16 uses up 3, and 17 is the fourth.
        expected.insert(c.tail.begin(), c.tail.end());
        EXPECT_EQ(Absent(table.wall), expected) << "indicator " << c.indicatorPos << ", tail " << c.tailCount;
        for (int i = 0; i < 136; ++i) {
            // A tile of -1 means there is no indicator, whatever nJokerPos says; then place 100
            // must stay face down with tile 0.
            const bool shown = c.indicatorTile != -1 && i == c.indicatorPos;
            EXPECT_EQ(table.wall.Record(i).nFace, shown ? 1 : 0) << i;
            EXPECT_EQ(table.wall.Record(i).nTile, shown ? c.indicatorTile : 0) << i;
        }
    }
}

TEST(WallTest, AHeaderWithPlacesOutsideTheWallIsRefusedAndAnUnmetTailCounterEnds)
{
    struct Case {
        int breakPos, indicatorPos, indicatorTile, headPos;
    };
    // A place is valid from 0 to 135. The rows put the break, the head and the indicator outside
    // that range in turn; the last two have an indicator tile of 5, so that its place counts.
    const Case refused[]
        = { { 136, 0, -1, 10 }, { -1, 0, -1, 10 }, { 20, 0, -1, 136 }, { 20, 140, 5, 30 }, { 20, -3, 5, 30 } };
    for (const Case& c : refused) {
        TestTable table;
        table.image.header.nWallBreak = c.breakPos;
        table.image.header.nJokerPos = c.indicatorPos;
        table.image.header.nIndicatorTile = c.indicatorTile;
        table.image.header.nNextDraw = c.headPos;
        table.image.header.nTailDrawn = 2;
        table.Keep();
        table.wall.BuildWall();
        table.wall.SetWallPresent(1);
        EXPECT_FALSE(table.wall.DrawOffWall()) << c.breakPos << " " << c.indicatorPos << " " << c.headPos;
        // nTailDrawn is 2 here, so checking the header only while drawing could already have
        // removed tiles; a refusal must leave the wall whole.
        EXPECT_TRUE(Absent(table.wall).empty());
    }
    // Without an indicator its place is not looked at.
    TestTable none;
    none.image.header.nWallBreak = 20;
    none.image.header.nJokerPos = -1;
    none.image.header.nNextDraw = 20;
    none.Keep();
    none.wall.BuildWall();
    none.wall.SetWallPresent(1);
    EXPECT_TRUE(none.wall.DrawOffWall());
    EXPECT_TRUE(Absent(none.wall).empty());

    // Counter 1 with the indicator at the tail's first place: the counter goes
    // 0 -> 2 -> 3 ... and never meets 1; the tail stops with the wall.
    TestTable unmet;
    unmet.image.header.nWallBreak = 20;
    unmet.image.header.nJokerPos = 18;
    unmet.image.header.nIndicatorTile = 7;
    unmet.image.header.nTailDrawn = 1;
    unmet.image.header.nNextDraw = 20;
    unmet.Keep();
    unmet.wall.BuildWall();
    unmet.wall.SetWallPresent(1);
    EXPECT_TRUE(unmet.wall.DrawOffWall());
    EXPECT_EQ(unmet.wall.Record(18).bPresent, 1);
    EXPECT_EQ(unmet.wall.Record(18).nFace, 1);
    EXPECT_EQ(unmet.wall.Record(19).bPresent, 0);

    // A draw notice's index is checked.
    EXPECT_FALSE(unmet.wall.TakeFromWall(136));
    EXPECT_FALSE(unmet.wall.TakeFromWall(-1));
    EXPECT_TRUE(unmet.wall.TakeFromWall(18));
    EXPECT_EQ(unmet.wall.Record(18).bPresent, 0);
}

// DealTiles draws the wall off by itself and fills the hands at once; only the events are spread
// over time, one hand every 500 ms and then the done event. The positions run downwards from the
// dealer's: 2, 1, 0 and round to 3.
TEST(WallTest, TheDealShowsTheHandsHalfASecondApartInPlayOrderFromTheDealer)
{
    TestTable table;
    table.LoadSkin();
    // Own chair 0: the dealer at chair 3 sits at position 2.
    table.image.header.nBanker = 3;
    table.image.header.nWallBreak = 30;
    table.image.header.nJokerPos = 10;
    // 14 tiles for the dealer and 13 for each of the three others make 53, so places 30 to 82 are
    // drawn.
    table.image.header.nNextDraw = 30 + 53;
    table.Keep();
    table.wall.BuildWall();
    table.wall.SetWallPresent(1);
    table.hands.InitHands();

    std::vector<std::pair<DWORD, std::string>> events;
    DWORD start = 0;
    // start is captured by reference, so the value set just before the deal counts and the
    // recorded times are relative to it.
    table.rig.game.onEvent = [&](LONG type, EventData& data) {
        events.emplace_back(static_cast<DWORD>(table.rig.ticks.NowMs()) - start,
            std::to_string(type) + (type == CWall::kHandDealtEvent ? "/" + std::to_string(data.Number()) : ""));
        return 1;
    };
    table.Run(100);
    start = static_cast<DWORD>(table.rig.ticks.NowMs());
    table.wall.DealTiles(table.hands);
    // The wall is drawn off and shown at once.
    EXPECT_EQ(table.wall.Record(29).bPresent, 1);
    EXPECT_EQ(table.wall.Record(30).bPresent, 0);
    EXPECT_EQ(table.wall.Record(82).bPresent, 0);
    EXPECT_EQ(table.wall.Record(83).bPresent, 1);
    EXPECT_EQ(table.BoundCount(), 136 - 53);
    // 14 tiles for the dealer, 13 for the others.
    for (int p = 0; p < 4; ++p) {
        // The dealer's extra tile is the current one; the other 13 stand in slots 1 to 13. The
        // clock has not been run since the deal.
        EXPECT_EQ(table.hands.HasCurrentTile(p), p == 2) << p;
        for (int j = 1; j < 14; ++j)
            EXPECT_EQ(table.hands.Record(p, j).bPresent, 1);
    }
    table.Run(2500);
    const std::vector<std::pair<DWORD, std::string>> expected
        = { { 0, "210003/2" }, { 500, "210003/1" }, { 1000, "210003/0" }, { 1500, "210003/3" }, { 2000, "210004" } };
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].second, expected[i].second);
        // Within two frame intervals of the due time.
        EXPECT_GE(events[i].first, expected[i].first) << events[i].second;
        EXPECT_LE(events[i].first, expected[i].first + 60) << events[i].second;
    }
}

// Chair 5 matches none of the four positions, so there is no player to start from. The deal shows
// no hand, yet must still send its done event.
TEST(WallTest, ADealerWithoutAPlaceStillEndsTheDeal)
{
    TestTable table;
    table.LoadSkin();
    table.image.header.nBanker = 5;
    table.image.header.nWallBreak = 0;
    table.image.header.nNextDraw = 0;
    table.Keep();
    table.wall.BuildWall();
    table.wall.SetWallPresent(1);
    table.hands.InitHands();
    std::vector<LONG> types;
    table.rig.game.onEvent = [&](LONG type, EventData&) {
        types.push_back(type);
        return 1;
    };
    table.wall.DealTiles(table.hands);
    table.Run(2500);
    EXPECT_EQ(types, (std::vector<LONG> { CWall::kDealDoneEvent }));
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(table.hands.LastStandingIndex(p), -1);
}

} // namespace
