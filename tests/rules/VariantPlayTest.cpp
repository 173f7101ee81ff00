/*
 * Plays hands of the variant on a real table, from a stacked deal through throws, draws and claims
 * to the settled result. A deck builder fixes which tiles each chair holds and draws, the fixture
 * seats the players and starts the game, and a clock moved by hand drives the time limits. A win
 * goes through check, resolve and settle in that order, since the result record is filled from
 * what the resolution left in the table. Turns run 0, 3, 2, 1, so chair 3 always follows chair 0,
 * and the lists of draws are written in that order.
 */
#include "rules/MeldTests.h"
#include "rules/TableFunctions.h"
#include "tests/rules/support/HandNotation.h"
#include "tests/rules/support/TableFixture.h"
#include "tests/support/GbkPrint.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace rules;
using rules_test::DeckBuilder;
using rules_test::TableFixture;

// Hands of the other chairs that claim nothing the tests throw.
constexpr const char* kBankerHand = "147m 147s 147p 1234z 6z";
// Chairs other than the banker get 13 tiles. These two avoid holding pairs of the tiles that are
// thrown, because an open claim would keep the claim wait from being over in ThrowAndPass.
constexpr const char* kChair2Hand = "258m 258s 369p 11z 6z 9m";
constexpr const char* kChair1Hand = "369m 369s 258p 22z 6z 9s";

// Runs whole hands. The indicator is 7z in every deal, which makes 5z the joker.
struct VariantPlay : ::testing::Test, TableFixture {
    // The deck has to be built before the start, which is when the table takes it over. The draws
    // begin with chair 3's first tile, as the banker already holds 14.
    void Deal(const char* chair3Hand, const char* headDraws, const char* bankerHand = kBankerHand)
    {
        DeckBuilder builder(*table);
        builder.Hand(0, bankerHand).Hand(3, chair3Hand).Hand(2, kChair2Hand).Hand(1, kChair1Hand);
        builder.Indicator("7z").HeadDraws(headDraws).Build();
        SeatAll();
        ASSERT_EQ(Start(), 1);
    }

    // One turn: the current chair throws the tile it names, the next draws.
    int ThrowAndPass(const char* one)
    {
        const int chair = table->GetCurrentChair();
        EXPECT_TRUE(Throw(chair, HeldTile(chair, one))) << "chair " << chair << " throws " << one;
        // With no claim open the wait is over at once, without moving the clock. A failure here
        // means that some chair could claim the tile, so the hands of the test need changing.
        EXPECT_EQ(table->IsClaimWaitOver(chair), 1);
        return PassAndDraw();
    }

    // Claims a win on the chair's own tile, which is why the chair is also named as the other
    // chair. Returns 0 both when the check refuses the claim and when the resolution finds no
    // winner.
    int SelfDrawnHu(int chair, int tile)
    {
        ClaimRequest hu = Claim(chair, chair, tile, { hu_way::kSelfDrawn });
        if (!table->CheckHuClaim(hu)) {
            return 0;
        }
        const int winners = table->ResolveHu(hu);
        table->GetHuWayFlags(0);
        return winners;
    }

    // Starts from a zeroed record, so a field the table leaves alone reads as 0.
    GameResultRecord Settle()
    {
        GameResultRecord record = {};
        table->FillResultRecord(record, 0, 0);
        return record;
    }
};

std::vector<int> Points(const GameResultRecord& r)
{
    return { r.nPoints[0], r.nPoints[1], r.nPoints[2], r.nPoints[3] };
}

// With the break at 48, the deal takes 14 + 3 * 13 = 53 tiles and the next draw is at 48 + 53 =
// 101. The indicator at 34 lies outside that run.
TEST_F(VariantPlay, DealFollowsTheDiceAndTheJokerIndicator)
{
    Deal("123m 456m 789m 123s 5p", "3z");
    EXPECT_EQ(table->nWallBreak, 48);
    EXPECT_EQ(table->nJokerPos, 34);
    EXPECT_EQ(GetTileShape(table->nJokerTile, 0), 35) << "白板 shows, 红中 is the joker";
    EXPECT_EQ(table->CountHandTiles(0), 14);
    for (int c = 1; c < 4; ++c) {
        EXPECT_EQ(table->CountHandTiles(c), 13);
    }
    EXPECT_EQ(table->nDealt, 53);
    EXPECT_EQ(table->nNextDraw, 101);
    EXPECT_EQ(table->GetCurrentChair(), 0);
    EXPECT_EQ(table->nState & 0x101, 0x101);
    EXPECT_TRUE(table->IsDeckValid());
}

TEST_F(VariantPlay, SelfDrawnPlainWin)
{
    // Five draws let every chair play once before chair 3 wins on its second draw, so that the
    // first-draw win of the next test does not apply and one fan is left.
    Deal("123m 456m 789m 123s 5p", "3z 4z 7z 3z 5p");
    EXPECT_EQ(GetTileShape(ThrowAndPass("4z"), 0), 33);
    EXPECT_EQ(GetTileShape(ThrowAndPass("3z"), 0), 34);
    EXPECT_EQ(GetTileShape(ThrowAndPass("4z"), 0), 37);
    EXPECT_EQ(GetTileShape(ThrowAndPass("7z"), 0), 33);
    const int drawn = ThrowAndPass("3z");
    ASSERT_EQ(GetTileShape(drawn, 0), 25);
    ASSERT_EQ(table->GetCurrentChair(), 3);
    ASSERT_EQ(SelfDrawnHu(3, drawn), 1);
    EXPECT_EQ(table->nWinner, 3);
    EXPECT_EQ(table->nHandEnd, 0x2000000);
    const GameResultRecord record = Settle();
    // A value of 1 is paid by each of the three losers, giving the winner 3.
    EXPECT_EQ(Points(record), (std::vector<int> { -1, -1, -1, 3 }));
    EXPECT_EQ(record.nScoreDeltas[3], 3);
    EXPECT_EQ(record.chairs[3].nFans[variant_fan::kSelfDrawn], 1);
    EXPECT_EQ(record.chairs[3].nFanTotal, 1);
    EXPECT_EQ(record.nWinner, 3);
    EXPECT_EQ(record.nWinFlags[3], 1);
    EXPECT_EQ(record.nNextBanker, 3);
    EXPECT_EQ(record.nHandEnd, 0x2000000);
    EXPECT_EQ(table->scoreHistory[3][1], 3) << "bout 1 in the score history";
    // The settled record goes into EndGame, and only then is the banker compared with the record's
    // next banker.
    EXPECT_EQ(table->EndGame(record, 0), 1);
    EXPECT_EQ(table->nBanker, 3);
}

// The same hand as the plain win, but completed by chair 3's first tile: three doublings turn 1
// into 8, and three losers pay 8 each.
TEST_F(VariantPlay, EarthlyWinOnTheFirstDraw)
{
    Deal("123m 456m 789m 123s 5p", "5p");
    const int drawn = ThrowAndPass("4z");
    ASSERT_EQ(SelfDrawnHu(3, drawn), 1);
    const GameResultRecord record = Settle();
    EXPECT_EQ(record.chairs[3].nFans[variant_fan::kEarthly], -3);
    EXPECT_EQ(record.chairs[3].nFanTotal, 8);
    EXPECT_EQ(Points(record), (std::vector<int> { -8, -8, -8, 24 }));
    std::string names = "抢杠|自摸|爆头||杠开|抢杠|七对|豪华七对|天胡|地胡|十老头";
    // The eleven names, one of them empty, have ten separators between them; 21 more make 31,
    // which is 32 fields.
    names += std::string(21, '|');
    EXPECT_EQ(testing_support::Gbk(record.szHuNames), testing_support::Gbk(names)) << "31 separators";
}

// The banker's 14 tiles are complete when dealt. No tile has been drawn, so the claim names a 5p
// that is already in the hand.
TEST_F(VariantPlay, HeavenlyWinAtTheDealAndTheStartRecordSaysSo)
{
    Deal("147m 147s 147p 1234z", "3z", "123m 456m 789m 123s 55p");
    GameStartRecord start = {};
    ASSERT_EQ(table->FillStartRecord(&start, sizeof start, 0, 0), 1);
    EXPECT_EQ(start.header.nBankerWinsAtDeal, 8);
    ASSERT_EQ(SelfDrawnHu(0, HeldTile(0, "5p")), 1);
    const GameResultRecord record = Settle();
    EXPECT_EQ(record.chairs[0].nFans[variant_fan::kHeavenly], -3);
    EXPECT_EQ(Points(record), (std::vector<int> { 24, -8, -8, -8 }));
    EXPECT_EQ(record.bBankerWin, 1);
}

// The dealt win of 8 is multiplied by 4 for two drawn hands and by 2 for the dice, so each loser
// pays 64 and the winner gets 192.
TEST_F(VariantPlay, DrawnHandsAndDiceDoubleTheNextWin)
{
    // The dice must be set before the deal, because the deck builder works out the wall break from
    // them and places the tiles accordingly.
    table->die1 = 5;
    table->die2 = 6;
    Deal("147m 147s 147p 1234z", "3z", "123m 456m 789m 123s 55p");
    table->nDrawnHandsInRow = 2;
    ASSERT_EQ(SelfDrawnHu(0, HeldTile(0, "5p")), 1);
    const GameResultRecord record = Settle();
    EXPECT_EQ(Points(record), (std::vector<int> { 192, -64, -64, -64 })) << "8 fans doubled three times";
    EXPECT_EQ(record.nDrawnDoubling, 4);
    EXPECT_EQ(record.nDiceBonus, 2);
    EXPECT_EQ(record.nDie1, 5);
    EXPECT_EQ(record.nDie2, 6);
    EXPECT_EQ(table->nDrawnHandsInRow, 0);
}

// The banker flag of the record is 1 although nobody won. The counter raised here is the one that
// doubles a later win.
TEST_F(VariantPlay, DrawnHandScoresNothingAndKeepsTheBanker)
{
    Deal("123m 456m 789m 123s 5p", "3z");
    table->SetDrawn(0);
    const GameResultRecord record = Settle();
    EXPECT_EQ(Points(record), (std::vector<int> { 0, 0, 0, 0 }));
    EXPECT_EQ(record.nNextBanker, 0);
    EXPECT_EQ(record.bBankerWin, 1);
    EXPECT_EQ(table->nDrawnHandsInRow, 1);
}

TEST_F(VariantPlay, ThrowTimesOutAndTheAutoThrowPicksTheFirstTile)
{
    Deal("123m 456m 789m 123s 5p", "3z");
    // The limit itself still counts as in time: 22000 ms is not a timeout, 22001 ms is.
    clock.Advance(22000);
    EXPECT_EQ(table->IsThrowTimedOut(0), 0);
    clock.Advance(1);
    EXPECT_EQ(table->IsThrowTimedOut(0), 1);
    ThrowRequest request = {};
    request.header.nChair = 0;
    ASSERT_EQ(table->FillAutoThrow(request), 1);
    EXPECT_EQ(request.nAuto, 1);
    EXPECT_EQ(request.nTileCount, 1);
    EXPECT_EQ(request.nTiles[0], table->FirstHandTile(0));
    EXPECT_EQ(request.nTiles[1], -1);
}

TEST_F(VariantPlay, AJokerStreakBindsTheOthers)
{
    // Chair 0 throws a joker: chair 3 may then throw only the tile it draws,
    // and no chair without a streak may claim.
    Deal("123m 456m 789m 123s 5p", "3z", "147m 147s 147p 123z 5z 6z");
    ASSERT_TRUE(Throw(0, HeldTile(0, "5z")));
    EXPECT_EQ(table->jokerStreak[0], 1);
    for (int c = 1; c < 4; ++c) {
        EXPECT_EQ(table->claimFlags[c], 0);
    }
    const int drawn = PassAndDraw();
    ASSERT_EQ(GetTileShape(drawn, 0), 33);
    // Unused slots of a throw are -1, since 0 is a valid tile id.
    int tiles[64];
    int out[64];
    FillMinusOne(tiles, 64);
    tiles[0] = HeldTile(3, "1m");
    EXPECT_EQ(table->CheckThrow(3, tiles, 0, 0, out), 0);
    tiles[0] = drawn;
    EXPECT_EQ(table->CheckThrow(3, tiles, 0, 0, out), 1);
    ThrowRequest request = {};
    request.header.nChair = 3;
    // The automatic throw has to obey the same limit, so it picks the drawn tile and not the first
    // one in the hand.
    table->FillAutoThrow(request);
    EXPECT_EQ(request.nTiles[0], drawn);
}

// Stages one discard that several chairs may want, with the hands of chairs 1 and 2 chosen by each
// test.
struct ClaimPlay : ::testing::Test, TableFixture {
    // Chair 0 throws 5m: chair 3 may chi (46m), chair 1 may peng (55m),
    // chair 2 may peng too (55m).
    void Deal(const char* chair2, const char* chair1 = "55m 258s 369p 22z 6z 9m 1m")
    {
        DeckBuilder builder(*table);
        builder.Hand(0, "5m 147s 147p 1234z 6z 89s").Hand(3, "46m 789m 123s 111z 99p").Hand(2, chair2).Hand(1, chair1);
        builder.Indicator("7z").HeadDraws("3z").Build();
        SeatAll();
        ASSERT_EQ(Start(), 1);
        ASSERT_TRUE(Throw(0, tile5m()));
    }
    // The banker's first dealt tile lies at the wall break, 48, and 5m is written first in its
    // hand. Reading the wall still finds the tile after it has been thrown. Other dice or another
    // order of that hand would break this.
    int tile5m() const { return table->wall[static_cast<std::size_t>(48)].nTile; }
};

// A priority is 100 for chi, 200 for peng, 300 for gang or 400 for hu, less the number of turns
// from the thrower to the chair. Chair 3 is one turn away and chair 1 three, so their pengs are
// 199 and 197. With several bits the highest kind counts.
TEST_F(ClaimPlay, PrioritiesFollowKindAndSeat)
{
    Deal("258m 258s 369p 4z 6z 8p 3s");
    EXPECT_EQ(table->ClaimPriority(3, 0, claim_kind::kPeng), 199);
    EXPECT_EQ(table->ClaimPriority(2, 0, claim_kind::kPeng), 198);
    EXPECT_EQ(table->ClaimPriority(1, 0, claim_kind::kPeng), 197);
    EXPECT_EQ(table->ClaimPriority(1, 0, claim_kind::kHu), 397);
    EXPECT_EQ(table->ClaimPriority(3, 0, claim_kind::kChi), 99);
    EXPECT_EQ(table->ClaimPriority(3, 0, claim_kind::kGang | claim_kind::kPeng), 299);
    EXPECT_EQ(table->ClaimPriority(0, 0, claim_kind::kHu), 400);
    // With this option a hu loses nothing for the distance, so 397 becomes 400.
    table->nRuleOptions |= 0x40000;
    EXPECT_EQ(table->ClaimPriority(1, 0, claim_kind::kHu), 400);
}

TEST_F(ClaimPlay, ClaimBitsOfADiscard)
{
    Deal("258m 258s 369p 4z 6z 8p 3s");
    EXPECT_EQ(table->claimFlags[3] & 0x1F, claim_kind::kChi) << "the next chair may chi";
    EXPECT_EQ(table->claimFlags[1] & 0x1F, claim_kind::kPeng);
    EXPECT_EQ(table->claimFlags[2], 0);
    EXPECT_EQ(table->answered[2], 1) << "nothing to claim counts as answered";
    EXPECT_EQ(table->claimFlags[0], 0) << "no ten-honours win for the thrower";
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(table->claimFlags[c] & claim_kind::kHu, 0) << "the variant never wins on a discard";
    }
}

// The chi comes first but must wait, because chair 1 has not answered yet and its peng would rank
// higher.
TEST_F(ClaimPlay, AChiIsHeldThenBeatenByAPeng)
{
    Deal("258m 258s 369p 4z 6z 8p 3s");
    const int tile = tile5m();
    ClaimRequest chi = Claim(3, 0, tile, { HeldTile(3, "4m"), HeldTile(3, "6m") });
    EXPECT_EQ(table->HoldChi(chi), 1) << "chi 99 waits for the peng 197";
    EXPECT_EQ(table->heldPriority[3], 1);
    ClaimRequest peng = Claim(1, 0, tile, { HeldTile(1, "5m"), -1 });
    // HeldTile returns the same copy each time, while a peng needs two different tiles. Both words
    // are therefore taken from the front of the hand, and the asserts make sure that they are 5m.
    int held[64];
    table->GetHandTiles(1, held, 64);
    peng.nWords[0] = held[0];
    peng.nWords[1] = held[1];
    ASSERT_EQ(GetTileShape(held[0], 0), 5);
    ASSERT_EQ(GetTileShape(held[1], 0), 5);
    EXPECT_EQ(table->CheckPeng(peng), 1);
    EXPECT_EQ(table->HoldPeng(peng), 0);
    ASSERT_EQ(table->ApplyPeng(peng), 1);
    EXPECT_EQ(table->GetCurrentChair(), 1);
    EXPECT_EQ(table->pengMelds[1].size(), 1u);
    // The first index is the chair that claimed, the second the chair that fed it.
    EXPECT_EQ(table->feedCounts[1][0], 1);
    EXPECT_EQ(table->GetTileState(tile), tile_state::kPengClaimed);
    // The claimed tile moves from the thrower's discards into the peng.
    EXPECT_TRUE(table->discards[0].empty());
}

// A held claim is asked about again with the same request. At 8999 ms it still waits, at 9000 ms
// it may go ahead and its hold is cleared.
TEST_F(ClaimPlay, AHeldClaimIsReleasedWhenTheWindowCloses)
{
    Deal("258m 258s 369p 4z 6z 8p 3s");
    ClaimRequest chi = Claim(3, 0, tile5m(), { HeldTile(3, "4m"), HeldTile(3, "6m") });
    clock.Advance(8999);
    EXPECT_EQ(table->HoldChi(chi), 1);
    clock.Advance(1);
    EXPECT_EQ(table->HoldChi(chi), 0) << "10 s window less 1000 ms";
    EXPECT_EQ(table->heldPriority[3], 0);
}

TEST_F(ClaimPlay, TheClaimWindowTimesOut)
{
    // Chair 2 (not the thrower's previous chair) may peng: the window stays
    // open until 10 s less 500 ms, or until chair 2 answers.
    Deal("55m 258s 369p 4z 6z 8p 3s 7p", "369m 258s 369p 22z 6z 9m");
    EXPECT_NE(table->claimFlags[2] & claim_kind::kPeng, 0);
    EXPECT_EQ(table->IsClaimWaitOver(0), 0);
    clock.Advance(9499);
    EXPECT_EQ(table->IsClaimWaitOver(0), 0);
    clock.Advance(1);
    EXPECT_EQ(table->IsClaimWaitOver(0), 1);
    EXPECT_EQ(table->MarkChairDone(2), 0);
    EXPECT_EQ(table->MarkChairDone(2), 0) << "answers once";
}

// Chairs 2 and 3 are the two with something to claim, and chair 1 counts as answered from the
// start. Once both are done the window closes without the clock moving.
TEST_F(ClaimPlay, AChairThatPassesClosesTheWindow)
{
    Deal("55m 258s 369p 4z 6z 8p 3s 7p", "369m 258s 369p 22z 6z 9m");
    table->MarkChairDone(2);
    table->MarkChairDone(3);
    EXPECT_EQ(table->IsClaimWaitOver(0), 1);
}

// Each case spoils one start condition on a new table, so a refusal can only come from that
// condition and nothing carries over.
TEST(VariantStart, RefusesWithEachCode)
{
    struct Case {
        const char* what;
        int code;
    };
    const Case cases[] = { { "empty chair", START_EMPTY_CHAIR }, { "deposit", START_DEPOSIT_LOW },
        { "low score", START_SCORE_LOW }, { "high score", START_SCORE_HIGH }, { "player bouts", START_PLAYER_BOUTS },
        { "table bouts", START_TABLE_BOUTS } };
    for (const Case& c : cases) {
        TableFixture f;
        const std::string what = c.what;
        if (what != "empty chair") {
            f.SeatAll(1000, 500);
        } else {
            // Only chair 0 is seated, so the first empty chair reported is 1.
            f.Seat(0, 1, 1000, 500);
        }
        StartParams p;
        p.nMinScore = 0;
        p.nMaxScore = 5000;
        if (what == "deposit") {
            for (int& flags : f.table->chairUserFlags) {
                flags = 0x4;
            }
            // Seated with a deposit of 500, the players fall short of this 1000.
            p.nMinDeposit = 1000;
        }
        if (what == "low score") {
            f.table->seats[2]->nScore = -1;
        }
        if (what == "high score") {
            f.table->seats[3]->nScore = 6000;
        }
        if (what == "player bouts") {
            p.nPlayerBoutLimit = 0;
        }
        if (what == "table bouts") {
            p.nTableBoutLimit = 0;
        }
        int chair = -1;
        EXPECT_EQ(f.table->StartGame(chair, p), c.code) << c.what;
        EXPECT_EQ(f.table->nState & 0x1, 0) << c.what;
        // An empty chair is refused before the bout is counted; the other refusals come after it,
        // so the count is already 1.
        EXPECT_EQ(f.table->nBoutCount, what == "empty chair" ? 0 : 1) << c.what;
        if (what == "empty chair") {
            EXPECT_EQ(chair, 1);
        }
        if (what == "high score") {
            EXPECT_EQ(chair, 3);
        }
    }
}

} // namespace

namespace {

struct RobGangPlay : ::testing::Test, TableFixture { };

// Chair 3 pengs 9p, draws the fourth one a round later and adds it, and chair 2, holding 78p,
// takes that tile to win. The first 9p could not be won by chair 2, since the variant never wins
// on a discard.
TEST_F(RobGangPlay, AnAddedGangIsRobbed)
{
    DeckBuilder builder(*table);
    builder.Hand(0, "9p 147m 147s 1234z 6z 25s")
        .Hand(3, "99p 123m 456m 11s 22z 3p")
        .Hand(2, "123m 456m 789m 78p 33s")
        .Hand(1, "369m 69s 258p 4z 6z 8s 5s 7s");
    builder.Indicator("7z").HeadDraws("3z 4z 7z 9p").Build();
    SeatAll();
    ASSERT_EQ(Start(), 1);

    // Chair 0 throws 9p, chair 3 pengs it.
    const int thrown = HeldTile(0, "9p");
    ASSERT_TRUE(Throw(0, thrown));
    EXPECT_EQ(table->claimFlags[3] & claim_kind::kPeng, claim_kind::kPeng);
    const std::vector<int> pair = HeldTiles(3, "9p", 2);
    ClaimRequest peng = Claim(3, 0, thrown, { pair[0], pair[1] });
    ASSERT_EQ(table->CheckPeng(peng), 1);
    ASSERT_EQ(table->HoldPeng(peng), 0);
    ASSERT_EQ(table->ApplyPeng(peng), 1);
    EXPECT_EQ(table->feedCounts[3][0], 1);

    // Round the table to chair 3's draw of the fourth 9p.
    ASSERT_TRUE(Throw(3, HeldTile(3, "3p")));
    // Chairs 2, 1 and 0 each draw one of these honours and throw that kind again, which brings the
    // turn back to chair 3.
    for (const char* garbage : { "3z", "4z", "7z" }) {
        const int drawn = PassAndDraw();
        ASSERT_GE(drawn, 0);
        ASSERT_TRUE(Throw(table->GetCurrentChair(), HeldTile(table->GetCurrentChair(), garbage))) << garbage;
    }
    const int fourth = PassAndDraw();
    ASSERT_EQ(table->GetCurrentChair(), 3);
    ASSERT_EQ(GetTileShape(fourth, 0), 29);

    // Chair 3 adds it to its peng; chair 2 waits on 9p and robs it.
    ClaimRequest gang = Claim(3, 3, fourth, { pair[0], pair[1], thrown, 2 });
    ASSERT_EQ(table->CheckAddGang(gang), 1);
    ASSERT_EQ(table->CheckGangAnnounce(gang), 1);
    // The gang is announced before the claims are collected, and carried out only if nobody robs
    // it.
    table->AnnounceGang(gang);
    int robbers[8] = {};
    EXPECT_EQ(table->CollectClaims(gang, robbers), 1);
    // The second half of the array is indexed by chair, so 4 + 2 is chair 2's entry.
    EXPECT_EQ(robbers[4 + 2], 8);
    EXPECT_EQ(table->HoldAddGang(gang), 1) << "the gang waits while chair 2 may rob it";

    ClaimRequest rob = Claim(2, 3, fourth, { hu_way::kRobGang, 2 });
    ASSERT_EQ(table->CheckHuClaim(rob), 1);
    ASSERT_EQ(table->ResolveHu(rob), 1);
    table->GetHuWayFlags(0);
    EXPECT_EQ(table->nHandEnd, 0x4000000);
    GameResultRecord record = {};
    table->FillResultRecord(record, 0, 0);
    EXPECT_EQ(record.chairs[2].nFans[variant_fan::kRobGang], 1);
    EXPECT_EQ(record.nLoserChair, 3);
    // One fan from three losers is 3, all of it charged to chair 3.
    EXPECT_EQ(Points(record), (std::vector<int> { 0, 0, 3, -3 })) << "the robbed chair pays for all";
}

} // namespace
