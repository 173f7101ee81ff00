// A request that waits for its reply holds the game: while the own turn's
// clock runs out, and the table's timers fall due, the client sends nothing
// until the reply came (or the wait timed out), as the test server's log of
// each request's arrival and each reply's going out shows. Each row runs in a
// process of its own, so the late answers wait side by side.
#include "client/net/GameRequestCodes.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "mahjong/table/SceneRecords.h"
#include "tests/mahjong/play/PlaySession.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace client_e2e;
using namespace play_test;

namespace {

// How long the client waits for a mahjong request's reply, less a margin:
// a request that arrives this long after an unanswered one came after its wait.
constexpr long long kClientWaitMs = 9500;

struct Exchange {
    std::int32_t code = 0;
    std::int32_t serial = 0;
    bool waits = false;
    long long arrivedMs = 0;
    long long endsMs = -1; // its reply went, or the client's wait ran out; -1 while open
    bool dropped = false;
};

// The server's log read into its requests, each with the end of its wait.
std::vector<Exchange> Exchanges(const std::vector<std::string>& lines)
{
    std::vector<Exchange> exchanges;
    std::map<std::int32_t, std::size_t> bySerial;
    for (const std::string& line : lines) {
        int code = 0;
        int serial = 0;
        char kind[8] = {};
        long long ms = 0;
        if (std::sscanf(line.c_str(), "request %d serial %d %7s at %lld ms", &code, &serial, kind, &ms) == 4) {
            exchanges.push_back({ code, serial, std::string(kind) == "waits", ms, -1, false });
            bySerial[serial] = exchanges.size() - 1;
        } else if (std::sscanf(line.c_str(), "reply to serial %d %7s at %lld ms", &serial, kind, &ms) == 3) {
            const auto found = bySerial.find(serial);
            if (found == bySerial.end())
                continue;
            Exchange& exchange = exchanges[found->second];
            exchange.dropped = std::string(kind) == "dropped";
            exchange.endsMs = exchange.dropped ? exchange.arrivedMs + kClientWaitMs : ms;
        }
    }
    return exchanges;
}

// Every request that arrived while an earlier one of the client still waited.
std::vector<std::string> SentInsideAWait(const std::vector<Exchange>& exchanges)
{
    std::vector<std::string> found;
    for (std::size_t i = 0; i < exchanges.size(); ++i) {
        const Exchange& outer = exchanges[i];
        if (!outer.waits)
            continue;
        const long long ends = outer.endsMs >= 0 ? outer.endsMs : outer.arrivedMs + kClientWaitMs;
        for (std::size_t j = i + 1; j < exchanges.size(); ++j) {
            const Exchange& inner = exchanges[j];
            if (inner.arrivedMs >= ends)
                break;
            std::ostringstream text;
            text << "request " << inner.code << " arrived " << inner.arrivedMs - outer.arrivedMs
                 << " ms into the wait of request " << outer.code << " (serial " << outer.serial << ")";
            found.push_back(text.str());
        }
    }
    return found;
}

std::string ServerLogText(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

struct LateAnswer {
    const char* name;
    int code;
    int delayMs; // 0: never answered
};

std::string RowName(const testing::TestParamInfo<LateAnswer>& info)
{
    return std::string(info.param.name) + (info.param.delayMs > 0 ? std::to_string(info.param.delayMs) : "Never");
}

class HeldWaitTest : public PlaySessionTest, public testing::WithParamInterface<LateAnswer> {
protected:
    void SetUp() override
    {
        SessionOptions options = BotTable({ 1, 2, 3 }, false);
        // The own turn's clock runs out within the late answers' waits.
        options.serverTable.throwSeconds = 2;
        options.serverTable.claimSeconds = 1;
        options.serverTable.botDelayMs = 50;
        options.serverTable.nextHandPauseMs = 600000;
        Start(options);
    }
    bool OwnTurnEnding()
    {
        CVariantScene& scene = app->Scene();
        return scene.PlayingFlag() != 0 && scene.StateBlock().bClockStarted != 0
            && scene.StateBlock().nClockTarget == mjscene::kOwnClockTarget
            && scene.Hand(mjscene::kOwnPosition, 0).bPresent != 0 && scene.GetCountdown() == 1;
    }
    RequestHeader Own() const { return RequestHeader { kUser, app->GetRoomId(), kTable, kChair }; }
    // The row's request, as the game or the player makes it.
    void Send(int code)
    {
        CVariantConnection& connection = app->Connection();
        mjwire::ClaimBody claim {};
        claim.header = Own();
        claim.nChair = kThrower;
        claim.nTile = 17;
        claim.nTiles[0] = 16;
        claim.nTiles[1] = 18;
        claim.nTiles[2] = -1;
        mjwire::ReplyBlock reply {};
        switch (code) {
        case MJ_THROW:
            app->Scene().ThrowTile(0);
            break;
        case MJ_CATCH: {
            mjwire::CatchBody caught {};
            caught.header = Own();
            caught.nTable = kTable;
            caught.nChair = kChair;
            caught.nUserId = kUser;
            connection.RequestCatch(caught, reply);
            break;
        }
        case MJ_PENG_EXECUTE:
            connection.RequestPengExecute(claim);
            break;
        case MJ_CHI_EXECUTE:
            connection.RequestChiExecute(claim);
            break;
        case MJ_GANG_EXECUTE_A:
            connection.RequestGangExecute(MJ_GANG_EXECUTE_A, claim, reply);
            break;
        case MJ_HU: {
            mjwire::HuBody hu {};
            hu.header = Own();
            hu.nChair = kChair;
            hu.nTile = 17;
            hu.nWay = 2;
            connection.RequestHu(hu);
            break;
        }
        default:
            FAIL() << "no row for request " << code;
        }
    }
};

TEST_P(HeldWaitTest, NothingIsSentInsideTheWaitAndTheGameGoesOnAfterIt)
{
    const LateAnswer& row = GetParam();
    ASSERT_TRUE(PumpUntil([this] { return OwnTurnEnding(); }, 30000)) << "the own turn never came";
    std::string error;
    const std::string fault = row.delayMs > 0 ? "delay " + std::to_string(row.code) + " " + std::to_string(row.delayMs)
                                              : "drop " + std::to_string(row.code);
    ASSERT_TRUE(Server().Faults().Parse(fault, error)) << error;
    const int resyncsBefore = Server().CountRequests(GAME_RESYNC);
    Send(row.code);
    if (HasFatalFailure())
        return;

    std::vector<std::string> lines = Server().LogLines();
    std::vector<Exchange> exchanges = Exchanges(lines);
    EXPECT_EQ(SentInsideAWait(exchanges), std::vector<std::string> {}) << ServerLogText(lines);
    EXPECT_TRUE(app->Connection().IsConnected());
    // The table goes on once the wait is over: the held clock ends the turn,
    // here or at the server, and the hand moves past the own chair.
    const std::size_t seen = lines.size();
    EXPECT_TRUE(PumpUntil([&] {
        const std::vector<std::string> now = Server().LogLines();
        for (std::size_t i = seen; i < now.size(); ++i)
            if (now[i].find("chair 1 threw") != std::string::npos || now[i].find("hand 1 ended") != std::string::npos)
                return true;
        return false;
    })) << ServerLogText(Server().LogLines());
    lines = Server().LogLines();
    EXPECT_EQ(SentInsideAWait(Exchanges(lines)), std::vector<std::string> {}) << ServerLogText(lines);
    if (row.delayMs == 0) {
        // The wait ran out: the table state is asked for after it, not inside it.
        EXPECT_EQ(Server().CountRequests(GAME_RESYNC), resyncsBefore + 1) << ServerLogText(lines);
        const std::vector<Exchange> all = Exchanges(lines);
        const auto dropped
            = std::find_if(all.begin(), all.end(), [&](const Exchange& e) { return e.code == row.code && e.dropped; });
        ASSERT_NE(dropped, all.end()) << ServerLogText(lines);
        const auto next = std::next(dropped);
        ASSERT_NE(next, all.end());
        EXPECT_EQ(next->code, GAME_RESYNC) << "the first request after the unanswered one";
        EXPECT_GE(next->arrivedMs - dropped->arrivedMs, kClientWaitMs);
    }
}

// Each request kind answered a second and three seconds late; the throw, the
// turn's own request, also nine seconds late and never (the wait is the same
// for every kind, so the longest cases run once).
INSTANTIATE_TEST_SUITE_P(LateAnswers, HeldWaitTest,
    testing::Values(LateAnswer { "Throw", MJ_THROW, 1000 }, LateAnswer { "Throw", MJ_THROW, 3000 },
        LateAnswer { "Throw", MJ_THROW, 9000 }, LateAnswer { "Throw", MJ_THROW, 0 },
        LateAnswer { "Catch", MJ_CATCH, 1000 }, LateAnswer { "Catch", MJ_CATCH, 3000 },
        LateAnswer { "Peng", MJ_PENG_EXECUTE, 1000 }, LateAnswer { "Peng", MJ_PENG_EXECUTE, 3000 },
        LateAnswer { "Chi", MJ_CHI_EXECUTE, 1000 }, LateAnswer { "Chi", MJ_CHI_EXECUTE, 3000 },
        LateAnswer { "Gang", MJ_GANG_EXECUTE_A, 1000 }, LateAnswer { "Gang", MJ_GANG_EXECUTE_A, 3000 },
        LateAnswer { "Hu", MJ_HU, 1000 }, LateAnswer { "Hu", MJ_HU, 3000 }),
    RowName);

} // namespace
