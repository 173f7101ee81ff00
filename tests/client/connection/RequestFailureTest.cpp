// Replies, time-outs, lost connections and the server's fault script, as the
// synchronous request reports them.
#include "client/net/GameRequestCodes.h"
#include "client/net/ReplyTexts.h"
#include "foundation/NetMessages.h"
#include "tests/client/connection/ConnectionFixture.h"
#include "tests/support/GbkPrint.h"

#include <chrono>
#include <thread>

namespace connection_test {
namespace {

using testing_support::Gbk;
using Clock = std::chrono::steady_clock;

// What one synchronous request gave back. The starting values are ones the tests can recognise, so
// a field the request did not write shows as "unchanged" or -1.
struct Exchange {
    int result = -1;
    std::string text = "unchanged";
    int length = 0;
    int replyCode = -1;
    std::unique_ptr<std::uint8_t[]> data;
    long long elapsedMs = 0;
};

// length goes in as the 8 bytes of the body and comes back as the size of the reply's data, so a
// test that reads 4 or 0 there sees a value the request wrote. A wait of 0 sends without waiting
// for the reply.
Exchange Request(CGameConnection& connection, int code, int wait = 1)
{
    Exchange e;
    const std::uint8_t body[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    e.length = sizeof body;
    const auto started = Clock::now();
    e.result = connection.SendRequestSync(e.text, code, e.length, body, e.replyCode, e.data, wait);
    e.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    return e;
}

TEST(RequestTimeouts, ByRequestCode)
{
    CGameConnection connection;
    // Pairs of request code and time-out in seconds. No connection is needed, since the values are
    // only looked up.
    const int cases[][2] = { { GAME_ENTER, 30 }, { GAME_CHECK_VERSION, 15 }, { GAME_ASK_LEAVE, 5 },
        { GAME_QUERY_RUNNING, 5 }, { GAME_RESYNC, 10 }, { GAME_LEAVE, 10 }, { 221080, 10 }, { 229000, 10 } };
    for (const auto& [code, seconds] : cases)
        EXPECT_EQ(connection.GetRequestTimeout(code), seconds) << code;
}

TEST_F(ConnectionTest, EveryKnownReplyCodeGivesItsText)
{
    ConnectDirect();
    struct Case {
        int code;
        const char* text; // null: the caller's text stays
    } cases[] = {
        { 1000, "对象不存在。" },
        { 1001, "对象已存在。" },
        { 1010, "请求处理失败。" },
        { 10000, "不支持的请求。" },
        { 210008, "用户认证失败。" },
        { 210010, "游戏还没有准备好,请稍候再旁观。" },
        { 210020, "没有空余的旁观位置。" },
        { 210060, "进入游戏失败，请重新开始。" },
        { 210070, "进入游戏失败，请重新开始。" },
        { 210078, "进入游戏失败，请重新开始。" },
        { 10, nullptr },
        { 200500, nullptr },
        { 1030, nullptr }, // only the connection's own failures give these texts
        { 1031, nullptr },
        { -7, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string error;
        // Scripts the reply to the next GAME_RESYNC: for the first case "reply 201140 1000 99"
        // gives reply code 1000 and a body of 4 bytes whose first byte is 99.
        ASSERT_TRUE(server->Faults().Parse("reply 201140 " + std::to_string(c.code) + " 99\n", error)) << error;
        Exchange e = Request(connection, GAME_RESYNC);
        EXPECT_EQ(e.result, 1); // the exchange worked; the caller judges the code
        EXPECT_EQ(e.replyCode, c.code);
        EXPECT_EQ(Gbk(e.text), Gbk(c.text ? c.text : "unchanged"));
        ASSERT_EQ(e.length, 4);
        ASSERT_TRUE(e.data);
        EXPECT_EQ(e.data[0], 99);
    }
    // An empty reply comes without data.
    std::string error;
    ASSERT_TRUE(server->Faults().Parse("reply 201140 10\n", error));
    Exchange e = Request(connection, GAME_RESYNC);
    EXPECT_EQ(e.result, 1);
    EXPECT_EQ(e.length, 0);
    EXPECT_FALSE(e.data);
}

TEST_F(ConnectionTest, ARequestWithoutAConnectionGives1031AtOnce)
{
    Exchange e = Request(connection, GAME_QUERY_RUNNING);
    EXPECT_EQ(e.result, 0);
    EXPECT_EQ(e.replyCode, REPLY_DISCONNECTED);
    EXPECT_EQ(Gbk(e.text), Gbk("与服务器连接断开。"));
    // This request may wait 5 s for its reply, so an answer within 1 s shows that it did not wait
    // at all.
    EXPECT_LT(e.elapsedMs, 1000);
    std::string text;
    int major = 0, minor = 0;
    EXPECT_EQ(connection.CheckVersion(text, major, minor), 0);
    EXPECT_EQ(Gbk(text), Gbk(kTextServerBusy));
    EXPECT_EQ(connection.QueryRunning(), 0);
    EXPECT_EQ(connection.Resync(), 0);
}

TEST_F(ConnectionTest, ADroppedReplyTimesOutWith1030)
{
    ConnectDirect();
    // Replaces the usual 5 s for this code with 1 s to keep the test short.
    connection.timeouts[GAME_QUERY_RUNNING] = 1;
    std::string error;
    ASSERT_TRUE(server->Faults().Parse("drop 201130\n", error));
    Exchange e = Request(connection, GAME_QUERY_RUNNING);
    EXPECT_EQ(e.result, 0);
    EXPECT_EQ(e.replyCode, REPLY_TIMED_OUT);
    EXPECT_EQ(Gbk(e.text), Gbk("请求处理超时。"));
    // The bound lies a little under the 1000 ms time-out to leave room for timer rounding.
    EXPECT_GE(e.elapsedMs, 950);
    EXPECT_EQ(connection.GetStatistics().Count(), 0); // a failed request is not a round trip
    // The connection stays, and the next request works.
    EXPECT_TRUE(connection.IsConnected());
    // No new script is loaded, so this also relies on the drop having been used up by the first
    // request.
    EXPECT_EQ(Request(connection, GAME_QUERY_RUNNING).result, 1);
}

TEST_F(ConnectionTest, ALateReplyDoesNotReachTheNextRequest)
{
    ConnectDirect();
    connection.timeouts[GAME_QUERY_RUNNING] = 1;
    std::string error;
    // The late reply (4 bytes of room flags) would make the version check
    // below fail if it were taken for the check's own reply.
    ASSERT_TRUE(server->Faults().Parse("delay 201130 1600\n", error));
    // The request gives up at about 1000 ms, while its reply is due at 1600 ms. The version check
    // sent next gets its own reply some 900 ms later, at about 1900 ms, so the late reply arrives
    // in the middle of that wait.
    Exchange timedOut = Request(connection, GAME_QUERY_RUNNING);
    EXPECT_EQ(timedOut.replyCode, REPLY_TIMED_OUT);
    // The delayed reply arrives while the next request waits for its own.
    ASSERT_TRUE(server->Faults().Parse("delay 201001 900\n", error));
    std::string text;
    int major = 0, minor = 0;
    EXPECT_EQ(connection.CheckVersion(text, major, minor), 1) << platform::GbkToUtf8(text);
    // Same code as the request that timed out: it must get its own reply, with nothing left over
    // from the first.
    Exchange next = Request(connection, GAME_QUERY_RUNNING);
    EXPECT_EQ(next.result, 1);
    EXPECT_EQ(next.replyCode, REPLY_OK);
}

TEST_F(ConnectionTest, AReplyWithAWrongCrcIsDroppedAndTimesOut)
{
    ConnectDirect();
    connection.timeouts[GAME_QUERY_RUNNING] = 1;
    std::string error;
    ASSERT_TRUE(server->Faults().Parse("corrupt 201130\n", error));
    // A mark that a handled reply would overwrite, since this reply carries the room flags;
    // finding -1 afterwards shows the damaged body was not used.
    app.roomFlags = -1;
    Exchange e = Request(connection, GAME_QUERY_RUNNING);
    EXPECT_EQ(e.result, 0);
    EXPECT_EQ(e.replyCode, REPLY_TIMED_OUT);
    EXPECT_EQ(app.roomFlags, -1);
    // The connection stays, and the next reply is taken.
    EXPECT_EQ(Request(connection, GAME_QUERY_RUNNING).replyCode, REPLY_OK);
}

TEST_F(ConnectionTest, TheServerClosingEndsTheConnection)
{
    ConnectDirect();
    connection.timeouts[GAME_QUERY_RUNNING] = 1;
    std::string error;
    ASSERT_TRUE(server->Faults().Parse("close 201130\n", error));
    Exchange e = Request(connection, GAME_QUERY_RUNNING);
    // Only the result is checked here, not whether the request ended by time-out or by the lost
    // connection.
    EXPECT_EQ(e.result, 0);
    // The owner hears of the close and, as the frame does, disconnects.
    std::vector<std::uint8_t> body;
    ASSERT_TRUE(notices.WaitFor(NET_CODE_CLOSED, body));
    // After this the connection is known to be gone, so the next request has one definite outcome,
    // REPLY_DISCONNECTED.
    connection.Disconnect();
    Exchange after = Request(connection, GAME_QUERY_RUNNING);
    EXPECT_EQ(after.result, 0);
    EXPECT_EQ(after.replyCode, REPLY_DISCONNECTED);
    EXPECT_EQ(Gbk(after.text), Gbk("与服务器连接断开。"));
}

TEST_F(ConnectionTest, ARequestWithoutWaitReturnsAtOnceWithNothing)
{
    ConnectDirect();
    std::string error;
    // Every reply is held back for 3 s, so a request that did wait could not finish within the
    // 1000 ms allowed below.
    ASSERT_TRUE(server->Faults().Parse("delay * 3000\n", error));
    Exchange e = Request(connection, GAME_RESYNC, 0);
    EXPECT_EQ(e.result, 1);
    EXPECT_EQ(e.length, 0);
    // Request starts replyCode at -1 and length at 8, so both zeros were written by the call.
    EXPECT_EQ(e.replyCode, 0);
    EXPECT_FALSE(e.data);
    EXPECT_LT(e.elapsedMs, 1000);
    EXPECT_EQ(connection.GetStatistics().Count(), 0);
}

TEST_F(ConnectionTest, ABodyLengthThatDoesNotFitIsRefused)
{
    ConnectDirect();
    std::string text;
    int replyCode = -1;
    std::unique_ptr<std::uint8_t[]> data;
    int length = -1;
    // A negative length is refused before sending, with its own text. replyCode keeps its -1,
    // unlike a request without a connection, which sets REPLY_DISCONNECTED.
    EXPECT_EQ(connection.SendRequestSync(text, GAME_READY, length, nullptr, replyCode, data, 0), 0);
    EXPECT_EQ(Gbk(text), Gbk("请求发送失败。"));
    // A length of 4 is valid in itself, but there is no body to take the bytes from, so this is
    // refused as well.
    length = 4;
    EXPECT_EQ(connection.SendRequestSync(text, GAME_READY, length, nullptr, replyCode, data, 0), 0);
    EXPECT_EQ(replyCode, -1);
}

} // namespace
} // namespace connection_test
