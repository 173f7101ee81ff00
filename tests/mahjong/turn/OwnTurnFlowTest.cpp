// The own turn played against the test server's computer players with a
// stacked deck and short times: the dealer's time-out throws the drawn
// tile, and at the end of the claim window before the own turn the catch
// comes by itself.
#include "mahjong/protocol/MJRequestCodes.h"
#include "platform/base/WireReader.h"
#include "tests/mahjong/play/PlaySession.h"
#include "tests/mahjong/play/StackedDeck.h"

#include <numeric>

using namespace client_e2e;
using namespace play_test;

namespace {

class OwnTurnFlowTest : public PlaySessionTest {
protected:
    // The deck in deal order 0-135, this client the banker.
    void StartWithDeck()
    {
        SessionOptions options;
        TableGameSettings& table = options.serverTable;
        table = StackedDeckTable(deck, DealOrderDeck());
        table.throwSeconds = 2;
        table.claimSeconds = 1;
        table.dealPauseMs = 1500;
        table.botDelayMs = 50;
        Start(options);
    }
    ServerRequest Received(int code, int timeoutMs)
    {
        ServerRequest request;
        EXPECT_TRUE(InBackground([&] { return Server().WaitForRequest(code, request, timeoutMs); }))
            << "the server never got request " << code;
        return request;
    }
    template <class Call> bool InBackground(Call call)
    {
        bool done = false;
        bool result = false;
        std::thread worker([&] {
            result = call();
            done = true;
        });
        PumpUntil([&] { return done; }, 60000);
        worker.join();
        return result;
    }

    testing_support::TempDir deck;
};

TEST_F(OwnTurnFlowTest, TheDealersTimeOutThrowsAndTheCatchComesAtTheEndOfTheWindowBeforeTheOwnTurn)
{
    StartWithDeck();
    const ServerRequest thrown = Received(MJ_THROW, 60000);
    ASSERT_EQ(thrown.data.size(), 108u) << "one tile thrown by the client itself";
    EXPECT_EQ(WordAt(thrown.data, 12), kChair);
    EXPECT_EQ(WordAt(thrown.data, 16), 0) << "not the automatic form";
    const std::int32_t tile = WordAt(thrown.data, 104);
    EXPECT_GE(tile, 0);
    EXPECT_LT(tile, 136);
    EXPECT_EQ(app->Scene().Thrown(mjscene::kOwnPosition).nTile, tile) << "the thrown tile lies before the own hand";

    // The three computer players throw; the own catch follows the window of chair 1.
    const ServerRequest caught = Received(MJ_CATCH, 60000);
    EXPECT_EQ(caught.wantResponse, 1);
    EXPECT_EQ(WordAt(caught.data, 0), kUser);
    EXPECT_EQ(WordAt(caught.data, 12), kChair);
    ASSERT_TRUE(PumpUntil([&] { return app->Scene().Hand(mjscene::kOwnPosition, 0).bPresent != 0; }, 10000))
        << "the caught tile is in the drawn-tile slot";
    EXPECT_EQ(app->Scene().LastDrawnTile(), app->Scene().Hand(mjscene::kOwnPosition, 0).nTile);
}

} // namespace
