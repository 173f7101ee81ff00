// A fault script's refusal is a server's refusal: the table takes nothing of
// the refused request, so the hand the server holds for the chair (its
// "holds" line) stays as it was and the hand plays on from there, while a
// scripted acceptance is taken as any request the table allows.
#include "client/net/GameRequestCodes.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "tests/tools/test-server/TableSession.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace server_test;

// Chair 0, the banker, throws 5m; chair 3 (next) may chi it with 4m 6m, and
// nobody else may claim it.
const StackedDeck kRefusalDeck { { "147m 5m 147s 147p 234z 6z", "369m 369s 258p 22z 6z 9s", "258m 258s 369p 11z 6z 9m",
                                 "46m 123s 456s 789p 11z" },
    "" };

// The chair's hand as the server last logged it.
std::string LastHolds(CGameTestServer& server, int chair)
{
    const std::string head = "chair " + std::to_string(chair) + " holds";
    const std::vector<std::string> lines = server.LogLines();
    const auto last = std::find_if(
        lines.rbegin(), lines.rend(), [&](const std::string& line) { return line.rfind(head, 0) == 0; });
    return last == lines.rend() ? std::string() : *last;
}

bool Logged(CGameTestServer& server, const std::string& text)
{
    const std::vector<std::string> lines = server.LogLines();
    return std::any_of(
        lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

std::vector<int> Sorted(std::vector<int> tiles)
{
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

// The tiles of a "holds" line.
std::vector<int> TilesOf(const std::string& holds)
{
    std::vector<int> tiles;
    const std::size_t at = holds.find(" holds");
    if (at == std::string::npos)
        return tiles;
    std::size_t pos = at + 6;
    while (pos < holds.size()) {
        std::size_t used = 0;
        tiles.push_back(std::stoi(holds.substr(pos), &used));
        pos += used;
    }
    return Sorted(tiles);
}

struct ScriptedRefusal : ::testing::Test {
    TableSession table { ScriptedTableSettings(), &kRefusalDeck };

    void SetUp() override
    {
        table.Seat({ 0, 1, 2, 3 });
        table.TakeStartRecords();
    }
    void Script(std::int32_t code, std::int32_t reply)
    {
        std::string error;
        ASSERT_TRUE(table.Server().Faults().Parse(
            "reply " + std::to_string(code) + " " + std::to_string(reply) + "\n", error))
            << error;
    }
};

TEST_F(ScriptedRefusal, ARefusedThrowChiOrCatchLeavesTheServersHandAsItWasAndTheHandPlaysOn)
{
    CGameTestServer& server = table.Server();
    const int tile = table.Held(0, "5m");
    const std::string banker = LastHolds(server, 0);
    ASSERT_EQ(TilesOf(banker), Sorted(table.Hand(0))) << banker;
    Script(MJ_THROW, MJ_REPLY_THROW_REFUSED);
    ASSERT_EQ(table.Throw(0, tile).code, MJ_REPLY_THROW_REFUSED);
    EXPECT_EQ(LastHolds(server, 0), banker) << "the refused throw was thrown at the server";
    EXPECT_FALSE(Logged(server, "chair 0 threw"));
    ASSERT_EQ(table.Throw(0, tile).code, REPLY_OK) << "the turn is still the banker's";
    table.PassAll(0, { 3 });

    ScriptedTableClient& next = table.Client(3);
    std::vector<std::uint8_t> chi = next.Body(64, { { 16, 0 }, { 20, tile } });
    const std::int32_t pair[] = { table.Held(3, "4m"), table.Held(3, "6m"), -1 };
    std::memcpy(chi.data() + 24, pair, sizeof pair);
    const std::string dealt = LastHolds(server, 3);
    ASSERT_EQ(TilesOf(dealt), Sorted(table.Hand(3))) << dealt;
    ASSERT_TRUE(next.Send(MJ_CHI_ANNOUNCE, chi));
    Script(MJ_CHI_EXECUTE, MJ_REPLY_THROW_REFUSED);
    ASSERT_EQ(next.Request(MJ_CHI_EXECUTE, chi).code, MJ_REPLY_THROW_REFUSED);
    EXPECT_EQ(LastHolds(server, 3), dealt) << "the refused chi was laid at the server";
    EXPECT_FALSE(Logged(server, "chair 3 chi"));
    EXPECT_FALSE(table.Client(0).Saw(MJ_CHI_PLACED));

    // The chair lets the discard go, and catches: a scripted "no tile" draws nothing.
    next.Send(MJ_PASS, next.Body(40, { { 16, 0 }, { 20, tile } }));
    ASSERT_TRUE(server.WaitForLog("claim window of chair 0 closed"));
    Script(MJ_CATCH, MJ_REPLY_NO_TILE);
    ASSERT_EQ(table.Catch(3).code, MJ_REPLY_NO_TILE);
    EXPECT_EQ(LastHolds(server, 3), dealt) << "the refused catch drew at the server";
    EXPECT_FALSE(Logged(server, "chair 3 caught"));
    const Reply caught = table.Catch(3);
    ASSERT_EQ(caught.code, REPLY_OK) << "the turn is still chair 3's to catch";
    ASSERT_EQ(table.Throw(3, caught.Word(4)).code, REPLY_OK);
    EXPECT_EQ(TilesOf(LastHolds(server, 3)), Sorted(table.Hand(3))) << "the dealt hand, as the chair keeps it";
}

// An acceptance is taken as the table takes the request: the chi is laid.
TEST_F(ScriptedRefusal, AScriptedAcceptanceIsTakenAsTheTableTakesTheRequest)
{
    const int tile = table.Held(0, "5m");
    ASSERT_EQ(table.Throw(0, tile).code, REPLY_OK);
    table.PassAll(0, { 3 });
    ScriptedTableClient& next = table.Client(3);
    std::vector<std::uint8_t> chi = next.Body(64, { { 16, 0 }, { 20, tile } });
    const std::int32_t pair[] = { table.Held(3, "4m"), table.Held(3, "6m"), -1 };
    std::memcpy(chi.data() + 24, pair, sizeof pair);
    Script(MJ_CHI_EXECUTE, REPLY_OK);
    ASSERT_EQ(next.Request(MJ_CHI_EXECUTE, chi).code, REPLY_OK);
    EXPECT_TRUE(table.Client(0).Take(MJ_CHI_PLACED)) << "the others see the chi laid";
    table.Forget(3, pair[0]);
    table.Forget(3, pair[1]);
    EXPECT_EQ(TilesOf(LastHolds(table.Server(), 3)), Sorted(table.Hand(3)));
}

} // namespace
