// A hand played against the test server's computer players: once the own
// turn comes round again, the table the client laid from the notices equals
// the one a resynchronisation rebuilds from the server's snapshot, and the
// rebuild reports the seated player's presence.
#include "mahjong/app/MJRequestCodes.h"
#include "tests/mahjong/claims/TableRecords.h"
#include "tests/mahjong/play/PlaySession.h"
#include "tests/mahjong/play/StackedDeck.h"

#include <algorithm>

using namespace client_e2e;
using namespace play_test;
using namespace mjscene;
using claims_testing::RecordsOf;
using claims_testing::TableRecords;

namespace {

class ResyncPlayTest : public PlaySessionTest {
protected:
    void StartWithDeck()
    {
        SessionOptions options;
        {
            TableGameSettings& table = options.serverTable;
            table = StackedDeckTable(deck, DealOrderDeck());
            table.throwSeconds = 30;
            table.claimSeconds = 1;
            table.dealPauseMs = 1500;
            table.botDelayMs = 50;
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

} // namespace
