// Laying gangs of each kind on a dealt table: which tiles change state, what
// the meld lists and feed counters keep, how the turn and the replacement
// count follow; then the robbing holds and the hand-end word.
#include "rules/MeldTests.h"
#include "tests/rules/support/TableFixture.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace rules;
using rules_test::DeckBuilder;
using rules_test::TableFixture;

// Each test deals its own table. thrown and nines hold tile ids, not faces, and stay at -1 and
// empty until DealNinesToChairOne fills them, so a test that names either has to call it first.
// The helpers use ASSERT, which needs a void function and returns from that function alone.
struct GangPlay : ::testing::Test, TableFixture {
    // hands[c] for chair c; the banker (chair 0) holds 14.
    void Deal(const char* banker, const char* chair1, const char* chair2, const char* chair3)
    {
        DeckBuilder builder(*table);
        builder.Hand(0, banker).Hand(1, chair1).Hand(2, chair2).Hand(3, chair3);
        builder.Indicator("7z").HeadDraws("3z").Build();
        SeatAll();
        ASSERT_EQ(Start(), 1);
    }

    // Chair 1 holds three 9p; the banker throws the fourth.
    void DealNinesToChairOne()
    {
        // The four 9p lie one with the banker and three with chair 1. Chairs 2 and 3 hold none, so
        // only chair 1 can peng or gang the throw.
        Deal("9p 5m 147s 147p 1234z 6z 8s", "999p 258s 3z 6z 1m 2m 47m 8s", "258m 258s 36p 11z 6z 9m 1s",
            "369m 369s 258p 22z 6z 9s");
        thrown = HeldTile(0, "9p");
        ASSERT_TRUE(Throw(0, thrown));
        nines = HeldTiles(1, "9p");
        ASSERT_EQ(nines.size(), 3u);
    }

    // Fits a hand with exactly one gang made in it: both draw counters are compared with 1, not
    // with their value before the gang.
    void ExpectGangTurn(int chair)
    {
        EXPECT_EQ(table->GetCurrentChair(), chair);
        EXPECT_EQ(table->nState & (table_state::kGangMade | table_state::kMustThrow),
            table_state::kGangMade | table_state::kMustThrow);
        EXPECT_EQ(table->nState & (table_state::kClaimsOpen | table_state::kPengMade | table_state::kChiMade), 0);
        EXPECT_EQ(table->nGangDraws, 1) << "a replacement draw is owed";
        EXPECT_EQ(table->gangDraw[chair], 1);
    }

    int thrown = -1;
    std::vector<int> nines;
};

TEST_F(GangPlay, AGangOnADiscardTakesTheThrownTile)
{
    DealNinesToChairOne();
    // The claim names the claimer, the chair the tile comes from, the tile, and the claimer's own
    // three. The last number is 1 for a gang on a discard, 2 for an added gang and 4 for a
    // concealed one.
    ClaimRequest gang = Claim(1, 0, thrown, { nines[0], nines[1], nines[2], 1 });
    ASSERT_EQ(table->CheckGang(gang), 1);
    ASSERT_EQ(table->ApplyGang(gang), 1);

    for (int tile : nines) {
        EXPECT_EQ(table->GetTileState(tile), tile_state::kGang);
    }
    EXPECT_EQ(table->GetTileState(thrown), tile_state::kGangClaimed);
    ASSERT_EQ(table->gangMelds[1].size(), 1u);
    const TableMeld& meld = table->gangMelds[1][0];
    EXPECT_EQ(
        std::vector<int>(meld.nTiles, meld.nTiles + 4), (std::vector<int> { nines[0], nines[1], nines[2], thrown }));
    EXPECT_EQ(meld.nFromChair, 0);
    EXPECT_TRUE(table->discards[0].empty());
    // The two tables are indexed in opposite order: gangFeeds by thrower and then claimer,
    // feedCounts by claimer and then thrower. Both entries here record chair 0 feeding chair 1.
    EXPECT_EQ(table->gangFeeds[0][1], 1);
    EXPECT_EQ(table->feedCounts[1][0], 1);
    EXPECT_EQ(table->CountHandTiles(1), 10);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(table->claimFlags[c], 0) << c;
    }
    ExpectGangTurn(1);
}

TEST_F(GangPlay, AnAddedGangRaisesThePengAndKeepsItsRecord)
{
    DealNinesToChairOne();
    ClaimRequest peng = Claim(1, 0, thrown, { nines[0], nines[1] });
    ASSERT_EQ(table->CheckPeng(peng), 1);
    ASSERT_EQ(table->ApplyPeng(peng), 1);
    ASSERT_EQ(table->GetCurrentChair(), 1);

    // The source chair is chair 1 itself, since the peng left nines[2] in its hand. The new
    // record's nFromChair is therefore 1 and does not name chair 0, who threw the third tile.
    ClaimRequest gang = Claim(1, 1, nines[2], { nines[0], nines[1], thrown, 2 });
    ASSERT_EQ(table->CheckAddGang(gang), 1);
    ASSERT_EQ(table->ApplyAddGang(gang), 1);

    EXPECT_EQ(table->GetTileState(nines[0]), tile_state::kGang);
    EXPECT_EQ(table->GetTileState(nines[1]), tile_state::kGang);
    EXPECT_EQ(table->GetTileState(thrown), tile_state::kGangClaimed);
    EXPECT_EQ(table->GetTileState(nines[2]), tile_state::kGang);
    // The same set now has an entry in both lists, so code that counts chair 1's melds must not
    // simply add pengMelds and addGangMelds.
    EXPECT_EQ(table->pengMelds[1].size(), 1u) << "the peng's record stays";
    ASSERT_EQ(table->addGangMelds[1].size(), 1u);
    const TableMeld& meld = table->addGangMelds[1][0];
    EXPECT_EQ(
        std::vector<int>(meld.nTiles, meld.nTiles + 4), (std::vector<int> { nines[0], nines[1], thrown, nines[2] }));
    EXPECT_EQ(meld.nFromChair, 1);
    EXPECT_EQ(table->CountHandTiles(1), 10);
    EXPECT_EQ(table->gangFeeds[0][1], 0) << "only the peng fed chair 1";
    ExpectGangTurn(1);
}

TEST_F(GangPlay, AConcealedGangLaysAllFourAndLeavesTheClaimBits)
{
    Deal("1111z 147m 147s 147p 6z", "47m 258s 369p 44z 6z 8s 2p", "258m 258s 369p 33z 6z 9m",
        "369m 369s 258p 22z 6z 9s");
    const std::vector<int> winds = HeldTiles(0, "1z");
    ASSERT_EQ(winds.size(), 4u);
    // Planted by hand: nothing has been thrown, so the bit is there only to show that a concealed
    // gang leaves it alone, unlike the gang on a discard.
    table->claimFlags[2] = claim_kind::kPeng;
    ClaimRequest gang = Claim(0, 0, winds[3], { winds[0], winds[1], winds[2], 4 });
    ASSERT_EQ(table->CheckConcealedGang(gang), 1);
    ASSERT_EQ(table->ApplyConcealedGang(gang), 1);

    for (int tile : winds) {
        EXPECT_EQ(table->GetTileState(tile), tile_state::kGang);
    }
    ASSERT_EQ(table->concealedGangMelds[0].size(), 1u);
    const TableMeld& meld = table->concealedGangMelds[0][0];
    EXPECT_EQ(std::vector<int>(meld.nTiles, meld.nTiles + 4), winds);
    EXPECT_EQ(meld.nFromChair, 0);
    EXPECT_EQ(table->CountHandTiles(0), 10);
    EXPECT_EQ(table->claimFlags[2], claim_kind::kPeng) << "only a gang on a discard clears the claim bits";
    ExpectGangTurn(0);
}

TEST_F(GangPlay, RequestsThatDoNotFitAreRefusedAndChangeNothing)
{
    DealNinesToChairOne();
    // Chairs run from 0 to 3, so 7 and 9 are out of range. The apply calls are made without their
    // checks, to show that they refuse such chairs themselves.
    const ClaimRequest fromNowhere = Claim(1, 7, thrown, { nines[0], nines[1], nines[2], 1 });
    EXPECT_EQ(table->ApplyGang(fromNowhere), 0);
    const ClaimRequest badChair = Claim(9, 9, nines[2], { nines[0], nines[1], thrown, 2 });
    EXPECT_EQ(table->ApplyConcealedGang(badChair), 0);
    EXPECT_EQ(table->ApplyAddGang(badChair), 0);
    EXPECT_EQ(table->nGangDraws, 0);
    EXPECT_TRUE(table->gangMelds[1].empty());
    EXPECT_EQ(table->GetTileState(thrown), tile_state::kThrown);
    EXPECT_NE(table->nState & table_state::kClaimsOpen, 0);
}

TEST_F(GangPlay, TheBaseHoldsWaitForAStrongerClaimOnlyInsideTheWindow)
{
    DealNinesToChairOne();
    const ClaimRequest peng = Claim(1, 0, thrown, { nines[0], nines[1] });
    const ClaimRequest chi = Claim(3, 0, thrown);
    std::fill(std::begin(table->claimFlags), std::end(table->claimFlags), 0);
    // Naming CMJTable calls the base version even where the variant overrides it.
    EXPECT_EQ(table->CMJTable::HoldPeng(peng), 0);
    EXPECT_EQ(table->CMJTable::HoldChi(chi), 0);
    table->claimFlags[1] = claim_kind::kPeng;
    EXPECT_EQ(table->CMJTable::HoldPeng(peng), 0) << "its own peng bit holds nothing";
    EXPECT_EQ(table->CMJTable::HoldChi(chi), 1) << "a peng elsewhere holds a chi";
    table->claimFlags[2] = claim_kind::kHu;
    EXPECT_EQ(table->CMJTable::HoldPeng(peng), 1) << "a hu elsewhere holds a peng";
    // The claim bits stay set, so time alone ends both holds: at exactly 9000 ms they are already
    // over.
    clock.Advance(9000);
    EXPECT_EQ(table->CMJTable::HoldPeng(peng), 0) << "10 s less 1000 ms";
    EXPECT_EQ(table->CMJTable::HoldChi(chi), 0);
}

TEST_F(GangPlay, CollectClaimsNamesTheChairsThatCouldRob)
{
    DealNinesToChairOne();
    const ClaimRequest gang = Claim(1, 0, thrown, { nines[0], nines[1], nines[2], 1 });
    int out[8];
    // The 77s make a slot that the call leaves unwritten show up, so the expected zeros have to be
    // written. The array is refilled below because the second call expects the same content.
    std::fill(std::begin(out), std::end(out), 77);
    EXPECT_EQ(table->CMJTable::CollectClaims(gang, out), 0);
    EXPECT_EQ(std::vector<int>(out, out + 8), (std::vector<int> { 1, 0, thrown, 1, 0, 0, 0, 0 }));
    EXPECT_EQ(table->CMJTable::HoldGang(gang), 0);
    EXPECT_EQ(table->CMJTable::HoldAddGang(gang), 0);

    // Without the discard-gang robbing rule the variant asks nobody.
    table->nRuleOptions &= ~static_cast<std::uint32_t>(rule_option::kRobDiscardGang);
    std::fill(std::begin(out), std::end(out), 77);
    EXPECT_EQ(table->CollectClaims(gang, out), 0);
    EXPECT_EQ(std::vector<int>(out, out + 8), (std::vector<int> { 1, 0, thrown, 1, 0, 0, 0, 0 }));
}

TEST_F(GangPlay, HandEndWordOfTheLastWinner)
{
    struct Case {
        std::vector<int> winnerHands; // nHand word per chair, 0: no win
        int mahjong;
        int variant;
    };
    // Only the last winning chair gives the word: its nHand bits 0x1, 0x2 and 0x4 move up by 24
    // bits, and more than one winner adds 0x10000000. With 0x1 at chair 0 and 0x2 at chair 2 that
    // is 0x10000000 + 0x2000000 = 0x12000000. Bit 0x8 counts in the variant alone, as 0xA000000.
    const Case cases[] = {
        { { 0, 0, 0, 0 }, 0, 0x55 },
        { { 0, 0x1, 0, 0 }, 0x1000000, 0x1000000 },
        { { 0, 0, 0x2, 0 }, 0x2000000, 0x2000000 },
        { { 0, 0, 0, 0x4 | 0x1 }, 0x5000000, 0x5000000 },
        { { 0, 0, 0, 0x8 }, 0, 0xA000000 },
        { { 0x1, 0, 0x2, 0 }, 0x12000000, 0x12000000 },
        { { 0, 0x4, 0, 0x8 | 0x2 }, 0x10000000 + 0x2000000, 0x10000000 + 0x2000000 + 0xA000000 },
    };
    for (const Case& c : cases) {
        for (int chair = 0; chair < 4; ++chair) {
            table->huValues[chair] = c.winnerHands[static_cast<std::size_t>(chair)] != 0 ? 1 : 0;
            table->huResults[chair].nHand = c.winnerHands[static_cast<std::size_t>(chair)];
        }
        // 0x55 marks an untouched word: with no winner the base writes 0 over it, while the
        // variant leaves it. It is set again before the second call because the base has
        // overwritten it.
        table->nHandEnd = 0x55;
        EXPECT_EQ(table->CMJTable::GetHuWayFlags(0), c.mahjong) << ::testing::PrintToString(c.winnerHands);
        EXPECT_EQ(table->nHandEnd, c.mahjong);
        table->nHandEnd = 0x55;
        EXPECT_EQ(table->GetHuWayFlags(0), c.variant) << "variant: nobody winning keeps the word";
        EXPECT_EQ(table->nHandEnd, c.variant);
    }
}

TEST_F(GangPlay, TheVariantsOwnJudgesLookAtTheWayAndTheMelds)
{
    DealNinesToChairOne();
    struct Case {
        const char* what;
        int way;
        bool pengMeld;
        int concealed;
        int lastTile;
    };
    const Case cases[] = {
        { "self-drawn, no meld", hu_way::kSelfDrawn, false, hu_fan::kConcealed, 0 },
        { "discard, no meld", hu_way::kDiscard, false, 0, 0 },
        { "self-drawn after a peng", hu_way::kSelfDrawn, true, 0, 0 },
        { "robbing", hu_way::kRobGang, false, 0, 0 },
    };
    for (const Case& c : cases) {
        // Clears what the row before pushed. The last row has no peng either, so the checks after
        // the loop start with an empty list.
        table->pengMelds[2].clear();
        if (c.pengMeld) {
            table->pengMelds[2].push_back(TableMeld { { 0, 1, 2, -1 }, 0, { 0, 0 } });
        }
        HuResult r = {};
        EXPECT_EQ(table->JudgeConcealed(2, -1, r, c.way), c.concealed) << c.what;
        EXPECT_EQ(r.nHand, c.concealed) << c.what;
        r = {};
        EXPECT_EQ(table->JudgeLastTile(2, -1, r, c.way), c.lastTile) << c.what;
    }
    HuResult r = {};
    EXPECT_EQ(table->JudgeConcealed(7, -1, r, hu_way::kSelfDrawn), 0) << "no such chair";

    // The last tile: a discard win with one tile left and no concealed gang.
    int hand[64];
    const int held = table->GetHandTiles(2, hand, 64);
    // Starts at 1 to leave a single tile in hand. The count and the tile state change together,
    // since both describe what the chair holds.
    for (int i = 1; i < held; ++i) {
        table->RemoveFromCount(2, hand[i]);
        table->SetTileState(hand[i], tile_state::kThrown);
    }
    ASSERT_EQ(table->CountHandTiles(2), 1);
    r = {};
    EXPECT_EQ(table->JudgeLastTile(2, -1, r, hu_way::kDiscard), hu_fan::kLastTile);
    EXPECT_EQ(r.nHand, hu_fan::kLastTile);
    r = {};
    EXPECT_EQ(table->JudgeLastTile(2, -1, r, hu_way::kDiscard | hu_way::kRobGang), 0) << "only a plain discard";
    EXPECT_EQ(table->CMJTable::JudgeLastTile(2, -1, r, hu_way::kDiscard | hu_way::kRobGang), hu_fan::kLastTile);
    table->concealedGangMelds[2].push_back(TableMeld { { 0, 1, 2, 3 }, 2, { 0, 0 } });
    r = {};
    EXPECT_EQ(table->JudgeLastTile(2, -1, r, hu_way::kDiscard), 0);

    // A gang draw counts with a gang or a flower laid and a replacement owed.
    r = {};
    // The concealed gang pushed above is still there, so with gangDraw at 0 it is the missing
    // replacement draw that refuses the fan.
    table->gangDraw[2] = 0;
    EXPECT_EQ(table->JudgeGangDraw(2, -1, r, 0), 0);
    table->gangDraw[2] = 2;
    EXPECT_EQ(table->JudgeGangDraw(2, -1, r, 0), hu_fan::kGangDraw);
    EXPECT_EQ(r.nHand, hu_fan::kGangDraw);
    // Now the draw is there but the gang is gone, which refuses the fan again until a flower takes
    // the gang's place.
    table->concealedGangMelds[2].clear();
    EXPECT_EQ(table->JudgeGangDraw(2, -1, r, 0), 0);
    table->flowers[2].push_back(130);
    EXPECT_EQ(table->JudgeGangDraw(2, -1, r, 0), hu_fan::kGangDraw);
    // The base goes by nGangDraws for the whole table: gangDraw[2] remains 2 and the flower stays
    // laid, yet 0 refuses and 1 grants.
    table->nGangDraws = 0;
    EXPECT_EQ(table->CMJTable::JudgeGangDraw(2, -1, r, 0), 0);
    table->nGangDraws = 1;
    EXPECT_EQ(table->CMJTable::JudgeGangDraw(2, -1, r, 0), hu_fan::kGangDraw);
}

} // namespace
