// Restore equals play: a hand played on the rule engine's table as the server
// plays it (the own concealed gang, a peng completed to an added gang, a chi,
// a gang on a discard, then a throw whose claims are still open), laid by one client
// as the claims happened and rebuilt by another from the server's snapshot.
// The laid groups, the discards and the thrown tiles come out the same, and
// every hand keeps as many standing tiles as the server counts.
#include "rules/TableFunctions.h"
#include "tests/mahjong/table/TableRig.h"
#include "tests/rules/support/TableFixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using rules::ClaimRequest;
using rules_test::DeckBuilder;
using rules_test::TableFixture;
using table_testing::TestTable;

constexpr int kTestTableOwnChair = 0;

// The client that lays every claim as its notice comes.
struct PlayingClient {
    PlayingClient()
    {
        table.ownChair = kTestTableOwnChair;
        table.hands.InitHands();
        table.discards.InitDiscards();
        table.discards.ClearThrownTiles();
        table.flowers.InitFlowers();
    }
    int Position(int chair) const { return table.Seats().ChairToPosition(chair); }

    void Deal(rules::CVariantTable& server)
    {
        for (int c = 0; c < 4; ++c)
            table.hands.DealHand(Position(c), c == server.nBanker);
        int own[64];
        const int n = server.GetHandTiles(kTestTableOwnChair, own, 64);
        ASSERT_EQ(n, 14);
        for (int j = 0; j < n; ++j)
            table.hands.Record(3, j).nTile = own[j];
    }
    void Thrown(int chair, int tile)
    {
        const int p = Position(chair);
        if (p == 3) {
            table.hands.RemoveHandTile(3, tile);
            table.melds.SortInCurrentTile(3);
        } else {
            table.hands.Record(p, 0).bPresent = 0;
        }
        table.discards.Thrown(p).bPresent = 1;
        table.discards.Thrown(p).nTile = tile;
    }
    // The next chair drew: the thrower's tile joins his discards.
    void Drew(int thrower, int chair)
    {
        TileRecord& thrown = table.discards.Thrown(Position(thrower));
        thrown.bPresent = 0;
        table.discards.AppendDiscard(Position(thrower), thrown.nTile);
        table.hands.Record(Position(chair), 0).bPresent = 1;
    }
    MeldDescription Claimed(const ClaimRequest& claim, int replacement = 0)
    {
        if (claim.nOtherChair != claim.header.nChair)
            table.discards.Thrown(Position(claim.nOtherChair)).bPresent = 0;
        MeldDescription meld;
        meld.claim = claim;
        meld.nReplacement = replacement;
        return meld;
    }

    TestTable table;
};

struct RestoreTest : ::testing::Test, TableFixture {
    void SetUp() override
    {
        DeckBuilder deck(*table);
        deck.Hand(0, "1111z 9p 13m 147s 147p 8s")
            .Hand(1, "999p 258s 4z 6z 1m 2m 47m 8s")
            .Hand(2, "258m 258s 36p 333z 9m 1s")
            .Hand(3, "369m 236s 258p 22z 3z 9s");
        deck.Indicator("7z").HeadDraws("8p").Build();
        SeatAll();
        ASSERT_EQ(Start(), 1);
        play.Deal(*table);
    }

    void Play()
    {
        // The banker lays a concealed gang of 东 and draws its replacement.
        const std::vector<int> winds = HeldTiles(0, "1z");
        ASSERT_EQ(winds.size(), 4u);
        const ClaimRequest concealed = Claim(0, 0, winds[3], { winds[0], winds[1], winds[2], 4 });
        ASSERT_EQ(table->CheckConcealedGang(concealed), 1);
        ASSERT_EQ(table->ApplyConcealedGang(concealed), 1);
        int drawn = table->DrawFromTail(0);
        play.table.melds.PlaceGangB(play.Position(0), play.Claimed(concealed, drawn));

        // Chair 1 pengs the banker's 9p, then adds its third 9p to it.
        const int nine = HeldTile(0, "9p");
        ASSERT_TRUE(Throw(0, nine));
        play.Thrown(0, nine);
        const std::vector<int> nines = HeldTiles(1, "9p");
        ASSERT_EQ(nines.size(), 3u);
        const ClaimRequest peng = Claim(1, 0, nine, { nines[0], nines[1] });
        ASSERT_EQ(table->CheckPeng(peng), 1);
        ASSERT_EQ(table->ApplyPeng(peng), 1);
        play.table.melds.PlacePeng(play.Position(1), play.Claimed(peng));
        const ClaimRequest added = Claim(1, 1, nines[2], { nines[0], nines[1], nine, 2 });
        ASSERT_EQ(table->CheckAddGang(added), 1);
        ASSERT_EQ(table->ApplyAddGang(added), 1);
        drawn = table->DrawFromTail(1);
        play.table.melds.PlaceGangC(play.Position(1), play.Claimed(added, drawn));

        // Chair 1 throws 2m and the banker draws; the banker throws 1s and
        // chair 3 chis it.
        const int two = HeldTile(1, "2m");
        ASSERT_TRUE(Throw(1, two));
        play.Thrown(1, two);
        ASSERT_GE(PassAndDraw(), 0);
        ASSERT_EQ(table->GetCurrentChair(), 0);
        play.Drew(1, 0);
        const int one = HeldTile(0, "1s");
        ASSERT_TRUE(Throw(0, one));
        play.Thrown(0, one);
        const ClaimRequest chi = Claim(3, 0, one, { HeldTile(3, "2s"), HeldTile(3, "3s") });
        // The server checks a chi as the next chair's turn.
        table->SetCurrentChair(3);
        ASSERT_EQ(table->CheckChi(chi), 1);
        ASSERT_EQ(table->ApplyChi(chi), 1);
        play.table.melds.PlaceChi(play.Position(3), play.Claimed(chi));

        // Chair 2 gangs chair 3's 3z, draws its replacement and throws 9m:
        // the claims on it are open when the snapshot is taken.
        const int three = HeldTile(3, "3z");
        ASSERT_TRUE(Throw(3, three));
        play.Thrown(3, three);
        const std::vector<int> threes = HeldTiles(2, "3z");
        ASSERT_EQ(threes.size(), 3u);
        const ClaimRequest gang = Claim(2, 3, three, { threes[0], threes[1], threes[2], 1 });
        ASSERT_EQ(table->CheckGang(gang), 1);
        ASSERT_EQ(table->ApplyGang(gang), 1);
        drawn = table->DrawFromTail(2);
        play.table.melds.PlaceGangA(play.Position(2), play.Claimed(gang, drawn));
        const int nineM = HeldTile(2, "9m");
        ASSERT_TRUE(Throw(2, nineM));
        play.Thrown(2, nineM);
    }

    // The client that rebuilds the table from the server's snapshot.
    void Restore(TestTable& restored)
    {
        restored.ownChair = kTestTableOwnChair;
        const std::vector<std::uint8_t> bytes = ServerSnapshot(kTestTableOwnChair);
        std::memcpy(&restored.image, bytes.data(), bytes.size());
        restored.Keep();
        restored.hands.InitHands();
        restored.discards.InitDiscards();
        restored.discards.ClearThrownTiles();
        restored.flowers.InitFlowers();
        restored.discards.RestoreDiscards();
        if ((restored.desc.GetTableState() & CVariantTableDesc::kStateClaimsOpen) != 0)
            restored.discards.TakeBackLastDiscard();
        restored.flowers.RestoreFlowers();
        restored.melds.RestoreMelds();
        restored.hands.SetOwnHandFromRecord(0);
    }

    PlayingClient play;
};

void ExpectSameRecord(const TileRecord& played, const TileRecord& restored, const std::string& where)
{
    EXPECT_EQ(restored.bPresent, played.bPresent) << where;
    if (played.bPresent == 0)
        return;
    EXPECT_EQ(restored.nTile, played.nTile) << where;
    EXPECT_EQ(restored.x, played.x) << where;
    EXPECT_EQ(restored.y, played.y) << where;
    EXPECT_EQ(restored.z, played.z) << where;
    EXPECT_EQ(restored.nFace, played.nFace) << where;
    EXPECT_EQ(restored.nSide, played.nSide) << where;
    EXPECT_EQ(restored.nMeldKind, played.nMeldKind) << where;
}

TEST_F(RestoreTest, TheRestoredTableEqualsTheOneLaidAsTheClaimsHappened)
{
    Play();
    if (HasFatalFailure())
        return;
    TestTable restored;
    Restore(restored);
    if (HasFatalFailure())
        return;

    int laid = 0;
    for (int p = 0; p < 4; ++p) {
        for (int j = 2; j < CHands::kHandSlots; ++j) {
            const TileRecord& r = play.table.hands.Record(p, j);
            if (r.bPresent != 0 && r.bInHand == 0)
                ++laid;
            if (r.bInHand == 0)
                ExpectSameRecord(
                    r, restored.hands.Record(p, j), "hand " + std::to_string(p) + " slot " + std::to_string(j));
        }
        for (int k = 0; k < CDiscards::kPlaces; ++k)
            ExpectSameRecord(play.table.discards.Discard(p, k), restored.discards.Discard(p, k),
                "discard " + std::to_string(p) + "/" + std::to_string(k));
        ExpectSameRecord(play.table.discards.Thrown(p), restored.discards.Thrown(p), "thrown " + std::to_string(p));
    }
    EXPECT_EQ(laid, 4 + 4 + 3 + 4) << "the concealed gang, the added gang, the chi and the gang";

    // The claim window's throw is in front of its thrower again.
    const int thrower = play.Position(2);
    EXPECT_TRUE(restored.discards.IsThrownTilePresent(thrower));
    EXPECT_EQ(restored.discards.LastDiscardIndex(thrower), -1);
    EXPECT_EQ(restored.discards.LastDiscardIndex(play.Position(1)), 0);
    EXPECT_EQ(restored.discards.LastDiscardIndex(play.Position(0)), -1) << "both its throws were claimed";

    for (int c = 0; c < 4; ++c) {
        int standing = 0;
        for (int j = 0; j < CHands::kHandSlots; ++j) {
            const TileRecord& r = restored.hands.Record(play.Position(c), j);
            standing += r.bPresent != 0 && r.bInHand != 0 ? 1 : 0;
        }
        EXPECT_EQ(standing, table->CountHandTiles(c)) << "chair " << c;
    }
}

TEST_F(RestoreTest, ASnapshotWhileTheClaimerMustThrowMovesNoDiscardAndFlowersComeBack)
{
    // The banker throws 9p and chair 1 pengs it: chair 1 must throw now.
    const int nine = HeldTile(0, "9p");
    ASSERT_TRUE(Throw(0, nine));
    const std::vector<int> nines = HeldTiles(1, "9p");
    const ClaimRequest peng = Claim(1, 0, nine, { nines[0], nines[1] });
    ASSERT_EQ(table->ApplyPeng(peng), 1);
    const int two = HeldTile(1, "2m");
    ASSERT_TRUE(Throw(1, two));
    ASSERT_GE(PassAndDraw(), 0);
    // The server's flower lists, as a deck with flowers would fill them.
    table->flowers[2] = { 136, 137 };
    play.table.flowers.AppendFlower(play.Position(2), 136);
    play.table.flowers.AppendFlower(play.Position(2), 137);

    TestTable restored;
    Restore(restored);
    ASSERT_EQ(restored.desc.MustThrow(), 1);
    EXPECT_EQ(restored.discards.LastDiscardIndex(play.Position(1)), 0);
    EXPECT_EQ(restored.discards.Discard(play.Position(1), 0).nTile, two);
    for (int p = 0; p < 4; ++p)
        EXPECT_FALSE(restored.discards.IsThrownTilePresent(p)) << p;
    for (int i = 0; i < CFlowers::kPlaces; ++i)
        ExpectSameRecord(play.table.flowers.Flower(play.Position(2), i), restored.flowers.Flower(play.Position(2), i),
            "flower " + std::to_string(i));
    EXPECT_EQ(restored.flowers.CountFlowers(play.Position(2)), 2);
    // The peng: claimed from the banker (position 3) by chair 1 at position 0.
    EXPECT_EQ(restored.hands.Record(play.Position(1), 15).nSide, 3);
    EXPECT_EQ(restored.hands.Record(play.Position(1), 15).nTile, nine);
}

} // namespace
