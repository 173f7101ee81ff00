// Hands the test game server deals and plays with its computer players,
// reaching the entered client in the test's own process: the dealt hand in
// the own records, the throws on the table, the hand's end.
#include "mahjong/game/VariantTableDesc.h"
#include "tests/mahjong/play/PlaySession.h"

#include <gtest/gtest.h>

using namespace client_e2e;
using namespace play_test;

namespace {

class ServerHandTest : public PlaySessionTest {
protected:
    static SessionOptions BotTable(std::vector<int> bots, bool lookOn)
    {
        SessionOptions options;
        options.lookOn = lookOn;
        options.adjustTable = [bots](test_hall::HallTable& table) { table.SeatBots(bots); };
        options.serverTable.botChairs = bots;
        options.serverTable.autoReady = true;
        options.serverTable.seed = 7;
        options.serverTable.dealPauseMs = 1000;
        options.serverTable.botDelayMs = 0;
        options.serverTable.throwSeconds = 30;
        options.serverTable.claimSeconds = 1;
        return options;
    }
    CVariantTableDesc& Desc() { return app->TableDesc(); }
    CVariantScene& Scene() { return app->Scene(); }
    int PresentWall()
    {
        int n = 0;
        for (int i = 0; i < 136; ++i)
            n += Scene().Table().Wall().Record(i).bPresent != 0 ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(ServerHandTest, AHandTheServerDealsReachesTheOwnRecords)
{
    Start(BotTable({ 1, 2, 3 }, false));
    ASSERT_TRUE(Server().WaitForLog("hand 1 started", 10000));
    CHands& hands = Scene().Table().Hands();
    ASSERT_TRUE(PumpUntil([&] { return Scene().PlayingFlag() == 1 && hands.Record(3, 1).bPresent != 0; }, 10000))
        << "the hand start never reached the game object";
    std::array<std::int32_t, CMJGameDesc::kHandIds> own {};
    own.fill(-1);
    const int count = Desc().GetOwnHand(own);
    ASSERT_GE(count, 13);
    const int first = hands.HasCurrentTile(3) ? 0 : 1;
    for (int k = 0; k < count; ++k) {
        EXPECT_EQ(hands.Record(3, first + k).nTile, own[static_cast<std::size_t>(k)]) << "slot " << first + k;
        EXPECT_GE(own[static_cast<std::size_t>(k)], 0);
        EXPECT_LT(own[static_cast<std::size_t>(k)], 136);
    }
    // The computer players' throws reach the table: the wall shrinks, thrown
    // tiles and discards appear and the clock follows.
    const int wallAtDeal = PresentWall();
    ASSERT_TRUE(PumpUntil([&] { return PresentWall() < wallAtDeal; }, 15000)) << "no catch reached the wall";
    EXPECT_TRUE(PumpUntil([&] { return Scene().StateBlock().bClockShown == 1; }, 10000)) << "the clock never started";
    const auto anyThrown = [&] {
        for (int position = 0; position < 4; ++position)
            if (Scene().Thrown(position).bPresent != 0 || Scene().Discard(position, 0).bPresent != 0)
                return true;
        return false;
    };
    EXPECT_TRUE(PumpUntil(anyThrown, 15000)) << "no throw reached the table";
}

TEST_F(ServerHandTest, ALookerOnFollowsAWholeHandOfTheComputerPlayersToItsEnd)
{
    SessionOptions options = BotTable({ 0, 1, 2, 3 }, true);
    // The first move waits for the client's dice and deal, as the real server's does.
    options.serverTable.dealPauseMs = 5000;
    Start(options);
    // Silence: every throw's sound is played to its end, and the computer players throw at once.
    GameSetValues quiet = app->GetGameSet();
    quiet.nSilence = 1;
    app->SetGameSet(quiet);
    ASSERT_TRUE(Server().WaitForLog("hand 1 started", 10000));
    ASSERT_TRUE(PumpUntil([&] { return Scene().PlayingFlag() == 1; }, 10000));
    ASSERT_TRUE(PumpUntil([&] { return Server().WaitForLog("hand 1 ended", 0); }, 40000)) << "the hand never ended";
    ASSERT_TRUE(PumpUntil([&] { return Scene().PlayingFlag() == 0; }, 20000)) << "the hand end never reached the game";
    int shown = 0;
    for (int position = 0; position < 4; ++position) {
        shown += Scene().Thrown(position).bPresent != 0 ? 1 : 0;
        for (int i = 0; i < 36; ++i)
            shown += Scene().Discard(position, i).bPresent != 0 ? 1 : 0;
    }
    EXPECT_GT(shown, 0) << "the throws reached the table";
    EXPECT_LT(PresentWall(), 136 - 53) << "the deal and the catches took tiles off the wall";
}
