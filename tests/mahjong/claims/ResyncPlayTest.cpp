// A hand played against the test server's computer players: once the own
// turn comes round again, the table the client laid from the notices equals
// the one a resynchronisation rebuilds from the server's snapshot, and the
// rebuild reports the seated player's presence; the same holds for a
// resynchronisation while the claim window of the own throw is open (the
// image naming the next chair as current, the thrown tile still the
// thrower's) and for one after the window.
#include "mahjong/protocol/MJRequestCodes.h"
#include "tests/mahjong/claims/TableRecords.h"
#include "tests/mahjong/play/PlaySession.h"
#include "tests/mahjong/play/StackedDeck.h"
#include "tools/test-server/ServerTable.h"

#include <algorithm>

using namespace client_e2e;
using namespace play_test;
using namespace mjscene;
using claims_testing::RecordsOf;
using claims_testing::TableRecords;

namespace {

class ResyncPlayTest : public PlaySessionTest {
protected:
    // The own chair deals; the computer players answer after the delay.
    void StartWithDeck(int claimSeconds = 1, int botDelayMs = 50)
    {
        SessionOptions options;
        {
            TableGameSettings& table = options.serverTable;
            table = StackedDeckTable(deck, DealOrderDeck());
            table.throwSeconds = 30;
            table.claimSeconds = claimSeconds;
            table.dealPauseMs = 1500;
            table.botDelayMs = botDelayMs;
        }
        Start(options);
    }
    bool OwnTurn()
    {
        CVariantScene& scene = app->Scene();
        return scene.PlayingFlag() != 0 && scene.StateBlock().bClockStarted != 0
            && scene.Hand(kOwnPosition, 0).bPresent != 0 && scene.StateBlock().nClockTarget == 6;
    }
    testing_support::TempDir deck;
};

TEST_F(ResyncPlayTest, AfterARoundOfThrowsTheResynchronisedTableEqualsThePlayedOne)
{
    StartWithDeck();
    if (HasFatalFailure())
        return;
    CVariantScene& scene = app->Scene();
    ASSERT_TRUE(PumpUntil([&] { return OwnTurn(); }, 30000)) << "the banker's first turn never came";
    ASSERT_EQ(scene.ThrowTile(0), 1) << "the drawn tile thrown";
    ASSERT_TRUE(PumpUntil([&] { return scene.Hand(kOwnPosition, 0).bPresent == 0; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return OwnTurn(); }, 30000)) << "the own turn never came round";
    PumpUntil([] { return false; }, 500);
    const TableRecords played = RecordsOf(scene);
    int discarded = 0;
    for (const auto& d : played.discards)
        discarded += static_cast<int>(d.size());
    ASSERT_GE(discarded, 3);

    EXPECT_EQ(Server().CountRequests(MJ_PLAYER_PRESENCE), 0);
    app->Resync();
    EXPECT_EQ(app->Scene().restores, 1);
    EXPECT_TRUE(PumpUntil([&] { return Server().CountRequests(MJ_PLAYER_PRESENCE) == 1; }, 5000))
        << "a seated player's rebuild tells the server he is back";
    ExpectSameTable(RecordsOf(scene), played);
}

// The computer players think 4 s over every move, so that a claim window on
// a tile one of them may peng stays open meanwhile.
class ClaimWindowResyncTest : public ResyncPlayTest {
protected:
    void SetUp() override { StartWithDeck(20, 4000); }
    // An own standing tile that a computer player may peng, or -1; the chair that plays next.
    int ClaimableSlot(int& nextChair)
    {
        CVariantScene& scene = app->Scene();
        int found = -1;
        Server().Game().Inspect([&](CServerTable& table) {
            nextChair = table.NextChair(kChair);
            for (int slot = 0; slot < 14 && found < 0; ++slot) {
                const TileRecord& r = scene.Hand(kOwnPosition, slot);
                if (r.bPresent == 0 || r.bInHand == 0 || table.IsJoker(r.nTile))
                    continue;
                for (int chair = 1; chair < 4 && found < 0; ++chair)
                    if (table.CanPengWith(chair, r.nTile) > 0)
                        found = slot;
            }
        });
        return found;
    }
    // The table rebuilt from the server's snapshot, as it stands now.
    TableRecords Resynchronised()
    {
        const int restores = app->Scene().restores;
        app->Resync();
        EXPECT_EQ(app->Scene().restores, restores + 1);
        return RecordsOf(app->Scene());
    }
};

TEST_F(ClaimWindowResyncTest, InTheWindowTheThrownTileIsTheThrowersAfterItItLiesInHisDiscards)
{
    if (HasFatalFailure())
        return;
    CVariantScene& scene = app->Scene();
    ASSERT_TRUE(PumpUntil([&] { return OwnTurn(); }, 30000)) << "the banker's first turn never came";
    int nextChair = -1;
    const int slot = ClaimableSlot(nextChair);
    ASSERT_GE(slot, 0) << "no own tile a computer player may claim";
    const std::int32_t tile = scene.Hand(kOwnPosition, slot).nTile;
    ASSERT_EQ(scene.ThrowTile(slot), 1);
    const int next = 2 * scene.ChairToPosition(nextChair);
    ASSERT_TRUE(PumpUntil([&] {
        return scene.Thrown(kOwnPosition).bPresent != 0 && scene.StateBlock().nClockTarget == next;
    })) << "the throw's notice: thrown " << scene.Thrown(kOwnPosition).bPresent << ", clock "
        << scene.StateBlock().nClockTarget;
    PumpUntil([] { return false; }, 300);

    // The server's snapshot in the window names the chair after the thrower
    // as the current chair, and counts the thrown tile among the thrower's
    // discards; the rebuild gives it back to him and the clock points on.
    const TableRecords inWindow = RecordsOf(scene);
    ASSERT_EQ(inWindow.thrown[kOwnPosition], tile);
    const TableRecords rebuilt = Resynchronised();
    EXPECT_EQ(app->TableDesc().GetCurrentChair(), nextChair);
    EXPECT_EQ(scene.StateBlock().nClockTarget, next);
    EXPECT_EQ(scene.GetCountdown(), app->TableDesc().GetClaimSeconds());
    EXPECT_EQ(rebuilt.claimWindow, 1) << "the snapshot was taken in the window";
    ExpectSameTable(rebuilt, inWindow);
    EXPECT_EQ(rebuilt.thrown, (std::vector<std::int32_t> { -1, -1, -1, tile }));
    EXPECT_TRUE(rebuilt.discards[kOwnPosition].empty()) << "the thrown tile is not a discard yet";

    // After the window the next chair caught past the tile, or a claim took it.
    ASSERT_TRUE(PumpUntil([&] { return scene.Thrown(kOwnPosition).bPresent == 0; }, 20000)) << "the window's end";
    PumpUntil([] { return false; }, 300);
    const TableRecords afterWindow = RecordsOf(scene);
    const TableRecords rebuiltAfter = Resynchronised();
    ExpectSameTable(rebuiltAfter, afterWindow);
    EXPECT_EQ(rebuiltAfter.thrown, (std::vector<std::int32_t> { -1, -1, -1, -1 }));
}

} // namespace
