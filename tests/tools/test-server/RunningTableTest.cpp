// The table as a client meets a real server's: the running-game query
// answered by whether a hand is under way, and the computer players
// answering a quit request by the rule the server was given.
#include "client/net/GameRequestCodes.h"
#include "tests/tools/test-server/TableSession.h"
#include "tools/test-server/BotSeats.h"
#include "tools/test-server/MahjongCodes.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <set>

namespace {

using namespace server_test;
using Clock = std::chrono::steady_clock;

TableGameSettings BotsBesideChairZero()
{
    TableGameSettings settings;
    settings.botChairs = { 1, 2, 3 };
    settings.seed = 11;
    settings.dealPauseMs = 0;
    settings.botDelayMs = 0;
    // Long clocks: the hand waits for chair 0, which says nothing.
    settings.throwSeconds = 60;
    settings.claimSeconds = 30;
    settings.nextHandPauseMs = 600000;
    return settings;
}

std::int32_t RunningReply(ScriptedTableClient& client)
{
    return client.Request(GAME_QUERY_RUNNING, client.Body(16, {})).code;
}

TEST(RunningTable, TheQueryAnswersRunningOnlyWhileAHandIsUnderWay)
{
    TableGameSettings settings = BotsBesideChairZero();
    settings.botChairs = { 0, 1, 2, 3 };
    settings.throwSeconds = 1;
    settings.claimSeconds = 1;
    TableSession bots(settings);
    ScriptedTableClient watcher(10009, 0);
    ASSERT_TRUE(watcher.Connect(bots.Server().Port()));
    // Four computer players play their hand in well under a second; then the table waits.
    ASSERT_TRUE(bots.Server().WaitForLog("hand 1 ended", 5000));
    EXPECT_EQ(RunningReply(watcher), REPLY_OK) << "between hands";

    TableSession table(BotsBesideChairZero());
    ScriptedTableClient early(10009, 0);
    ASSERT_TRUE(early.Connect(table.Server().Port()));
    EXPECT_EQ(RunningReply(early), REPLY_OK) << "before the deal";
    table.Seat({ 0 });
    table.TakeStartRecords();
    EXPECT_EQ(RunningReply(table.Client(0)), REPLY_GAME_RUNNING) << "the seated player, during the hand";
    EXPECT_EQ(RunningReply(early), REPLY_GAME_RUNNING) << "anyone, during the hand";
}

TEST(RunningTable, TheComputerPlayersAnswerAQuitRequestAfterTheirDelayByTheServersRule)
{
    struct Case {
        BotQuitAnswer rule;
        int expected; // the answer word; -1: none comes
    };
    for (const Case c : { Case { BotQuitAnswer::Agree, 1 }, Case { BotQuitAnswer::Refuse, 0 },
             Case { BotQuitAnswer::Ignore, -1 } }) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        TableGameSettings settings = BotsBesideChairZero();
        settings.botQuitAnswer = c.rule;
        settings.botQuitAnswerMs = 400;
        TableSession table(settings);
        table.Seat({ 0 });
        table.TakeStartRecords();
        ScriptedTableClient& asker = table.Client(0);
        const auto asked = Clock::now();
        ASSERT_TRUE(asker.Send(mj::kQuitAsk, asker.Body(80, { { 16, 0x61 } })));
        if (c.expected < 0) {
            EXPECT_FALSE(asker.Take(mj::kQuitAnswer, 1500)) << "no answer";
            continue;
        }
        std::set<std::int32_t> answerers;
        for (int bot = 0; bot < 3; ++bot) {
            const auto answer = asker.Take(mj::kQuitAnswer, 3000);
            ASSERT_TRUE(answer) << "answer " << bot;
            // The server counts its delay from a clock of whole milliseconds.
            EXPECT_GE(Clock::now() - asked, std::chrono::milliseconds(399)) << "answered after a thought";
            ASSERT_EQ(answer->data.size(), 40u);
            const int chair = answer->Word(12);
            EXPECT_EQ(answer->Word(0), BotUserId(chair)) << "the answering chair's header";
            EXPECT_EQ(answer->Word(8), 3) << "the table";
            EXPECT_EQ(answer->Word(16), asker.UserId()) << "the asker";
            EXPECT_EQ(answer->Word(20), c.expected);
            answerers.insert(answer->Word(0));
        }
        EXPECT_EQ(answerers, (std::set<std::int32_t> { BotUserId(1), BotUserId(2), BotUserId(3) }));
        EXPECT_FALSE(asker.Take(mj::kQuitAnswer, 300)) << "one answer from each";
        EXPECT_EQ(RunningReply(asker), REPLY_GAME_RUNNING) << "the hand plays on until the asker leaves";
    }
}

} // namespace
