// A dropped reply: the test server's fault script drops the reply to the
// client's first catch; the request times out after its 10 s, the client
// asks for the table again, rebuilds it and tells the server it is back,
// and its table is the server's.
#include "client/net/GameRequestCodes.h"
#include "tests/mahjong/restore/RestoreRig.h"

#include <chrono>

using namespace client_e2e;
using namespace restore_test;
using testing_support::Gbk;

namespace {

using Clock = std::chrono::steady_clock;

class DroppedReplyTest : public RestoreRig { };

TEST_F(DroppedReplyTest, ACatchWithoutAReplyTimesOutAndTheResynchronisedTableIsTheServers)
{
    // Chair 1 deals and throws first; the client at chair 0 catches next.
    const TableGameSettings table = ServerTable({ 1, 2, 3 }, 1);
    server = Session(UserAt(0), 0, false, &table);
    std::string error;
    ASSERT_TRUE(Server().Faults().Parse("drop 229000\n", error)) << error;
    // The server's side of the time: the catch request and the table-state
    // request as they arrive (the client's thread waits meanwhile).
    auto arrivals = InBackground([this] {
        ServerRequest request;
        const bool caught = Server().WaitForRequest(MJ_CATCH, request, 180000);
        const Clock::time_point catchAt = Clock::now();
        const bool asked = caught && Server().WaitForRequest(GAME_RESYNC, request, 60000);
        return asked ? Clock::now() - catchAt : Clock::duration::zero();
    });
    StartClient(*server);
    if (HasFatalFailure())
        return;
    CVariantScene& scene = app->Scene();
    ASSERT_TRUE(PumpUntil([&] { return app->Scene().restores >= 1; }, 60000)) << Gbk(server->ClientLog());
    const Clock::duration waited = arrivals.get();
    EXPECT_GE(waited, std::chrono::milliseconds(9500)) << "the catch waits for its reply first";
    EXPECT_LT(waited, std::chrono::seconds(20));
    EXPECT_EQ(app->Scene().restores, 1);
    EXPECT_EQ(app->resyncPauses, 0) << "the first table-state request succeeded";
    EXPECT_EQ(Server().CountRequests(MJ_CATCH), 1);
    EXPECT_TRUE(PumpUntil([&] { return Server().CountRequests(MJ_PLAYER_PRESENCE) == 1; }))
        << "the rebuilt seated player is back";

    // The server gave the tile all the same: the own turn, with 14 tiles.
    ASSERT_TRUE(PumpUntil([&] { return scene.PlayingFlag() != 0 && scene.StateBlock().nClockTarget == 6; }));
    ExpectTableEqualsTheServers(0, true);
    EXPECT_EQ(ClientView(scene, -1).ownHand.size(), 14U);
}

} // namespace
