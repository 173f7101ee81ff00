// The table as a client meets a real server's: the running-game query
// answered by whether a hand is under way, the computer players answering a
// quit request by the rule the server was given, and a quit that every
// other player agreed to ending the table's game, for the asker too,
// without a penalty.
#include "client/net/GameRequestCodes.h"
#include "client/net/NotifyCodes.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "tests/tools/test-server/TableSession.h"
#include "tools/test-server/BotSeats.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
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
    for (const Case c :
        { Case { BotQuitAnswer::Agree, 1 }, Case { BotQuitAnswer::Refuse, 0 }, Case { BotQuitAnswer::Ignore, -1 } }) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        TableGameSettings settings = BotsBesideChairZero();
        settings.botQuitAnswer = c.rule;
        settings.botQuitAnswerMs = 400;
        TableSession table(settings);
        table.Seat({ 0 });
        table.TakeStartRecords();
        ScriptedTableClient& asker = table.Client(0);
        const auto asked = Clock::now();
        ASSERT_TRUE(asker.Send(MJ_QUIT_ASK, asker.Body(80, { { 16, 0x61 } })));
        if (c.expected < 0) {
            EXPECT_FALSE(asker.Take(MJ_QUIT_ANSWER, 1500)) << "no answer";
            continue;
        }
        std::set<std::int32_t> answerers;
        for (int bot = 0; bot < 3; ++bot) {
            const auto answer = asker.Take(MJ_QUIT_ANSWER, 3000);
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
        EXPECT_FALSE(asker.Take(MJ_QUIT_ANSWER, 300)) << "one answer from each";
        // Leave from every other player ends the table's game; a refusal plays on.
        EXPECT_EQ(RunningReply(asker), c.expected == 1 ? REPLY_OK : REPLY_GAME_RUNNING);
    }
}

// Chairs 0 and 1 are clients, 2 and 3 computer players that agree at once.
class AgreedQuit : public testing::Test {
protected:
    void SetUp() override
    {
        TableGameSettings settings = BotsBesideChairZero();
        settings.botChairs = { 2, 3 };
        settings.botQuitAnswerMs = 0;
        settings.nextHandPauseMs = 0;
        table = std::make_unique<TableSession>(settings);
        table->Seat({ 0, 1 });
        table->TakeStartRecords();
    }
    ScriptedTableClient& Asker() { return table->Client(0); }
    ScriptedTableClient& Other() { return table->Client(1); }
    void Ask()
    {
        ASSERT_TRUE(Asker().Send(MJ_QUIT_ASK, Asker().Body(80, { { 16, 0x61 } })));
        ASSERT_TRUE(Other().Take(MJ_QUIT_ASK));
        for (int bot = 0; bot < 2; ++bot)
            ASSERT_TRUE(Other().Take(MJ_QUIT_ANSWER)) << "the computer players answer";
    }
    void Answer(int agree)
    {
        ASSERT_TRUE(Other().Send(MJ_QUIT_ANSWER, Other().Body(40, { { 16, 10000 }, { 20, agree } })));
    }

    std::unique_ptr<TableSession> table;
};

TEST_F(AgreedQuit, EndsTheTablesGameOnceEveryOtherPlayerAgreedAndTheAskerLeavesWithoutAPenalty)
{
    Ask();
    EXPECT_EQ(RunningReply(Asker()), REPLY_GAME_RUNNING) << "one player has not answered yet";
    Answer(1);
    ASSERT_TRUE(table->Server().WaitForLog("every other player agreed to the quit of chair 0"));
    // The game is over for everyone, the asker too: he leaves with the
    // others' leave, not by force.
    for (ScriptedTableClient* told : { &Other(), &Asker() }) {
        SCOPED_TRACE(told->Chair());
        const auto over = told->Take(GAME_OVER);
        ASSERT_TRUE(over) << "a player who is not told keeps playing a stopped hand";
        EXPECT_EQ(over->Word(4), 0) << "the chair that leaves";
        EXPECT_EQ(over->Word(8), 0) << "not by force";
        EXPECT_EQ(over->Word(20), 0) << "no score taken";
        EXPECT_EQ(over->Word(24), 0) << "no silver taken";
    }
    EXPECT_EQ(RunningReply(Asker()), REPLY_OK) << "the asker's close finds no running game";
    EXPECT_EQ(RunningReply(Other()), REPLY_OK);

    Asker().Send(GAME_LEAVE, Asker().Body(96, {}));
    ASSERT_TRUE(table->Server().WaitForLog("chair 0 left as agreed"));
    ASSERT_TRUE(Other().Take(GAME_PLAYER_LEFT));
    EXPECT_FALSE(Other().Take(GAME_OVER, 300)) << "no forced quit follows";

    // The chair is free again, and a new player there starts a new game.
    ScriptedTableClient next(10009, 0);
    ASSERT_TRUE(next.Connect(table->Server().Port()));
    ASSERT_EQ(next.Enter().code, 200500);
    next.Ready();
    Other().Ready();
    ASSERT_TRUE(next.Take(MJ_HAND_START)) << "a hand starts once the chair was left";
    EXPECT_EQ(RunningReply(next), REPLY_GAME_RUNNING);
}

TEST_F(AgreedQuit, NoHandStartsWhileTheAgreedPlayerSitsAndAnyRefusalPlaysOn)
{
    Ask();
    Answer(0);
    // One refusal fails the request, whatever the computer players said.
    EXPECT_FALSE(table->Server().WaitForLog("agreed to the quit", 500));
    EXPECT_EQ(RunningReply(Asker()), REPLY_GAME_RUNNING);
    EXPECT_FALSE(Other().Take(GAME_OVER, 100));

    // A second request, agreed by all: the table waits for the asker to go.
    Ask();
    Answer(1);
    ASSERT_TRUE(Other().Take(GAME_OVER));
    Asker().Ready();
    Other().Ready();
    EXPECT_FALSE(Asker().Take(MJ_HAND_START, 1500)) << "no hand while the agreed player sits";
    EXPECT_EQ(RunningReply(Asker()), REPLY_OK);
    // His line's end is his leave.
    Asker().Close();
    EXPECT_TRUE(table->Server().WaitForLog("chair 0 left as agreed"));
}

} // namespace
