/*
 * Drives a client connection against the loopback test server and checks both ends: what the calls
 * return and store in the fake application, and which bytes the server received. A test usually
 * calls ConnectDirect, may queue fault rules that change the server's next replies, makes its
 * requests, and then fetches them with WaitForRequest to check words at fixed offsets. Fault rules
 * are used up one per request, so their order has to match the order of the calls. The later tests
 * cover requests made from inside another request's wait, and notices the server sends by itself.
 */
#include "client/hall/MachineId.h"
#include "client/net/GameRequestCodes.h"
#include "client/net/ReplyTexts.h"
#include "rules/VariantTable.h"
#include "tests/client/connection/ConnectionFixture.h"
#include "platform/messages/MessageTarget.h"
#include "platform/messages/Messages.h"
#include "platform/messages/ModalWait.h"
#include "platform/messages/WindowMessages.h"
#include "tests/support/GbkPrint.h"

#include <chrono>
#include <functional>
#include <thread>

namespace connection_test {
namespace {

using testing_support::Gbk;
using Clock = std::chrono::steady_clock;

// Builds the expected bytes from a newly made variant table, so the tests need no stored copy of
// the snapshot. The chair is a parameter because the snapshot is filled for one chair.
std::vector<std::uint8_t> ExpectedSnapshot(int chair)
{
    rules::CVariantTable table;
    std::vector<std::uint8_t> snapshot(static_cast<std::size_t>(table.GetSnapshotSize()));
    table.FillSnapshot(snapshot.data(), static_cast<int>(snapshot.size()), chair, 0);
    return snapshot;
}

TEST_F(ConnectionTest, ConnectsWithTheGreetingAndRemembersTheServer)
{
    ConnectDirect();
    EXPECT_EQ(server->RefusedGreetings(), 0);
    EXPECT_TRUE(connection.IsConnected());
    EXPECT_EQ(connection.GetLastPort(), server->Port());
    EXPECT_STREQ(connection.GetLastHost(), "127.0.0.1");
    const int firstId = connection.GetConnectionId();

    // A second connect ends the first and gets a new connection id.
    int proxyFailed = 0;
    // SetupCodec is not called again; the codec from ConnectDirect serves the second connection
    // too.
    ASSERT_EQ(connection.Connect("", "127.0.0.1", server->Port(), proxyFailed), 1);
    EXPECT_TRUE(server->WaitForConnections(2));
    EXPECT_NE(connection.GetConnectionId(), firstId);
    std::string text;
    int major = 0, minor = 0;
    // A request that gets its answer shows that the new link works, and not only that it was
    // opened.
    EXPECT_EQ(connection.CheckVersion(text, major, minor), 1);
}

TEST_F(ConnectionTest, AWrongGreetingIsRefusedByTheServer)
{
    // The server got its greeting from ServerOptions, so rewriting the file changes only the
    // client. The text is 20 characters long like the right one, so only its content differs. It
    // must be written before SetupCodec.
    testing_support::WriteFile(folder.File("keys.ini"), KeysIni("AnotherGreeting-20ch"));
    TestConnection other;
    other.SetApp(&app);
    ASSERT_EQ(other.SetupCodec(), 1);
    int proxyFailed = 0;
    // Connect still succeeds, because the refusal happens on the server afterwards.
    ASSERT_EQ(other.Connect("", "127.0.0.1", server->Port(), proxyFailed), 1);
    // Polls for up to 200 times 25 ms, 5 seconds, since the server counts the refusal on its own
    // time.
    for (int i = 0; i < 200 && server->RefusedGreetings() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(server->RefusedGreetings(), 1);
    other.Disconnect();
}

TEST_F(ConnectionTest, WithoutKeysNothingConnects)
{
    // Two hex digits stand where the fixture's key has 32, and the other entries are missing.
    testing_support::WriteFile(folder.File("keys.ini"), "[KEYS]\r\nGameKey=12\r\n");
    TestConnection other;
    EXPECT_EQ(other.SetupCodec(), 0);
    int proxyFailed = 0;
    // The server is listening, so the failure comes from the missing codec and not from the
    // network.
    EXPECT_EQ(other.Connect("", "127.0.0.1", server->Port(), proxyFailed), 0);
    EXPECT_EQ(proxyFailed, 0);
    EXPECT_FALSE(other.IsConnected());
}

TEST_F(ConnectionTest, AnUnreachableServerFailsWithoutTheProxyFlag)
{
    // The number is kept before the stop, so that the connect aims at a port where the server no
    // longer listens.
    const int port = server->Port();
    server->Stop();
    ASSERT_EQ(connection.SetupCodec(), 1);
    int proxyFailed = 0;
    EXPECT_EQ(connection.Connect("", "127.0.0.1", port, proxyFailed), 0);
    EXPECT_EQ(proxyFailed, 0);
    // A failed attempt is not remembered as the last server.
    EXPECT_EQ(connection.GetLastPort(), 0);
}

// The fake client is version 4.0. A server with a higher major or minor asks for a newer client
// and fills in only the part that differs: 4.1 gives 0 and 1, 5.0 gives 5 and 0. A server with a
// lower major counts as being updated, whatever its minor, as 3.9 shows.
TEST_F(ConnectionTest, VersionCheckAgainstTheServersVersion)
{
    ConnectDirect();
    struct Case {
        int serverMajor, serverMinor;
        int result;
        const char* text; // null: left as it was
        int requiredMajor, requiredMinor;
    } cases[] = {
        { 4, 0, 1, nullptr, 0, 0 },
        { 4, 1, 0, kTextClientNeedsUpdate, 0, 1 },
        { 3, 9, 0, kTextServerUpdating, 0, 0 },
        { 5, 0, 0, kTextClientTooOld, 5, 0 },
        { 3, 0, 0, kTextServerUpdating, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.serverMajor) + "." + std::to_string(c.serverMinor));
        server->SetVersion(c.serverMajor, c.serverMinor);
        // The marker shows that a passed check leaves the caller's text alone.
        std::string text = "before";
        int major = 0, minor = 0;
        EXPECT_EQ(connection.CheckVersion(text, major, minor), c.result);
        EXPECT_EQ(Gbk(text), Gbk(c.text ? c.text : "before"));
        EXPECT_EQ(major, c.requiredMajor);
        EXPECT_EQ(minor, c.requiredMinor);
    }
    // A client newer in its minor version than the server.
    server->SetVersion(4, 0);
    // Client 4.2 against server 4.0 is refused as well: a newer client is not accepted by an older
    // server.
    app.versionMinor = 2;
    std::string text;
    int major = 0, minor = 0;
    EXPECT_EQ(connection.CheckVersion(text, major, minor), 0);
    EXPECT_EQ(Gbk(text), Gbk(kTextServerUpdating));
}

TEST_F(ConnectionTest, AVersionReplyTooShortToReadIsABusyServer)
{
    ConnectDirect();
    // Both replies carry the success code 10, but the first has only one version word and the
    // second none. Success alone is not enough, and no half-read version may reach the caller.
    for (const char* script : { "reply 201001 10 4\n", "reply 201001 10\n" }) {
        SCOPED_TRACE(script);
        std::string error;
        ASSERT_TRUE(server->Faults().Parse(script, error)) << error;
        std::string text;
        int major = 0, minor = 0;
        EXPECT_EQ(connection.CheckVersion(text, major, minor), 0);
        EXPECT_EQ(Gbk(text), Gbk(kTextServerBusy));
        EXPECT_EQ(major, 0);
    }
}

TEST_F(ConnectionTest, EnterSendsTheHeadAndStoresTheTableSnapshot)
{
    ConnectDirect();
    std::string text;
    // Newly seated between hands: entered without the table state, so not yet in the table.
    const auto before = app.startRecord;
    ASSERT_EQ(connection.EnterGame(text), 1) << platform::GbkToUtf8(text);
    EXPECT_EQ(app.inTable, 0);
    EXPECT_EQ(app.startRecord, before);
    // Back at the own chair: the table state comes with the reply.
    ASSERT_EQ(connection.EnterGame(text), 1) << platform::GbkToUtf8(text);
    EXPECT_EQ(app.inTable, 1);
    const auto snapshot = ExpectedSnapshot(app.chair);
    EXPECT_EQ(app.startRecord, snapshot);

    ServerRequest request;
    ASSERT_TRUE(server->WaitForRequest(GAME_ENTER, request));
    ASSERT_EQ(request.data.size(), 108u);
    EXPECT_TRUE(request.allCrcValid);
    EXPECT_EQ(request.wantResponse, 1);
    const std::int32_t expectedWords[][2] = { { 0, 1001 }, { 4, 77 }, { 8, 55 }, { 12, 7 }, { 16, 3 }, { 20, 2 },
        { 56, 0 }, { 72, 1 }, { 88, 0x12345 }, { 60, 0 }, { 76, 0 }, { 92, 0 }, { 104, 0 } };
    // The values come from the fake application: user 1001, hall word 77, game 55, room 7, table
    // 3, chair 2 and the room enter word.
    for (const auto& [offset, value] : expectedWords)
        EXPECT_EQ(Word(request.data, static_cast<std::size_t>(offset)), value) << "offset " << offset;
    // The machine id fills bytes 24 to 55, right before the look-on word at 56.
    EXPECT_EQ(Field(request.data, 24, 32), GetMachineId());
}

TEST_F(ConnectionTest, EnterInARandomSeatRoomAddsTheOwnServerRecord)
{
    app.randomSeat = 1;
    app.lookOn = 1;
    ConnectDirect();
    std::string text;
    ASSERT_EQ(connection.EnterGame(text), 1);
    EXPECT_EQ(app.inTable, 0); // a looker-on is not at the table
    ServerRequest request;
    ASSERT_TRUE(server->WaitForRequest(GAME_ENTER, request));
    // The head of 108 bytes is followed by a server user record of 136 bytes, together 244.
    ASSERT_EQ(request.data.size(), 244u);
    EXPECT_EQ(Word(request.data, 56), 1);
    ServerUserRecord expected;
    // The expected record is made from the first player, which the fixture sets up as the own
    // user.
    ToServerUserRecord(expected, app.players[0]);
    const auto record = expected.ToBytes();
    EXPECT_EQ(std::vector<std::uint8_t>(request.data.begin() + 108, request.data.end()), record);
}

TEST_F(ConnectionTest, EnterFailures)
{
    ConnectDirect();
    std::string error;
    // Two rules for one code serve two calls in turn: the first EnterGame gets 210060 and fails,
    // the second gets 200500 and enters without the table state.
    ASSERT_TRUE(server->Faults().Parse("reply 200110 210060\nreply 200110 200500\n", error));
    std::string text;
    EXPECT_EQ(connection.EnterGame(text), 0);
    EXPECT_EQ(Gbk(text), Gbk("进入游戏失败，请重新开始。"));
    // Entered, but without the table state: not at the table.
    const auto before = app.startRecord;
    EXPECT_EQ(connection.EnterGame(text), 1);
    EXPECT_EQ(app.inTable, 0);
    EXPECT_EQ(app.startRecord, before);

    // Without the own record nothing is sent.
    app.players.clear();
    const int sent = server->CountRequests(GAME_ENTER);
    EXPECT_EQ(connection.EnterGame(text), 0);
    EXPECT_EQ(Gbk(text), Gbk("对象不存在。"));
    // Nothing signals that a request was not sent, so the test gives a wrongly sent one time to
    // arrive before it compares the counts.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server->CountRequests(GAME_ENTER), sent);
}

TEST_F(ConnectionTest, StoreEnterReplyCopiesAtMostTheBuffer)
{
    // Of 7000 bytes only the 16 that fit are copied, and the call still reports success.
    std::vector<std::uint8_t> longer(7000, 0x5A);
    app.startRecord.assign(16, 0);
    EXPECT_TRUE(connection.StoreEnterReply(longer.data(), static_cast<int>(longer.size())));
    EXPECT_EQ(app.startRecord, std::vector<std::uint8_t>(16, 0x5A));
    const std::uint8_t three[] = { 1, 2, 3 };
    // A length of zero or less is refused and the buffer keeps its old bytes.
    EXPECT_FALSE(connection.StoreEnterReply(three, 0));
    EXPECT_FALSE(connection.StoreEnterReply(three, -5));
    EXPECT_EQ(app.startRecord[0], 0x5A);
    // A short reply replaces only its own length: bytes 0 to 2 change and byte 3 keeps 0x5A.
    EXPECT_TRUE(connection.StoreEnterReply(three, 3));
    EXPECT_EQ(app.startRecord[2], 3);
    EXPECT_EQ(app.startRecord[3], 0x5A);
}

TEST_F(ConnectionTest, LeaveAndAskLeave)
{
    ConnectDirect();
    // The own user 1001 reports that another player leaves, so word 0 holds 2002 and word 28 holds
    // 1001.
    ASSERT_EQ(connection.Leave(2002, 1), 1);
    ServerRequest request;
    ASSERT_TRUE(server->WaitForRequest(GAME_LEAVE, request));
    ASSERT_EQ(request.data.size(), 96u);
    // No response is asked for, so the result 1 does not mean that the server agreed.
    EXPECT_EQ(request.wantResponse, 0);
    const std::int32_t expectedWords[][2]
        = { { 0, 2002 }, { 4, 7 }, { 8, 3 }, { 12, 1 }, { 16, 1 }, { 20, 3 }, { 24, 2 }, { 28, 1001 }, { 64, 0 } };
    for (const auto& [offset, value] : expectedWords)
        EXPECT_EQ(Word(request.data, static_cast<std::size_t>(offset)), value) << "offset " << offset;
    EXPECT_EQ(Field(request.data, 32, 32), GetMachineId());

    // Leaving oneself: the other-user word is 0. The server answers 10: may leave.
    std::string text = "stale";
    // Here 0 means the player may leave and 1 that he may not, the reverse of the calls where 1 is
    // success. Permission also empties the text.
    EXPECT_EQ(connection.AskLeave(text, 1001, 2), 0);
    EXPECT_EQ(text, "");
    ASSERT_TRUE(server->WaitForRequest(GAME_ASK_LEAVE, request));
    EXPECT_EQ(Word(request.data, 16), 0);

    struct Case {
        const char* script;
        std::string text;
    } cases[] = {
        { "reply 201125 210086\n", kTextLeaveRefused },
        { "reply 201125 210085 90\n", "系统已经为您分配了随机桌位，\r\n\r\n必须再等 90 秒钟才能离开。" },
        { "reply 201125 210085\n", kTextLeaveRefused }, // no seconds to read
    };
    // The first word of a 210085 reply becomes the seconds in the message, here 90. Without that
    // word the plain refusal text is used, so no made-up waiting time is shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::string error;
        ASSERT_TRUE(server->Faults().Parse(c.script, error));
        EXPECT_EQ(connection.AskLeave(text, 1001, 2), 1);
        EXPECT_EQ(Gbk(text), Gbk(c.text));
    }
}

TEST_F(ConnectionTest, QueryRunningAndResync)
{
    ConnectDirect();
    EXPECT_EQ(connection.QueryRunning(), 0);
    EXPECT_EQ(app.roomFlags, 0); // the reply's word replaced the flags
    server->SetGameRunning(true);
    EXPECT_EQ(connection.QueryRunning(), 1);
    ServerRequest request;
    ASSERT_TRUE(server->WaitForRequest(GAME_QUERY_RUNNING, request));
    ASSERT_EQ(request.data.size(), 32u);
    EXPECT_EQ(Word(request.data, 0), 1001);
    EXPECT_EQ(Word(request.data, 12), 2);
    EXPECT_EQ(Word(request.data, 16), 0);

    std::string error;
    // The reply code alone decides the result: 210030 means running even with an empty body.
    ASSERT_TRUE(server->Faults().Parse("reply 201130 210030\n", error));
    app.roomFlags = -1;
    EXPECT_EQ(connection.QueryRunning(), 1);
    EXPECT_EQ(app.roomFlags, -1); // no word to read: the flags stay

    EXPECT_EQ(connection.Resync(), 1);
    EXPECT_EQ(app.startRecord, ExpectedSnapshot(app.chair));
    // The first Resync gets a code other than success, so its three words must not be stored. The
    // second gets success with nothing to store. Both have to return 0.
    ASSERT_TRUE(server->Faults().Parse("reply 201140 1010 1 2 3\nreply 201140 10\n", error));
    // Zeroing the record, which held the snapshot from the call before, makes any stray write
    // visible.
    app.startRecord.assign(6692, 0);
    EXPECT_EQ(connection.Resync(), 0);
    EXPECT_EQ(connection.Resync(), 0); // success without the state
    EXPECT_EQ(app.startRecord, std::vector<std::uint8_t>(6692, 0));
}

TEST_F(ConnectionTest, RequestsWithoutAReplyCarryTheirBodies)
{
    ConnectDirect();
    std::string text = "stale";
    EXPECT_EQ(connection.SendReady(text), 1);
    EXPECT_EQ(text, "");
    ServerRequest request;
    ASSERT_TRUE(server->WaitForRequest(GAME_READY, request));
    EXPECT_EQ(request.data.size(), 32u);
    EXPECT_EQ(request.wantResponse, 0);

    EXPECT_EQ(connection.CallPlayer(2002), 1);
    ASSERT_TRUE(server->WaitForRequest(GAME_CALL_PLAYER, request));
    ASSERT_EQ(request.data.size(), 40u);
    EXPECT_EQ(Word(request.data, 16), 2002);
    EXPECT_EQ(Word(request.data, 20), 1);
    EXPECT_EQ(Word(request.data, 36), 0);

    EXPECT_EQ(connection.SendRequest201180(-42), 1);
    ASSERT_TRUE(server->WaitForRequest(GAME_REQUEST_201180, request));
    ASSERT_EQ(request.data.size(), 36u);
    EXPECT_EQ(Word(request.data, 8), 3);
    // A negative argument has to arrive unchanged as a signed word.
    EXPECT_EQ(Word(request.data, 16), -42);
}

TEST_F(ConnectionTest, ChatTextIsCutTo61BytesAndTheLineNotEchoedComesBack)
{
    ConnectDirect();
    const std::string hundred(100, 'x');
    EXPECT_EQ(connection.SendChat(hundred), 1);
    ServerRequest request;
    ASSERT_TRUE(server->WaitForRequest(GAME_CHAT, request));
    ASSERT_EQ(request.data.size(), 128u);
    EXPECT_EQ(Field(request.data, 16, 32), GetMachineId());
    // The field has 62 bytes: 61 for text and one for the terminator.
    EXPECT_EQ(Field(request.data, 48, 62), std::string(61, 'x'));
    EXPECT_EQ(Word(request.data, 0), 1001);

    // A double-byte character that would straddle the cut is left out whole.
    const std::string chinese = std::string(60, 'a') + "中文";
    // Sixty letters leave one byte of the 61, which is only half of the next character, so the
    // text ends after the letters.
    EXPECT_EQ(connection.SendChat2(chinese), 1);
    ServerRequest second;
    ASSERT_TRUE(server->WaitForRequest(GAME_CHAT2, second));
    EXPECT_EQ(Field(second.data, 48, 62), std::string(60, 'a'));
    // The sender echoes the first code itself, so the server sends it only to
    // the others; the second comes back to the sender as a chat notice, and
    // it is the first to come: the notices of one link keep their order.
    std::vector<std::uint8_t> notice;
    ASSERT_TRUE(notices.WaitFor(GAME_CHAT, notice));
    // The body equals that of the second request although the notice carries the first code. Had
    // the first line been echoed too, it would have come earlier and failed this comparison.
    EXPECT_EQ(notice, second.data);
}

TEST_F(ConnectionTest, NetStatsReportWaitedRoundTripsAndStartAgain)
{
    ConnectDirect();
    std::string error;
    // The rule is used up by the first query, so one round trip takes at least 300 ms and the
    // other is not delayed.
    ASSERT_TRUE(server->Faults().Parse("delay 201130 300\n", error));
    connection.QueryRunning();
    connection.QueryRunning();
    std::string text;
    connection.SendReady(text); // not waited: not counted
    connection.SendChat("hello");
    EXPECT_EQ(connection.GetStatistics().Count(), 2);
    EXPECT_GE(connection.GetStatistics().LongestMs(), 300u);

    EXPECT_EQ(connection.SendNetStats(), 1);
    ServerRequest request;
    ASSERT_TRUE(server->WaitForRequest(GAME_NET_STATS, request));
    ASSERT_EQ(request.data.size(), 16u);
    EXPECT_EQ(Word(request.data, 0), 1001);
    const std::int32_t mean = Word(request.data, 4);
    const std::int32_t longest = Word(request.data, 8);
    EXPECT_GE(longest, 300);
    // Two round trips with a sum of at least 300 ms have a mean of at least 150 ms.
    EXPECT_GE(mean, 150);
    EXPECT_LE(mean, longest);
    EXPECT_EQ(Word(request.data, 12), 0);

    // Sending the report started the figures again, and the report itself is not counted as a
    // round trip, so this one is all zero.
    EXPECT_EQ(connection.SendNetStats(), 1);
    ASSERT_TRUE(server->WaitForRequest(GAME_NET_STATS, request));
    EXPECT_EQ(Word(request.data, 4), 0);
    EXPECT_EQ(Word(request.data, 8), 0);
}


// What passes the wait (the waiting dialog) and tries to make requests there.
class PassingRequester final : public platform::MessageTarget {
public:
    // Without the pass flag the target's message would not be handled while a request waits, and
    // the callback could not try its requests there.
    explicit PassingRequester(std::function<void()> inside)
        : m_inside(std::move(inside))
    {
        SetPassesModalWait(true);
    }
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        // Only WM_USER runs the callback, so other messages cannot trigger it.
        if (message == WM_USER)
            m_inside();
        return 0;
    }

private:
    std::function<void()> m_inside;
};

TEST_F(ConnectionTest, NoRequestGoesOutFromInsideAnothersWaitAndTheWaitedReplyStillComes)
{
    ConnectDirect();
    std::string error;
    // The delay holds the version check in its wait long enough for the posted message to be
    // handled there.
    ASSERT_TRUE(server->Faults().Parse("delay 201001 600\n", error)) << error;
    // Neither call is expected to return -1, so a value left at -1 would show that the callback
    // never ran.
    int innerChat = -1;
    int innerRunning = -1;
    bool ranInWait = false;
    PassingRequester requester([&] {
        ranInWait = platform::InModalWait();
        innerChat = connection.SendChat("hello");
        innerRunning = connection.QueryRunning();
    });
    // The message is only queued here. It is handled when CheckVersion waits below, on this same
    // thread, so the captured variables need no lock.
    ASSERT_TRUE(PostMessage(requester.Handle(), WM_USER, 0, 0));
    std::string text;
    int major = 0, minor = 0;
    EXPECT_EQ(connection.CheckVersion(text, major, minor), 1) << "the late reply reached the wait that expected it";
    EXPECT_TRUE(ranInWait) << "the passing target ran inside the wait";
    EXPECT_EQ(innerChat, 0);
    // For QueryRunning 0 could also mean that no game runs; the request counts below show that
    // nothing was sent.
    EXPECT_EQ(innerRunning, 0);
    EXPECT_EQ(server->CountRequests(GAME_CHAT), 0);
    EXPECT_EQ(server->CountRequests(GAME_QUERY_RUNNING), 0);
    // Out of the wait, requests go as always.
    EXPECT_EQ(connection.SendChat("hello"), 1);
    ServerRequest chat;
    EXPECT_TRUE(server->WaitForRequest(GAME_CHAT, chat));
}

} // namespace
} // namespace connection_test

namespace connection_test {
namespace {

TEST_F(ConnectionTest, TheServersNoticesReachTheNoticeThread)
{
    ConnectDirect();
    // A second client at the table hears who left.
    NoticeSink otherNotices;
    // Declared after its sink, so it is destroyed first and the notice thread outlives the
    // connection that posts to it.
    TestConnection other;
    other.SetApp(&app);
    other.SetNoticeThreadId(otherNotices.ThreadId());
    ASSERT_EQ(other.SetupCodec(), 1);
    int proxyFailed = 0;
    ASSERT_EQ(other.Connect("", "127.0.0.1", server->Port(), proxyFailed), 1);
    // Both links must be known to the server before the push, because PushNotice returns how many
    // it reached and 2 is expected.
    ASSERT_TRUE(server->WaitForConnections(2));

    const std::vector<std::uint8_t> scores = { 1, 0, 0, 0, 9, 9 };
    EXPECT_EQ(server->PushNotice(211030, scores), 2);
    std::vector<std::uint8_t> body;
    ASSERT_TRUE(notices.WaitFor(211030, body));
    // The bytes are compared as they are: the notice passes through the connection without being
    // interpreted.
    EXPECT_EQ(body, scores);
    ASSERT_TRUE(otherNotices.WaitFor(211030, body));

    ASSERT_EQ(connection.Leave(1001, 2), 1);
    // The notice is awaited on the other client's sink, since it tells the rest of the table who
    // left.
    ASSERT_TRUE(otherNotices.WaitFor(211010, body));
    EXPECT_EQ(Word(body, 0), 1001);
    EXPECT_EQ(Word(body, 4), 2);
    EXPECT_EQ(Word(body, 28), 3);
    other.Disconnect();
}

} // namespace
} // namespace connection_test
