// A looker-on of a hand the test server's computer players are
// playing: his table is rebuilt from the server's snapshot, and neither that
// rebuild nor a resynchronisation reports a presence to the server.
#include "mahjong/protocol/MJRequestCodes.h"
#include "tests/mahjong/play/PlaySession.h"

using namespace client_e2e;
using namespace play_test;
using namespace mjscene;

namespace {

class LookerOnRestoreTest : public PlaySessionTest { };

TEST_F(LookerOnRestoreTest, ALookerOnOfAHandTheComputerPlaysSeesItRebuiltAndReportsNoPresence)
{
    SessionOptions options;
    options.lookOn = true;
    {
        TableGameSettings& table = options.serverTable;
        table.botChairs = { 0, 1, 2, 3 };
        table.autoReady = true;
        table.throwSeconds = 30;
        table.claimSeconds = 1;
        table.dealPauseMs = 200;
        table.botDelayMs = 300;
    }
    Start(options);
    if (HasFatalFailure())
        return;
    CVariantScene& scene = app->Scene();
    // He may come in before the hand starts, and then watch the deal take
    // the tiles off the wall one after another rather than find them taken.
    const auto drawn = [&] { return mjnotice::kWallTiles - StandingWallTiles(scene); };
    ASSERT_TRUE(PumpUntil([&] { return scene.PlayingFlag() != 0; }, 20000)) << "no running hand shown";
    EXPECT_TRUE(PumpUntil([&] { return drawn() >= 52; }, 20000))
        << "the dealt tiles are off the wall: " << drawn() << " drawn";

    app->Resync();
    EXPECT_EQ(app->Scene().restores, 1);
    EXPECT_EQ(scene.PlayingFlag(), 1);
    PumpUntil([] { return false; }, 500);
    EXPECT_EQ(Server().CountRequests(MJ_PLAYER_PRESENCE), 0);
}

} // namespace
