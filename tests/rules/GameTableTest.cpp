/*
 * Checks the rules of a game table without a server: helper functions for levels and shuffling,
 * then seats, turns, fees and settlement, and finally the tile table with its deck, hands and
 * bidding. The table tests share a fixture with a fake clock and a seeded random source, so
 * elapsed times are exact and draws repeatable. Users are seated directly in the table's
 * containers instead of by a join call. The tile tests build their own table and set a known deck
 * before dealing. Amounts at the limits of int are tried to show that sums stop at the bounds.
 */
#include "rules/GameTable.h"

#include "rules/TableFunctions.h"
#include "rules/TileTable.h"
#include "tests/rules/support/TableFixture.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace rules;

struct Table : ::testing::Test {
    // The clock and the random source are declared before the table, so they are destroyed after
    // it; the table is given their addresses.
    platform::FakeTickClock clock { 5000 };
    platform::RandomSource random { 7 };
    CGameTable table { 1, -1, 1, 4, 0, 0, 3 };

    Table()
    {
        table.SetClock(&clock);
        table.SetRandom(&random);
    }

    // The users map owns the user and the seat holds a plain pointer to it. Use a new id for each
    // call: assigning over an existing id would replace the old user while its earlier seat still
    // points there.
    TableUser* Seat(int chair, DWORD id, int score = 0, int deposit = 0)
    {
        auto user = std::make_unique<TableUser>();
        user->nUserId = id;
        user->nScore = score;
        user->nDeposit = deposit;
        TableUser* raw = user.get();
        table.users[id] = std::move(user);
        table.seats[chair] = raw;
        return raw;
    }
};

TEST(TableFunctions, LevelsAndUnits)
{
    EXPECT_EQ(GetLevel(0, 1), 0);
    EXPECT_EQ(GetLevel(-5, 1), 0);
    // The unit scales the score: 259920 at unit 3 reaches level 19, the level that INT_MAX gives
    // in the settlement test below.
    EXPECT_EQ(GetLevel(86640 * 3, 3), 19);
    EXPECT_EQ(GetLevel(5000, 1), 11);
    const int scores[4] = { 5000, 9000, 7000, 20000 };
    // The lowest score decides. Here it is 5000, at level 11, and gives the 55 that StartGame also
    // records for four players with 5000.
    EXPECT_EQ(GetLevelMultiplier(scores, 0, 4, 1), 55);
    const int deposits[4] = { 5000, 9000, 7000, 20000 };
    EXPECT_EQ(DepositUnitOfValues(deposits, -1, 4), 32);
    EXPECT_EQ(DepositUnitOfValues(deposits, 25, 4), 96) << "factor 25 multiplies by 3";
    const int poor[2] = { 40, 900 };
    EXPECT_EQ(DepositUnitOfValues(poor, -1, 2), 1) << "below 100 counts as 100";
}

TEST(TableFunctions, ShuffleIsAPermutationAndRepeatsWithTheSeed)
{
    platform::RandomSource a(99);
    platform::RandomSource b(99);
    int first[136];
    int second[136];
    ShuffleTiles(a, first, 136, 0);
    ShuffleTiles(b, second, 136, 0);
    EXPECT_TRUE(std::equal(first, first + 136, second));
    std::vector<int> sorted(first, first + 136);
    std::sort(sorted.begin(), sorted.end());
    // After sorting, each index must hold its own number, which rules out both duplicates and
    // gaps.
    for (int i = 0; i < 136; ++i) {
        EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i);
    }
    for (int i = 0; i < 200; ++i) {
        // Both bounds belong to the range, so equal bounds can give just that one value.
        const int v = RandomBetween(a, 3, 5);
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 5);
    }
    EXPECT_EQ(RandomBetween(a, 4, 4), 4);
}

TEST(TableFunctions, ArrayUtilities)
{
    const int a[] = { 3, -1, 5 };
    const int b[] = { 5, 3, -1 };
    EXPECT_EQ(SameSet(a, 3, b, 3), 1);
    // The array does contain -1, but -1 marks an empty place and is not found as a value.
    EXPECT_EQ(ContainsValue(a, 3, -1), 0);
    EXPECT_EQ(AllDistinct(b, 3), 1);
    const int twice[] = { 2, 2 };
    EXPECT_EQ(AllDistinct(twice, 2), 0);
    EXPECT_EQ(CountNonNegative(a, 3), 2);
    int buffer[3] = { 1, 2, 3 };
    // A count of 0 must write nothing, so the first entry keeps its 1.
    FillMinusOne(buffer, 0);
    EXPECT_EQ(buffer[0], 1);
    FillMinusOne(buffer, 3);
    EXPECT_EQ(buffer[2], -1);
}

TEST_F(Table, ChairOrderAndSides)
{
    // Play runs towards lower chair numbers and wraps, so 3 follows 0.
    EXPECT_EQ(table.NextChair(0), 3);
    EXPECT_EQ(table.PrevChair(3), 0);
    table.SetupSides();
    EXPECT_EQ(table.FindNextChairOfSide(2, 2), -1) << "never the starting chair";
    EXPECT_EQ(table.CountSides(), 4);
    EXPECT_EQ(table.ShareAmong(1, 1, 100), 0);
    // 100 split among three chairs is 33 each with 1 left over. Chair 3 comes next after payer 0
    // and gets 34; the payer's own share is 0, as the line above shows.
    EXPECT_EQ(table.ShareAmong(3, 0, 100), 34) << "the first chair after the payer takes the remainder";
    EXPECT_EQ(table.ShareAmong(2, 0, 100), 33);
}

TEST_F(Table, RemovingUsersClearsTheirSeats)
{
    TableUser* user = Seat(2, 77);
    EXPECT_EQ(table.IsPlayer(77), 1);
    EXPECT_EQ(table.RemovePlayer(99, true), -1);
    table.RemoveUser(77, 2);
    EXPECT_EQ(table.seats[2], nullptr) << "no seat keeps pointing at a deleted user";
    (void)user;
    Seat(1, 78);
    // Id 79 is put just into the chair's set of onlookers, not into the users map, so its removal
    // has to work without a user record.
    table.lookerOnSets[3].insert(79);
    EXPECT_EQ(table.RemovePlayer(78, true), 1);
    EXPECT_EQ(table.users.count(78), 0u);
    table.RemoveLookerOn(79, false);
    EXPECT_TRUE(table.lookerOnSets[3].empty());
}

TEST_F(Table, TurnTimeAndCountUp)
{
    table.SetCurrentChair(1);
    clock.Advance(1500);
    const DWORD stamp = table.dwTurnTick;
    // Repeating the chair must not restart its turn. The 1500 ms are therefore charged in full to
    // chair 1 when the turn passes to chair 2.
    table.SetCurrentChair(1);
    EXPECT_EQ(table.dwTurnTick, stamp) << "same chair: nothing changes";
    table.SetCurrentChair(2);
    EXPECT_EQ(table.chairTurnTime[1], 1500);
    int ones = 0;
    for (int i = 0; i < 5; ++i) {
        ones += table.CountUp(0);
    }
    EXPECT_EQ(ones, 3);
    // The limit is in seconds while the clock counts milliseconds: 4001 ms is past a limit of 4
    // and names chair 2, but is within a limit of 5.
    clock.Advance(4001);
    EXPECT_EQ(table.TurnOwnerIfTimedOut(0, 4), 2);
    EXPECT_EQ(table.TurnOwnerIfTimedOut(0, 5), 0);
}

TEST_F(Table, PartialResetKeepsSeatsAndCounters)
{
    Seat(0, 5);
    table.nBoutCount = 3;
    table.nBanker = 2;
    table.nState = 0x101;
    // A partial reset clears the state but leaves the seats, the bout count and the banker for the
    // next bout; the full reset below also empties users and seats.
    table.Reset(false);
    EXPECT_NE(table.seats[0], nullptr);
    EXPECT_EQ(table.nBoutCount, 3);
    EXPECT_EQ(table.nBanker, 2);
    EXPECT_EQ(table.nState, 0);
    table.Reset(true);
    EXPECT_TRUE(table.users.empty());
    EXPECT_EQ(table.seats[0], nullptr);
}

TEST_F(Table, TableFeeModeSix)
{
    table.nFeeMode = 6;
    table.nFeeUnit = 1;
    struct Case {
        int win;
        int fee;
    };
    // The rate grows with the win: 100 costs nothing, 30000 costs 600 or 2 percent, and 200000
    // costs 10000 or 5 percent.
    for (const Case& c : { Case { 100, 0 }, Case { 150, 1 }, Case { 30000, 600 }, Case { 200000, 10000 } }) {
        int deltas[8] = { c.win, -c.win };
        int fees[8] = {};
        EXPECT_EQ(table.ChargeTableFee(deltas, fees), c.fee) << c.win;
        EXPECT_EQ(deltas[0], c.win - c.fee);
        EXPECT_EQ(fees[0], c.fee);
    }
}

TEST_F(Table, SettlementCapsLossesAtTheDeposit)
{
    const int deposits[8] = { 1000, 100, 1000, 1000 };
    // Chair 1 loses 300 but holds 100, so the loss is cut to 100 and the winner's gain shrinks
    // with it to 100.
    int deltas[8] = { 300, -300, 0, 0 };
    table.nRuleOptions = 0x4000000; // each player's own deposit
    EXPECT_EQ(table.SettleScores(deposits, deltas), 0);
    EXPECT_EQ(deltas[1], -100);
    EXPECT_EQ(deltas[0], 100);
    // Nobody won: no share to take from, and no division by zero.
    int none[8] = { 0, -300, 0, 0 };
    table.SettleScores(deposits, none);
    EXPECT_EQ(none[1], -100);
    // The changes add up to 5 instead of 0, so the check returns 0 and wipes the result.
    int sum[8] = { 5, 0, 0, 0 };
    int fees[8] = {};
    EXPECT_EQ(table.CheckZeroSum(sum, fees, 0), 0);
    EXPECT_EQ(sum[0], 0);
}

TEST_F(Table, AResultAtTheBoundsSettlesIntoSeatsHeldAtTheBounds)
{
    struct Case {
        const char* what;
        int oldScore;
        int scoreDelta;
        int oldDeposit;
        int depositDelta;
        int score; // the seat's after the result
        int deposit;
        int level;
    };
    // Scores stop at the int limits, while deposits also stop at 0 from below. In the third row
    // INT_MAX + INT_MIN is -1, which stands as a score but becomes 0 as a deposit.
    const Case cases[4] = {
        { "one past the top", INT_MAX, 1, INT_MAX, 1, INT_MAX, INT_MAX, 19 },
        { "one below the bottom", INT_MIN, -1, INT_MIN, -1, INT_MIN, 0, 0 },
        { "both bounds", INT_MAX, INT_MIN, INT_MIN, INT_MAX, -1, 0, 0 },
        { "plain", 5000, 20, 7000, -300, 5020, 6700, 11 },
    };
    GameResultRecord record {};
    for (int c = 0; c < 4; ++c) {
        Seat(c, 40u + static_cast<DWORD>(c));
        record.nOldScores[c] = cases[c].oldScore;
        record.nScoreDeltas[c] = cases[c].scoreDelta;
        record.nOldDeposits[c] = cases[c].oldDeposit;
        record.nDepositDeltas[c] = cases[c].depositDelta;
    }
    table.bDepositsInPlay = 1;
    table.nDepositUnit = 1;
    int levels[8] = {};
    EXPECT_EQ(table.ApplyResult(record, 0), 1);
    // Works from the record's old scores and changes, not from the seats just updated, so the same
    // sums must hold at the bounds here too.
    table.ComputeLevels(record.nOldScores, record.nScoreDeltas, levels);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(cases[c].what);
        EXPECT_EQ(table.seats[c]->nScore, cases[c].score);
        EXPECT_EQ(table.seats[c]->nDeposit, cases[c].deposit);
        EXPECT_EQ(levels[c], cases[c].level);
    }

    // The fixed fee, its shortfall taken from the winner, and the sum of the chairs hold too.
    table.nFeeMode = 1;
    table.nFixedFee = 10;
    // Chair 1 is already at INT_MIN and cannot be charged its 10, so chair 0 pays 10 for itself
    // and 10 for the shortfall, ending at INT_MAX - 20. Its collected fee of INT_MAX - 5 would
    // overflow and stops at INT_MAX.
    int deltas[8] = { INT_MAX, INT_MIN, 50, -50 };
    int fees[8] = { INT_MAX - 5, 0, 0, 0 };
    table.ChargeTableFee(deltas, fees);
    EXPECT_EQ(deltas[0], INT_MAX - 20);
    EXPECT_EQ(deltas[1], INT_MIN);
    EXPECT_EQ(fees[0], INT_MAX);
    EXPECT_EQ(SumValues(deltas, 1), INT_MAX - 20);
    const int highs[3] = { INT_MAX, INT_MAX, 1 };
    EXPECT_EQ(SumValues(highs, 3), INT_MAX);
}

TEST_F(Table, StartRecordsTheParametersAndRollsTheDice)
{
    // The four equal scores leave no doubt about which one sets the score unit.
    for (int c = 0; c < 4; ++c) {
        Seat(c, 10u + static_cast<DWORD>(c), 5000, 0);
    }
    int chair = -1;
    StartParams p;
    EXPECT_EQ(table.StartGame(chair, p), 1);
    EXPECT_EQ(table.nScoreUnit, 55) << "lowest score 5000 at level 11";
    EXPECT_EQ(table.nState & 0x1, 1);
    EXPECT_GE(table.nDice[0], 1);
    EXPECT_LE(table.nDice[0], 6);
    EXPECT_EQ(std::string(table.szGameId).size(), 30u);
    EXPECT_EQ(table.GetCurrentChair(), table.nBanker);
}

TEST(TileTable, TestDeckOnlyWhenEnabledAndAPermutation)
{
    testing_support::TempDir dir;
    const std::string folder = dir.Path();
    rules::CTileTable table(1, -1, 1, 4, 0, 0, 3, 8, 1, 32, 0, 9, 10, 9, nullptr, 20, 0, 2, 400, 0, 100);
    table.SetTestFolder(folder);
    // Starts in reverse order, so a deck loaded in ascending order is easy to tell from one left
    // alone.
    int deck[8] = { 7, 6, 5, 4, 3, 2, 1, 0 };
    // "Made" 0: the deck is written out and stays.
    EXPECT_EQ(table.LoadTestDeck(deck), 0);
    EXPECT_EQ(deck[0], 7);
    // Replaces the whole file at each call, and the stream closes on return, so the next load
    // reads complete contents. The name is appended directly, which needs the folder to end in a
    // separator.
    const auto write = [&](const std::string& total) {
        std::ofstream ini(folder + "test.ini");
        ini << "[Card]\nMade=1\nTotal=" << total << "\n";
    };
    write("0|1|2|3|4|5|6|7|");
    EXPECT_EQ(table.LoadTestDeck(deck), 1);
    EXPECT_EQ(deck[0], 0);
    EXPECT_EQ(deck[7], 7);
    // Swaps the first two entries and leaves 2 to 7 in place, so the whole is still a permutation.
    write("1|0|");
    EXPECT_EQ(table.LoadTestDeck(deck), 1) << "a shorter list changes the leading entries";
    EXPECT_EQ(deck[0], 1);
    EXPECT_EQ(deck[1], 0);
    // Has 3 twice and lacks 4. The load must refuse it before touching the deck, which keeps the 1
    // in front from the previous list.
    write("3|3|2|1|0|5|6|7|");
    EXPECT_EQ(table.LoadTestDeck(deck), 0) << "not a permutation: the deck stands";
    EXPECT_EQ(deck[0], 1);
    write("0|1|2|3|4|5|6|99|");
    EXPECT_EQ(table.LoadTestDeck(deck), 0);
}

TEST(TileTable, HandsAndMoves)
{
    rules::CTileTable table(1, -1, 1, 4, 0, 0, 3, 8, 1, 32, 0, 9, 10, 9, nullptr, 20, 0, 2, 400, 0, 100);
    const int permutation[8] = { 0, 1, 2, 3, 4, 5, 6, 7 };
    table.SetDeck(permutation, 8);
    // Has to be set before dealing, because the deal starts at this chair.
    table.nFirstPlayer = 0;
    table.DealTiles();
    EXPECT_EQ(table.GetHandSize(), 2);
    EXPECT_EQ(table.CountHandTiles(0), 2);
    // Tiles are dealt one at a time in playing order: tile 0 goes to chair 0 and tile 1 to chair
    // 3.
    EXPECT_EQ(table.TileOwner(1), 3);
    EXPECT_EQ(table.SetTileState(99, 5), 0);
    EXPECT_EQ(table.GetTileState(99), tile_state::kNoSuchTile);
    // Entries of -1 are empty places, so a list with nothing else does not count as held.
    const int none[3] = { -1, -1, -1 };
    EXPECT_EQ(table.HoldsTiles(0, none, 3), 0);
    // Gives tile 0 to chair 1, so the hands of two become one and three.
    EXPECT_EQ(table.MoveTile(0, 1), 1);
    EXPECT_EQ(table.CountHandTiles(0), 1);
    EXPECT_EQ(table.CountHandTiles(1), 3);
    int counts[64] = {};
    counts[1] = 5; // more than the chair holds
    int out[64];
    EXPECT_EQ(table.PickTilesByShape(counts, out, 1), 1);
    // The request for five is met with one tile; the -1 after it marks where the picked tiles end.
    EXPECT_EQ(out[1], -1);
}

TEST(TileTable, BiddingRisesAndEnds)
{
    rules::CTileTable table(1, -1, 1, 4, 0x100000, 0, 3, 8, 1, 32, 0, 9, 10, 9, nullptr, 20, 0, 2, 400, 0, 100);
    int done = 0;
    // Entry 3 is the bidding chair and entry 5 the amount. This one bid of 400 ends the bidding
    // and makes chair 2 the banker.
    const int high[6] = { 0, 0, 0, 2, 0, 400 };
    EXPECT_EQ(table.PlaceBid(high, 6, done), 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(table.nBanker, 2);
    // Chair 9 does not exist at a table of four, so the bid is refused before it can be used as a
    // seat.
    const int badChair[6] = { 0, 0, 0, 9, 0, 100 };
    EXPECT_EQ(table.PlaceBid(badChair, 6, done), 0);
    // A length of 3 reaches neither the chair nor the amount, so the request is refused although
    // the array behind it is complete.
    EXPECT_EQ(table.PlaceBid(high, 3, done), 0) << "short request";
}

} // namespace
