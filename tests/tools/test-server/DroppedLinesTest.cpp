// Lines that drop: the server ending a seated client's connection in the
// middle of a hand (the client sees its connection close, the others hear
// the chair left, the table keeps its hand), and a fault script's dropped
// reply to a catch that the table answers only once the claim window closed.
#include "client/net/GameRequestCodes.h"
#include "foundation/NetMessages.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "rules/TableTypes.h"
#include "tests/tools/test-server/TableSession.h"

#include <algorithm>
#include <future>
#include <gtest/gtest.h>

namespace {

using namespace server_test;

TableGameSettings Slow()
{
    TableGameSettings settings;
    settings.botChairs = { 3 };
    settings.dealPauseMs = 0;
    settings.botDelayMs = 0;
    settings.throwSeconds = 30;
    settings.claimSeconds = 30;
    settings.nextHandPauseMs = 600000;
    settings.seed = 5;
    return settings;
}

TEST(SeatClose, TheServerClosesASeatedClientMidHandAndTheOthersHearItLeft)
{
    TableSession table(Slow());
    table.Seat({ 0, 1, 2 });
    table.TakeStartRecords();
    const int dropped = 1;
    EXPECT_FALSE(table.Server().Game().CloseSeatedClient(3)) << "a computer player has no connection";
    EXPECT_FALSE(table.Server().Game().CloseSeatedClient(4));
    EXPECT_FALSE(table.Server().Game().CloseSeatedClient(-1));
    ASSERT_TRUE(table.Server().Game().CloseSeatedClient(dropped));
    EXPECT_TRUE(table.Client(dropped).Take(NET_CODE_CLOSED)) << "the client sees its connection end";
    for (int chair : { 0, 2 }) {
        const auto left = table.Client(chair).Take(MJ_PLAYER_PRESENCE);
        ASSERT_TRUE(left) << "chair " << chair;
        EXPECT_EQ(left->Word(12), dropped);
        EXPECT_EQ(left->Word(16), 2);
    }
    EXPECT_FALSE(table.Server().Game().CloseSeatedClient(dropped)) << "closed once";

    // The server's own table still holds the dropped chair's hand.
    std::vector<int> held;
    table.Server().Game().Inspect([&](CServerTable& served) {
        int tiles[64];
        const int n = served.GetHandTiles(dropped, tiles, 64);
        held.assign(tiles, tiles + n);
    });
    std::vector<int> dealt = table.Hand(dropped);
    std::sort(held.begin(), held.end());
    std::sort(dealt.begin(), dealt.end());
    EXPECT_EQ(held, dealt);
}

TEST(DroppedReply, AnEarlyCatchsLaterReplyIsDroppedButTheCatchTakesPlace)
{
    TableGameSettings settings;
    settings.dealPauseMs = 0;
    settings.botDelayMs = 0;
    settings.nextHandPauseMs = 600000;
    const StackedDeck deck { { "147m 147s 147p 1234z 6z", "369m 369s 258p 22z 6z 9s", "258m 258s 369p 11z 6z 9m",
                                 "123m 456m 789m 123s 5p" },
        "" };
    TableSession table(settings, &deck);
    table.Seat({ 0, 1, 2, 3 });
    table.TakeStartRecords();
    std::string error;
    ASSERT_TRUE(table.Server().Faults().Parse("drop 229000\n", error)) << error;
    const int tile = table.Held(0, "1z");
    ASSERT_EQ(table.Throw(0, tile).code, REPLY_OK);
    table.PassAll(0, { 2 }); // chair 2 may peng: the window stays open
    auto caught = std::async(std::launch::async, [&] {
        ScriptedTableClient& next = table.Client(3);
        return next.Request(MJ_CATCH, next.Body(96, { { 20, 3 }, { 24, 3 }, { 28, next.UserId() } }), 3000);
    });
    ASSERT_TRUE(table.Server().WaitForLog("chair 3 catches early"));
    ScriptedTableClient& claimer = table.Client(2);
    claimer.Send(MJ_PASS, claimer.Body(40, { { 16, 0 }, { 20, tile } }));
    const auto seen = table.Client(0).Take(MJ_TILE_CAUGHT);
    ASSERT_TRUE(seen) << "the catch took place";
    EXPECT_EQ(seen->Word(0), 3);
    EXPECT_EQ(caught.get().code, 0) << "its reply never came";
    EXPECT_TRUE(table.Server().WaitForLog("the later reply of code 10 to chair 3 dropped"));
}

} // namespace
