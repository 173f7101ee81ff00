// The table on its own clock: computer players playing whole hands, chairs
// that let their time run out, clients that drop and come back, and a
// looker-on let in to watch a hand.
#include "client/net/GameRequestCodes.h"
#include "client/net/NotifyCodes.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "mahjong/protocol/MJRequestBodies.h"
#include "rules/TileRules.h"
#include "tests/tools/test-server/TableSession.h"
#include "tools/test-server/BotSeats.h"
#include "tools/test-server/PlatformAccounts.h"
#include "tools/test-server/TableGame.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace server_test;
using Clock = std::chrono::steady_clock;

TableGameSettings FourBots(std::uint64_t seed)
{
    TableGameSettings settings;
    settings.botChairs = { 0, 1, 2, 3 };
    settings.seed = seed;
    settings.dealPauseMs = 0;
    settings.botDelayMs = 0;
    settings.claimSeconds = 1;
    settings.nextHandPauseMs = 600000;
    return settings;
}

// The steps of hand 1 as the log tells them.
std::vector<std::string> FirstHand(CGameTestServer& server)
{
    std::vector<std::string> steps;
    for (const std::string& line : server.LogLines()) {
        steps.push_back(line);
        if (line.rfind("hand 1 ended", 0) == 0)
            break;
    }
    return steps;
}

TEST(BotTable, FourBotsPlayAHandWithoutWaitingOutTheClaimClockAndTheSeedRepeatsIt)
{
    // Well under a second on a quiet machine; a table that waited out even a
    // handful of its dozens of one-second claim windows would take longer
    // than this on any machine.
    const auto started = Clock::now();
    TableSession first(FourBots(7));
    ASSERT_TRUE(first.Server().WaitForLog("hand 1 ended", 30000));
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
    TableSession second(FourBots(7));
    ASSERT_TRUE(second.Server().WaitForLog("hand 1 ended", 30000));
    const auto steps = FirstHand(first.Server());
    EXPECT_GT(steps.size(), 10u);
    EXPECT_EQ(steps, FirstHand(second.Server())) << "the same seed, the same hand";
    TableSession other(FourBots(8));
    ASSERT_TRUE(other.Server().WaitForLog("hand 1 ended", 30000));
    EXPECT_NE(steps, FirstHand(other.Server())) << "another seed, another hand";
}

TEST(BotTable, AClientAmongBotsHearsOfThemAndPlaysAlong)
{
    TableGameSettings settings = FourBots(3);
    settings.botChairs = { 1, 2, 3 };
    TableSession table(settings);
    table.Seat({ 0 });
    for (int bot = 1; bot <= 3; ++bot) {
        const auto sat = table.Client(0).Take(GAME_PLAYER_SAT);
        ASSERT_TRUE(sat);
        EXPECT_EQ(sat->data.size(), 136u);
        EXPECT_EQ(sat->Word(0), BotUserId(sat->Word(16)));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sat->data.data() + 36)), BotName(sat->Word(16)));
        const PlatformAccount account = AccountOf(sat->Word(0));
        EXPECT_EQ(sat->Word(84), account.nSilver);
        EXPECT_EQ(sat->Word(88), account.nLevelCode);
        EXPECT_EQ(sat->Word(92), account.nScore);
    }
    table.TakeStartRecords();
    // The client throws what it draws, catching after each throw of the
    // chair before it, until the hand ends.
    if (table.Banker() == 0) {
        ASSERT_EQ(table.Throw(0, table.Hand(0).front()).code, REPLY_OK);
    }
    for (int turn = 0; turn < 80 && !table.Client(0).Saw(MJ_HAND_END); ++turn) {
        const auto thrown = table.Client(0).Take(MJ_TILE_THROWN, 3000);
        if (!thrown || thrown->Word(4) != 1)
            continue;
        const Reply caught = table.Catch(0);
        if (caught.code == REPLY_OK) {
            EXPECT_EQ(table.Throw(0, caught.Word(4)).code, REPLY_OK);
        }
    }
    EXPECT_TRUE(table.Server().WaitForLog("hand 1 ended", 10000));
}

// The table on its own, with a connection over a socket pair (nothing reads
// the other end): the table's clock ticking between a client's enter and
// the end of its reply, where the server's tick thread can come in on a
// loaded machine, must not deal before the client has heard of the
// computer players: his client ignores seat notices once the hand runs.
TEST(BotTable, NoHandStartsBetweenAClientsEnterAndTheEndOfItsReply)
{
    int ends[2] = { -1, -1 };
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    const std::unique_ptr<int, void (*)(int*)> peer(&ends[1], [](int* fd) { close(*fd); });
    const auto connection = std::make_shared<CServerConnection>(
        ends[0], CServerConnection::Key {}, std::string(), [](const std::string&) {});
    TableGameSettings settings = FourBots(3);
    settings.botChairs = { 1, 2, 3 };
    settings.autoReady = true;
    CTableGame table(settings, nullptr);
    ASSERT_TRUE(table.Enter(connection, 10001, 0, false));
    table.Tick();
    EXPECT_FALSE(table.IsHandRunning()) << "dealt before the enter reply went out";
    table.AfterEnter(connection);
    EXPECT_TRUE(table.IsHandRunning()) << "every chair ready once the reply is out";
}

TableGameSettings Quick(int throwSeconds = 1, int claimSeconds = 1)
{
    TableGameSettings settings;
    settings.dealPauseMs = 0;
    settings.botDelayMs = 0;
    settings.throwSeconds = throwSeconds;
    // The banker's first turn times out as any turn does, and the scripted
    // clients play from their start records on.
    settings.firstTurnSeconds = throwSeconds;
    settings.clientDealMs = 0;
    settings.claimSeconds = claimSeconds;
    settings.nextHandPauseMs = 600000;
    settings.seed = 5;
    return settings;
}

// Four scripted clients seated and dealt, the banker saying nothing: the
// table throws for him once his time is up.
struct SilentBanker {
    explicit SilentBanker(const TableGameSettings& settings)
        : table(settings)
    {
        table.Seat({ 0, 1, 2, 3 });
        dealt = Clock::now();
        table.TakeStartRecords();
        banker = table.Banker();
    }
    // The throw notice as the chair after the banker hears it.
    std::optional<Notice> Thrown(int timeoutMs)
    {
        return table.Client((banker + 1) % 4).Take(MJ_TILE_THROWN, timeoutMs);
    }

    TableSession table;
    Clock::time_point dealt;
    int banker = -1;
};

TEST(TimedTable, ASilentChairIsThrownForAtItsTimeOut)
{
    SilentBanker silent(Quick());
    // The table throws for the banker after 1 + 2 seconds.
    const auto thrown = silent.Thrown(6000);
    ASSERT_TRUE(thrown);
    EXPECT_GE(Clock::now() - silent.dealt, std::chrono::milliseconds(2800));
    EXPECT_EQ(thrown->Word(4), silent.banker);
    EXPECT_TRUE(silent.table.Server().WaitForLog("chair " + std::to_string(silent.banker) + " ran out of time"));
}

// The clients count the banker's first turn from the end of their deal as
// twenty seconds, longer than this table's throw time: the table waits them out.
TEST(TimedTable, TheBankersFirstTurnRunsAsLongAsTheClientsCountIt)
{
    TableGameSettings settings = Quick();
    settings.firstTurnSeconds = TableGameSettings().firstTurnSeconds;
    ASSERT_EQ(settings.firstTurnSeconds, 20);
    settings.throwGraceMs = 0;
    SilentBanker silent(settings);
    // After the start records: the table's turn began before this.
    const auto started = Clock::now();
    EXPECT_FALSE(silent.Thrown(19500)) << "thrown before the clients' twenty seconds were up";
    const auto thrown = silent.Thrown(10000);
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->Word(4), silent.banker);
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(19500));
}

// A client counts the banker's first turn only from the end of its own
// dice and deal, however short the table's deal pause: the table gives that
// turn its time from there, so no client's time-out races the table's.
TEST(TimedTable, TheBankersFirstTurnCountsFromTheClientsDealsEndWhateverTheDealPause)
{
    TableGameSettings settings = Quick();
    settings.clientDealMs = TableGameSettings().clientDealMs;
    ASSERT_GT(settings.clientDealMs, 4000) << "two pairs of dice and four hands laid";
    settings.throwGraceMs = 0;
    for (const int pauseMs : { 0, 1000 }) {
        SCOPED_TRACE(pauseMs);
        settings.dealPauseMs = pauseMs;
        SilentBanker silent(settings);
        const auto counted = std::chrono::milliseconds(settings.clientDealMs + 1000);
        EXPECT_FALSE(silent.Thrown(static_cast<int>(counted.count()) - 500))
            << "thrown before the clients' deal and their first turn were over";
        const auto thrown = silent.Thrown(10000);
        ASSERT_TRUE(thrown);
        EXPECT_EQ(thrown->Word(4), silent.banker);
        EXPECT_GE(Clock::now() - silent.dealt, counted - std::chrono::milliseconds(500));
    }
}

TEST(TimedTable, AFrozenTableLetsNoTimeRunOutAndGoesOnWithTheRestOfItsTimeWhenItRunsAgain)
{
    SilentBanker silent(Quick());
    CTableGame& game = silent.table.Server().Game();
    game.SetFrozen(true);
    const auto left = std::chrono::milliseconds(3000) - (Clock::now() - silent.dealt);
    // The banker's 1 + 2 seconds pass on the system's clock, not on the table's.
    EXPECT_FALSE(silent.Thrown(3500)) << "thrown while frozen";
    game.SetFrozen(false);
    const auto thawed = Clock::now();
    const auto thrown = silent.Thrown(6000);
    ASSERT_TRUE(thrown) << "never thrown once the clock ran again";
    EXPECT_EQ(thrown->Word(4), silent.banker);
    // What was left of the time when the table froze runs first.
    EXPECT_GE(Clock::now() - thawed, left - std::chrono::milliseconds(300));
}

TEST(TimedTable, TheThrowGraceIsTheTimePastTheThrowTimeBeforeTheTableThrowsForAChair)
{
    struct Case {
        int graceMs;
        int earliestMs;
        int latestMs;
    };
    // A throw time of 1 s: with no grace the table throws after that second alone.
    for (const Case c : { Case { 0, 800, 2900 }, Case { 3000, 3800, 8000 } }) {
        SCOPED_TRACE(c.graceMs);
        TableGameSettings settings = Quick();
        settings.throwGraceMs = c.graceMs;
        SilentBanker silent(settings);
        const auto thrown = silent.Thrown(8000);
        ASSERT_TRUE(thrown);
        const auto took = Clock::now() - silent.dealt;
        EXPECT_GE(took, std::chrono::milliseconds(c.earliestMs));
        EXPECT_LE(took, std::chrono::milliseconds(c.latestMs));
        EXPECT_EQ(thrown->Word(4), silent.banker);
    }
}

TEST(TimedTable, TheNextClientCatchesAndThrowsForAStalledChairOnlyOnceItsTimeIsUp)
{
    TableSession table(Quick(10));
    table.Seat({ 0, 1, 2, 3 });
    table.TakeStartRecords();
    const int banker = table.Banker();
    const int silent = (banker + 3) % 4;
    const int helper = (silent + 3) % 4;
    ScriptedTableClient& proxy = table.Client(helper);
    const auto autoCatch
        = proxy.Body(96, { { 20, 3 }, { 24, helper }, { 28, proxy.UserId() } }, 10000 + silent, silent);
    const auto forWrongChair
        = proxy.Body(96, { { 20, 3 }, { 24, helper }, { 28, proxy.UserId() } }, 10000 + banker, banker);
    ASSERT_EQ(table.Throw(banker, table.Hand(banker).front()).code, REPLY_OK);
    table.PassAll(banker);
    ASSERT_TRUE(table.Server().WaitForLog("claim window of chair " + std::to_string(banker) + " closed"));
    const auto closed = Clock::now();
    EXPECT_EQ(proxy.Request(MJ_CATCH, autoCatch).code, MJ_REPLY_THROW_REFUSED) << "too early";
    EXPECT_EQ(proxy.Request(MJ_CATCH, forWrongChair).code, kReplyBadRequest) << "not the chair before it";
    std::this_thread::sleep_until(closed + std::chrono::milliseconds(4100));
    EXPECT_EQ(proxy.Request(MJ_CATCH, autoCatch).code, REPLY_OK);
    const auto caught = table.Client(silent).Take(MJ_TILE_CAUGHT);
    ASSERT_TRUE(caught);
    EXPECT_EQ(caught->Word(0), silent);
    EXPECT_NE(caught->Word(4), mjwire::kHiddenTile) << "its own client sees the tile";
    const auto autoThrow
        = proxy.Body(104, { { 16, 1 }, { 20, 3 }, { 24, helper }, { 28, proxy.UserId() } }, 10000 + silent, silent);
    EXPECT_EQ(proxy.Request(MJ_THROW, autoThrow).code, MJ_REPLY_THROW_REFUSED) << "its throw time is not up";
}

TEST(TimedTable, AClientThatDropsKeepsItsChairAndGetsTheRunningHandBack)
{
    TableSession table(Quick(30, 30));
    table.Seat({ 0, 1, 2, 3 });
    table.TakeStartRecords();
    const int dropped = (table.Banker() + 2) % 4;
    const std::vector<int> hand = table.Hand(dropped);
    table.Client(dropped).Close();
    for (int chair = 0; chair < 4; ++chair) {
        if (chair == dropped)
            continue;
        const auto left = table.Client(chair).Take(MJ_PLAYER_PRESENCE);
        ASSERT_TRUE(left) << "chair " << chair;
        EXPECT_EQ(left->Word(12), dropped);
        EXPECT_EQ(left->Word(16), 2);
    }
    ScriptedTableClient again(10000 + dropped, dropped);
    ASSERT_TRUE(again.Connect(table.Server().Port()));
    const Reply entered = again.Enter();
    ASSERT_EQ(entered.code, 200500);
    ASSERT_EQ(entered.data.size(), sizeof(rules::TableSnapshotRecord));
    EXPECT_EQ(entered.Word(56) & 1, 1) << "the hand is running";
    EXPECT_EQ(entered.Word(4852 + 4 * static_cast<std::size_t>(dropped)), 13);
    std::vector<int> restored;
    for (int i = 0; i < 32; ++i)
        if (entered.Word(4868 + 4 * static_cast<std::size_t>(i)) >= 0)
            restored.push_back(entered.Word(4868 + 4 * static_cast<std::size_t>(i)));
    EXPECT_EQ(restored, hand) << "its own hand, and no other";
    again.Send(MJ_PLAYER_PRESENCE, again.Body(32, { { 16, 1 } }));
    for (int chair = 0; chair < 4; ++chair) {
        if (chair == dropped)
            continue;
        const auto back = table.Client(chair).Take(MJ_PLAYER_PRESENCE);
        ASSERT_TRUE(back) << "chair " << chair;
        EXPECT_EQ(back->Word(16), 1);
    }
    ScriptedTableClient stranger(10099, dropped);
    ASSERT_TRUE(stranger.Connect(table.Server().Port()));
    EXPECT_NE(stranger.Enter().code, 200500) << "the chair is taken while its player is back";
}

TEST(TimedTable, ALookerOnLetInGetsTheWatchedHand)
{
    TableSession table(Quick(30));
    table.Seat({ 0, 1, 2, 3 });
    table.TakeStartRecords();
    const int watched = (table.Banker() + 3) % 4;
    ScriptedTableClient looker(20000, watched);
    ASSERT_TRUE(looker.Connect(table.Server().Port()));
    const Reply entered = looker.Enter(true);
    ASSERT_EQ(entered.code, 200500);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(entered.Word(4868 + 4 * static_cast<std::size_t>(i)), -1) << "no hand before it is let in";
    looker.Send(MJ_KANPAI_ASK, looker.Body(32, {}));
    const auto asked = table.Client(watched).Take(MJ_KANPAI_ASK);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->Word(0), 20000);
    ScriptedTableClient& player = table.Client(watched);
    player.Send(MJ_KANPAI_PERMIT, player.Body(40, { { 16, 20000 }, { 20, 1 } }));
    const auto replaced = looker.Take(MJ_HAND_REPLACED);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->Word(4), watched);
    ASSERT_EQ(replaced->Word(8), 13);
    std::vector<int> shown;
    for (int i = 0; i < 13; ++i)
        shown.push_back(replaced->Word(12 + 4 * static_cast<std::size_t>(i)));
    EXPECT_EQ(shown, table.Hand(watched));
    EXPECT_TRUE(looker.Take(MJ_KANPAI_PERMITTED));
    EXPECT_FALSE(player.Saw(MJ_KANPAI_PERMITTED)) << "the deciding player shows its own answer";
    // The looker now sees the watched chair's catch.
    const int banker = table.Banker();
    ASSERT_EQ(table.Throw(banker, table.Hand(banker).front()).code, REPLY_OK);
    table.PassAll(banker);
    const Reply caught = table.Catch(watched);
    ASSERT_EQ(caught.code, REPLY_OK);
    const auto seen = looker.Take(MJ_TILE_CAUGHT);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->Word(4), caught.Word(4));
}

TEST(TimedTable, QuitRequestsAreCountedAndLeavingARunningHandEndsTheGame)
{
    TableSession table(Quick(30, 30));
    table.Seat({ 0, 1, 2, 3 });
    table.TakeStartRecords();
    ScriptedTableClient& asker = table.Client(1);
    asker.Send(MJ_QUIT_ASK, asker.Body(80, { { 16, 0x61 } }));
    for (int chair : { 0, 2, 3 }) {
        const auto asked = table.Client(chair).Take(MJ_QUIT_ASK);
        ASSERT_TRUE(asked) << "chair " << chair;
        EXPECT_EQ(asked->Word(0), asker.UserId());
    }
    ScriptedTableClient& answerer = table.Client(2);
    answerer.Send(MJ_QUIT_ANSWER, answerer.Body(40, { { 16, asker.UserId() }, { 20, 0 } }));
    EXPECT_TRUE(asker.Take(MJ_QUIT_ANSWER));
    const Reply state = asker.Request(GAME_RESYNC, asker.Body(32, {}));
    ASSERT_EQ(state.code, REPLY_OK);
    EXPECT_EQ(state.Word(5044 + 4), 1) << "chair 1 asked once";
    EXPECT_EQ(state.Word(5044), 0);

    ScriptedTableClient& leaver = table.Client(3);
    leaver.Send(GAME_LEAVE, leaver.Body(96, {}));
    for (int chair : { 0, 1, 2 }) {
        const auto over = table.Client(chair).Take(GAME_OVER);
        ASSERT_TRUE(over) << "chair " << chair;
        EXPECT_EQ(over->Word(4), 3);
        EXPECT_EQ(over->Word(8), 1) << "left by force";
        EXPECT_LT(over->Word(20), 0);
    }
    EXPECT_TRUE(table.Server().WaitForLog("hand 1 stopped: chair 3 left by force"));
}

} // namespace
