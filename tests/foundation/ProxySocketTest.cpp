/*
 * Runs CProxyConnectSocket through SOCKS4, SOCKS4a, SOCKS5 and HTTP CONNECT handshakes and checks
 * the result, the error code, the time taken and, against scripted peers, the bytes sent. Real
 * daemons show that working proxies accept the handshake, while ScriptedProxyPeer plays prepared
 * replies and records the requests. Where the tunnel must also carry traffic,
 * ExpectPacketRoundTrip moves the descriptor into a CPacketSocket and exchanges one message with a
 * TestPacketServer in this process. That server is built before the connect, which needs its port,
 * but accepts only afterwards: until then the connection waits in the listen queue.
 */
#include "foundation/CodecFlags.h"
#include "foundation/PacketSocket.h"
#include "foundation/ProxyConnectSocket.h"
#include "tests/foundation/ByteRuns.h"
#include "tests/foundation/NoticeCollector.h"
#include "tests/support/ScriptedProxyPeer.h"
#include "tests/support/SilentDnsServer.h"
#include "tests/support/SlowHostLookup.h"
#include "tests/foundation/TestPacketServer.h"
#include "tests/support/ProxyDaemon.h"

#include <QTimer>
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace {

using testing_support::kProxyPassword;
using testing_support::kProxyUser;
using testing_support::kTestGreeting;
using testing_support::kTestKey;
using testing_support::NoticeCollector;
using testing_support::ProxyDaemon;
using testing_support::ReceivedMessage;
using testing_support::ScriptedProxyPeer;
using testing_support::SlowHostLookup;
using testing_support::TestPacketServer;
using Bytes = std::vector<std::uint8_t>;
using testing_support::Cat;
using Clock = std::chrono::steady_clock;

// Takes ints so that computed values, such as the two halves of a port, can stand in the braces
// without a narrowing error. Each is cut to its low eight bits.
Bytes B(std::initializer_list<int> v)
{
    Bytes b;
    for (int x : v)
        b.push_back(static_cast<std::uint8_t>(x));
    return b;
}
// Adds no terminating zero; a request that needs one appends B({ 0 }), as the SOCKS4a test does.
Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}
// Network order, high byte first: 4321 is 0x10E1 and gives 16, 225.
Bytes Port(int port)
{
    return B({ (port >> 8) & 0xFF, port & 0xFF });
}
// Hands the proxied socket to a packet socket and makes one request through it.
void ExpectPacketRoundTrip(CProxyConnectSocket& proxy, TestPacketServer& server)
{
    CPacketSocket socket(kTestKey, 128, CODEC_AES, 0, 1, 4000);
    NoticeCollector owner;
    const int fd = proxy.Detach();
    // A fatal assertion in this helper leaves only the helper; the calling test carries on with
    // its next statement.
    ASSERT_GE(fd, 0);
    ASSERT_EQ(socket.AttachSocket(fd, 0, owner.ThreadId(), 0, kTestGreeting, 21, 10000, nullptr, 0, 5), 1);
    // Accept reads the greeting before it returns, so it must follow AttachSocket, which was
    // handed those 21 bytes. The other way round, this one thread would wait for bytes it had yet
    // to send.
    ASSERT_TRUE(server.Accept());
    EXPECT_EQ(server.Greeting(), std::string(kTestGreeting, 21));
    // SendRequest holds this thread until the reply is there, so the answer has to come from a
    // second one. The code goes back raised by one, 201000 as 201001, which tells the reply from
    // an echo of the request.
    std::thread answerer([&] {
        ReceivedMessage m;
        if (server.NextMessage(m))
            server.Reply(m, m.code + 1, m.data);
    });
    ContextBlock context;
    context.wantResponse = 1;
    MessageBlock request;
    // The server's Decode takes the message code from this second header word.
    request.head[1] = 201000;
    request.length = 5;
    request.data = std::make_unique<std::uint8_t[]>(5);
    std::memcpy(request.data.get(), "hello", 5);
    MessageBlock reply;
    int timedOut = -1;
    EXPECT_EQ(socket.SendRequest(context, request, &reply, &timedOut, 5000, 0, 0, 1, nullptr, 0), 1);
    // Joined before the next ASSERT, which may return: destroying a thread that is still joinable
    // ends the process.
    answerer.join();
    EXPECT_EQ(reply.Code(), 201001);
    ASSERT_EQ(reply.length, 5);
    EXPECT_EQ(std::memcmp(reply.data.get(), "hello", 5), 0);
    socket.Close();
}

// One connect through a real daemon. expectedError is compared on success too, where it is 0.
struct RealProxyCase {
    const char* name;
    ProxyDaemon::Kind daemon;
    int type;
    const char* user; // nullptr: no credentials
    const char* password;
    const char* target; // "127.0.0.1", "localhost", or an unresolvable name
    int expectedResult;
    int expectedError;
};

// SOCKS4 has room for an address only, so its names must resolve on this side, and the
// unresolvable one fails before any proxy could help. With SOCKS5 a wrong password and a missing
// one fail at different steps: the first is refused after the password is sent, the second already
// when no offered method suits the proxy. HTTP has a single step, so both end as
// PROXYERROR_REQUESTFAILED. An empty user is not the same as nullptr: it still offers credentials,
// which an open proxy lets pass.
const RealProxyCase kRealCases[] = {
    { "socks4 by address", ProxyDaemon::Kind::Dante, PROXY_SOCKS4, nullptr, nullptr, "127.0.0.1", 1, 0 },
    { "socks4 by name", ProxyDaemon::Kind::Dante, PROXY_SOCKS4, nullptr, nullptr, "localhost", 1, 0 },
    { "socks4 unresolvable", ProxyDaemon::Kind::Dante, PROXY_SOCKS4, nullptr, nullptr, "no-such-host.invalid", 0,
        PROXYERROR_CANTRESOLVE },
    { "socks5 open", ProxyDaemon::Kind::Dante, PROXY_SOCKS5, nullptr, nullptr, "127.0.0.1", 1, 0 },
    { "socks5 open, credentials offered", ProxyDaemon::Kind::Dante, PROXY_SOCKS5, kProxyUser, kProxyPassword,
        "localhost", 1, 0 },
    { "socks5 open, empty user", ProxyDaemon::Kind::Dante, PROXY_SOCKS5, "", "", "127.0.0.1", 1, 0 },
    { "socks5 password", ProxyDaemon::Kind::DanteWithPassword, PROXY_SOCKS5, kProxyUser, kProxyPassword, "127.0.0.1", 1,
        0 },
    { "socks5 wrong password", ProxyDaemon::Kind::DanteWithPassword, PROXY_SOCKS5, kProxyUser, "wrong", "127.0.0.1", 0,
        PROXYERROR_AUTHFAILED },
    { "socks5 password, none given", ProxyDaemon::Kind::DanteWithPassword, PROXY_SOCKS5, nullptr, nullptr, "127.0.0.1",
        0, PROXYERROR_SOCKS5VERSION },
    { "http open", ProxyDaemon::Kind::Tinyproxy, PROXY_HTTP, nullptr, nullptr, "127.0.0.1", 1, 0 },
    { "http by name", ProxyDaemon::Kind::Tinyproxy, PROXY_HTTP, nullptr, nullptr, "localhost", 1, 0 },
    { "http open, empty user", ProxyDaemon::Kind::Tinyproxy, PROXY_HTTP, "", "", "127.0.0.1", 1, 0 },
    { "http basic", ProxyDaemon::Kind::TinyproxyWithPassword, PROXY_HTTP, kProxyUser, kProxyPassword, "127.0.0.1", 1,
        0 },
    { "http wrong password", ProxyDaemon::Kind::TinyproxyWithPassword, PROXY_HTTP, kProxyUser, "wrong", "127.0.0.1", 0,
        PROXYERROR_REQUESTFAILED },
    { "http password, none given", ProxyDaemon::Kind::TinyproxyWithPassword, PROXY_HTTP, nullptr, nullptr, "127.0.0.1",
        0, PROXYERROR_REQUESTFAILED },
};

TEST(ProxySocket, RealProxies)
{
    // One daemon for each kind, started by the first row that needs it and kept for later rows
    // until the test ends. Indexing the map creates an empty pointer, which is how a first use is
    // recognised.
    std::map<ProxyDaemon::Kind, std::unique_ptr<ProxyDaemon>> daemons;
    for (const auto& c : kRealCases) {
        SCOPED_TRACE(c.name);
        auto& daemon = daemons[c.daemon];
        if (!daemon) {
            std::string error;
            daemon = ProxyDaemon::Start(c.daemon, error);
            ASSERT_NE(daemon, nullptr) << error;
        }
        TestPacketServer server;
        CProxyConnectSocket proxy;
        // The time-out is far beyond what a loaded machine's daemon takes to
        // answer, so that an answer and the time-out stay apart.
        const auto started = Clock::now();
        const int result = proxy.ConnectThroughProxy(
            c.target, server.Port(), c.type, "127.0.0.1", daemon->Port(), c.user, c.password, 30);
        EXPECT_EQ(result, c.expectedResult);
        EXPECT_EQ(proxy.GetProxyError(), c.expectedError);
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(20)) << "an answer, never the time-out";
        // Only a successful row has a descriptor to hand over; in the others the server is
        // destroyed without having accepted.
        if (result == 1)
            ExpectPacketRoundTrip(proxy, server);
    }
}

TEST(ProxySocket, Socks4aPassesTheNameAndRelays)
{
    TestPacketServer server;
    const std::string name = "game.example.test";
    // The second argument is the port the peer relays to once its script is played. The name
    // itself is under a reserved domain, so the round trip below can work only through that port.
    ScriptedProxyPeer peer({ B({ 0, 90, 0, 0, 0, 0, 0, 0 }) }, server.Port());
    CProxyConnectSocket proxy;
    ASSERT_EQ(proxy.ConnectThroughProxy(
                  name.c_str(), server.Port(), PROXY_SOCKS4A, "127.0.0.1", peer.Port(), nullptr, nullptr, 5),
        1);
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], Cat({ B({ 4, 1 }), Port(server.Port()), B({ 0, 0, 0, 1, 0 }), Text(name), B({ 0 }) }));
    ExpectPacketRoundTrip(proxy, server);
}

// Even as PROXY_SOCKS4A, a dotted address travels in the address field with no name behind it: two
// bytes of version and command, two of port, four of address and the zero of the empty user make
// nine.
TEST(ProxySocket, Socks4ByAddressSendsNineBytes)
{
    ScriptedProxyPeer peer({ B({ 0, 90, 0, 0, 0, 0, 0, 0 }) });
    CProxyConnectSocket proxy;
    ASSERT_EQ(
        proxy.ConnectThroughProxy("10.1.2.3", 4321, PROXY_SOCKS4A, "127.0.0.1", peer.Port(), nullptr, nullptr, 5), 1);
    EXPECT_EQ(peer.Requests().at(0), Cat({ B({ 4, 1 }), Port(4321), B({ 10, 1, 2, 3, 0 }) }));
}

TEST(ProxySocket, Socks5ExactBytesWithCredentialsAndANameReply)
{
    const std::string replyName(20, 'n');
    // The last reply carries a name as its bound address, so its length has to be worked out from
    // the length byte: 5 + 20 + 2 = 27 bytes, against the ten of a reply with an IPv4 address.
    ScriptedProxyPeer peer(
        { B({ 5, 2 }), B({ 1, 0 }), Cat({ B({ 5, 0, 0, 3, 20 }), Text(replyName), B({ 0x12, 0x34 }) }) });
    CProxyConnectSocket proxy;
    ASSERT_EQ(proxy.ConnectThroughProxy("10.9.8.7", 21393, PROXY_SOCKS5, "127.0.0.1", peer.Port(), "u", "pw", 5), 1);
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 3u);
    // Two methods are offered, password (2) ahead of none (0). The peer picks 2, which is why a
    // separate password message follows.
    EXPECT_EQ(requests[0], B({ 5, 2, 2, 0 }));
    // The password exchange has its own version number, 1, and puts a length byte before each
    // field.
    EXPECT_EQ(requests[1], B({ 1, 1, 'u', 2, 'p', 'w' }));
    EXPECT_EQ(requests[2], Cat({ B({ 5, 1, 0, 1, 10, 9, 8, 7 }), Port(21393) }));
}

TEST(ProxySocket, Socks5PassesAnUnresolvedName)
{
    // Names under .invalid do not resolve, so success here shows that a failed look-up of the
    // target is not an error for SOCKS5: the name goes to the proxy as address type 3.
    const std::string name = "only.the.proxy.knows.invalid";
    ScriptedProxyPeer peer({ B({ 5, 0 }), B({ 5, 0, 0, 1, 127, 0, 0, 1, 0, 80 }) });
    CProxyConnectSocket proxy;
    ASSERT_EQ(
        proxy.ConnectThroughProxy(name.c_str(), 80, PROXY_SOCKS5, "127.0.0.1", peer.Port(), nullptr, nullptr, 5), 1);
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], B({ 5, 1, 0 }));
    // The length byte is 28 here. Being one byte, it allows names of 255 characters at most.
    EXPECT_EQ(requests[1], Cat({ B({ 5, 1, 0, 3, static_cast<int>(name.size()) }), Text(name), Port(80) }));
}

TEST(ProxySocket, HttpRequestCarriesTheCredentialsInBothHeaderLinesAndOneEmptyLine)
{
    // The third column is the base64 form of user, colon and password. An empty pair still leaves
    // the colon, hence the padded four characters. The long pair makes 31 + 1 + 31 = 63 bytes and
    // so 84 characters, past the 76 at which some encoders break the line; a break would split the
    // header.
    const struct {
        std::string user, password, basic;
    } cases[] = {
        { "u", "p", "dTpw" },
        { "", "", "Og==" }, // an empty user still offers credentials
        { std::string(31, 'a'), std::string(31, 'b'),
            "YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYTpiYmJiYmJiYmJiYmJiYmJiYmJiYmJiYmJiYmJiYmJi" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // The reply has a header line after the status, so the client must read on to the empty
        // line that ends the head.
        ScriptedProxyPeer peer({ Text("HTTP/1.0 200 Connection established\r\nProxy-agent: test\r\n\r\n") });
        CProxyConnectSocket proxy;
        ASSERT_EQ(proxy.ConnectThroughProxy(
                      "10.0.0.5", 8080, PROXY_HTTP, "127.0.0.1", peer.Port(), c.user.c_str(), c.password.c_str(), 5),
            1);
        const auto request = peer.Requests().at(0);
        // The whole request is compared, so a missing header or a second empty line at the end
        // fails the test.
        EXPECT_EQ(std::string(request.begin(), request.end()),
            "CONNECT 10.0.0.5:8080 HTTP/1.1\r\nHost: 10.0.0.5:8080\r\nAuthorization: Basic " + c.basic
                + "\r\nProxy-Authorization: Basic " + c.basic + "\r\n\r\n");
    }
}

TEST(ProxySocket, Socks5OffersCredentialsForAnyUserEvenAnEmptyOne)
{
    const struct {
        const char* user;
        Bytes greeting;
    } cases[] = {
        { nullptr, B({ 5, 1, 0 }) },
        { "", B({ 5, 2, 2, 0 }) },
        { "u", B({ 5, 2, 2, 0 }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user ? c.user : "(none)");
        // The peer picks method 0 in each case, so no password message is sent even when one was
        // offered, and the second reply answers the connect request.
        ScriptedProxyPeer peer({ B({ 5, 0 }), B({ 5, 0, 0, 1, 127, 0, 0, 1, 0, 80 }) });
        CProxyConnectSocket proxy;
        ASSERT_EQ(proxy.ConnectThroughProxy("10.0.0.5", 80, PROXY_SOCKS5, "127.0.0.1", peer.Port(), c.user, "", 5), 1);
        EXPECT_EQ(peer.Requests().at(0), c.greeting);
    }
}

// A resolver that takes seconds: both names are looked up on another thread
// while this one keeps its loop turning, and the addresses found are used.
TEST(ProxySocket, NamesAreLookedUpBesideTheWaitWithinTheOneDeadline)
{
    // Two look-ups, one after the other, take 3 seconds, which still fits the 5 second time-out of
    // the first connect but makes one look-up outlast the 1 second of the second.
    constexpr auto kDelay = std::chrono::milliseconds(1500);
    TestPacketServer server;
    ScriptedProxyPeer peer({ B({ 5, 0 }), B({ 5, 0, 0, 1, 127, 0, 0, 1, 0, 80 }) }, server.Port());
    SlowHostLookup lookup({ { "slow-target.test", "127.0.0.1" }, { "slow-proxy.test", "127.0.0.1" } }, kDelay);
    // Ticks of a timer of this thread that came while a look-up ran.
    int ticksDuringLookups = 0;
    QTimer ticker;
    ticker.setInterval(20);
    // The timer fires only while this thread's event loop runs. Busy() counts as one or zero, so
    // ticks outside a look-up add nothing.
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticksDuringLookups += lookup.Busy(); });
    ticker.start();
    CProxyConnectSocket proxy;
    const auto started = Clock::now();
    ASSERT_EQ(proxy.ConnectThroughProxy(
                  "slow-target.test", server.Port(), PROXY_SOCKS5, "slow-proxy.test", peer.Port(), nullptr, nullptr, 5),
        1);
    ticker.stop();
    EXPECT_GE(Clock::now() - started, 2 * kDelay);
    // Three seconds hold about 150 ticks of 20 ms; asking for five leaves room for a loaded
    // machine.
    EXPECT_GE(ticksDuringLookups, 5) << "the thread's loop stood still during the look-ups";
    const auto questions = lookup.Questions();
    ASSERT_EQ(questions.size(), 2u);
    for (const auto& question : questions)
        EXPECT_NE(question.thread, std::this_thread::get_id()) << question.name;
    // The second message is the connect request. It carries address type 1 and the address found,
    // since a name that does resolve is not passed on.
    EXPECT_EQ(peer.Requests().at(1), Cat({ B({ 5, 1, 0, 1, 127, 0, 0, 1 }), Port(server.Port()) }));
    ExpectPacketRoundTrip(proxy, server);

    // A look-up that outlasts the time-out: the connect fails at the
    // time-out, which counts from the call, and no handshake follows.
    ScriptedProxyPeer silent(std::vector<Bytes> { Bytes {} });
    // The proxy object is used again after its descriptor was detached. Only the target's name is
    // slow this time, so the proxy could be reached at once, yet it must not hear anything.
    EXPECT_EQ(proxy.ConnectThroughProxy(
                  "slow-target.test", 9, PROXY_SOCKS5, "127.0.0.1", silent.Port(), nullptr, nullptr, 1),
        0);
    EXPECT_TRUE(silent.Requests().empty()) << "no handshake after the deadline";
}

// A name server that never answers, for the proxy's name or the target's:
// the connect fails at its time-out with the failure of a proxy that cannot
// be reached, while the look-up still waits.
TEST(ProxySocket, AResolverThatNeverAnswersFailsTheConnectAtItsTimeOut)
{
    // Made while the usual resolver is still in place, before the silent name server exists. Its
    // error code is the measure for both cases below.
    CProxyConnectSocket unreachable;
    ASSERT_EQ(unreachable.ConnectThroughProxy(
                  "127.0.0.1", 9, PROXY_SOCKS5, "no-such-proxy.invalid", 1080, nullptr, nullptr, 1),
        0);
    testing_support::SilentDnsServer dns;
    const struct {
        const char* name;
        const char* target;
        const char* proxy;
        int type;
    } cases[] = {
        { "the proxy's name", "127.0.0.1", "proxy.hangs.test", PROXY_SOCKS5 },
        { "the target's name", "target.hangs.test", "127.0.0.1", PROXY_HTTP },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, because the look-up of the case before may still be waiting
        // and be part of the count.
        const int waiting = dns.Waiting();
        ScriptedProxyPeer peer(std::vector<Bytes> { Bytes {} });
        CProxyConnectSocket proxy;
        const auto started = Clock::now();
        EXPECT_EQ(proxy.ConnectThroughProxy(c.target, 9, c.type, c.proxy, peer.Port(), nullptr, nullptr, 1), 0);
        // Slightly under the full second, as leeway for timers that fire a little early.
        EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(950));
        EXPECT_EQ(dns.Waiting(), waiting + 1) << "the look-up still waits for its answer";
        EXPECT_EQ(proxy.GetProxyError(), unreachable.GetProxyError());
        EXPECT_EQ(proxy.Handle(), -1);
        EXPECT_TRUE(peer.Requests().empty());
    }
    EXPECT_GE(dns.Questions(), 1) << "the questions went to the name server";
}

// A scripted refusal. The replies are played in order, one for each request, and the name is more
// than a label: the test reads from it whether the peer hangs up.
struct RefusalCase {
    const char* name;
    int type;
    const char* user;
    std::vector<Bytes> replies;
    int expectedError;
};

TEST(ProxySocket, RefusalsFailAtOnce)
{
    // A SOCKS4 reply must begin with 0, so 4, 90 fails although 90 means granted. In the SOCKS5
    // greeting, 0xFF says that no method suits and shares its error with a wrong version; method 1
    // was never offered; method 2 without a user to send asks for credentials. In the password
    // reply, any second byte but 0 is a refusal. The HTTP rows need a proper status line with a
    // success code and an empty line at the end.
    const RefusalCase cases[] = {
        { "socks4 refused", PROXY_SOCKS4, nullptr, { B({ 0, 91, 0, 0, 0, 0, 0, 0 }) }, PROXYERROR_REQUESTFAILED },
        { "socks4 bad version", PROXY_SOCKS4A, nullptr, { B({ 4, 90, 0, 0, 0, 0, 0, 0 }) }, PROXYERROR_REQUESTFAILED },
        { "socks5 no acceptable method", PROXY_SOCKS5, nullptr, { B({ 5, 0xFF }) }, PROXYERROR_SOCKS5VERSION },
        { "socks5 wrong version", PROXY_SOCKS5, nullptr, { B({ 4, 0 }) }, PROXYERROR_SOCKS5VERSION },
        { "socks5 unknown method", PROXY_SOCKS5, nullptr, { B({ 5, 1 }) }, PROXYERROR_SOCKS5METHOD },
        { "socks5 asks for a password", PROXY_SOCKS5, nullptr, { B({ 5, 2 }) }, PROXYERROR_AUTHREQUIRED },
        { "socks5 password refused", PROXY_SOCKS5, "u", { B({ 5, 2 }), B({ 1, 1 }) }, PROXYERROR_AUTHFAILED },
        { "socks5 connect refused", PROXY_SOCKS5, nullptr, { B({ 5, 0 }), B({ 5, 5, 0, 1, 0, 0, 0, 0, 0, 0 }) },
            PROXYERROR_REQUESTFAILED },
        { "socks5 closes mid-reply", PROXY_SOCKS5, nullptr, { B({ 5 }) }, PROXYERROR_REQUESTFAILED },
        { "http closes mid-reply", PROXY_HTTP, nullptr, { Text("HTTP/1.1 200 OK\r\n") }, PROXYERROR_REQUESTFAILED },
        { "http 407", PROXY_HTTP, nullptr, { Text("HTTP/1.1 407 Proxy Authentication Required\r\n\r\n") },
            PROXYERROR_REQUESTFAILED },
        { "http not http", PROXY_HTTP, nullptr, { Text("XTTP/1.1 200 OK\r\n\r\n") }, PROXYERROR_REQUESTFAILED },
        { "http no status", PROXY_HTTP, nullptr, { Text("HTTP/1.1\r\n\r\n") }, PROXYERROR_REQUESTFAILED },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows with "closes" in their name have the peer close the connection after its script.
        // Renaming such a row changes what it tests.
        const bool closes = std::string(c.name).find("closes") != std::string::npos;
        ScriptedProxyPeer peer(c.replies, 0, closes);
        CProxyConnectSocket proxy;
        const auto started = Clock::now();
        const int result = proxy.ConnectThroughProxy("127.0.0.1", 9, c.type, "127.0.0.1", peer.Port(), c.user, "p", 5);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(proxy.GetProxyError(), c.expectedError);
        // Well below the 5 second time-out, so the failure must come from the reply or the close
        // and not from waiting.
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
        EXPECT_EQ(proxy.Handle(), -1) << "a failed handshake leaves the socket closed";
    }
}

TEST(ProxySocket, SilentProxyTimesOutOnOneDeadline)
{
    ScriptedProxyPeer peer(std::vector<Bytes> { Bytes {} }); // takes the request, never answers
    CProxyConnectSocket proxy;
    const auto started = Clock::now();
    EXPECT_EQ(
        proxy.ConnectThroughProxy("127.0.0.1", 9, PROXY_SOCKS5, "127.0.0.1", peer.Port(), nullptr, nullptr, 1), 0);
    const auto took = Clock::now() - started;
    // The peer accepts at once, so the second is spent waiting for the answer to the greeting. The
    // two bounds show that the wait neither gives up early nor starts over.
    EXPECT_GE(took, std::chrono::milliseconds(950));
    EXPECT_LT(took, std::chrono::seconds(3));
}

TEST(ProxySocket, UnreachableProxyAndOverlongFieldsAreRefused)
{
    CProxyConnectSocket proxy;
    EXPECT_EQ(
        proxy.ConnectThroughProxy("127.0.0.1", 9, PROXY_SOCKS5, "no-such-proxy.invalid", 1080, nullptr, nullptr, 1), 0);
    EXPECT_EQ(proxy.GetProxyError(), PROXYERROR_NOCONN);

    ScriptedProxyPeer peer(std::vector<Bytes> { Bytes {} });
    // One more than a length byte can hold: cut to eight bits, 256 would be sent as 0.
    const std::string longName(256, 'a');
    const auto started = Clock::now();
    EXPECT_EQ(
        proxy.ConnectThroughProxy(longName.c_str(), 9, PROXY_SOCKS5, "127.0.0.1", peer.Port(), nullptr, nullptr, 5), 0);
    // The peer never answers and the time-out is 5 seconds, so the name must be refused without
    // waiting for a reply.
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(1));

    ScriptedProxyPeer peer2(std::vector<Bytes> { Bytes {} });
    const std::string longUser(256, 'u');
    EXPECT_EQ(
        proxy.ConnectThroughProxy("127.0.0.1", 9, PROXY_SOCKS5, "127.0.0.1", peer2.Port(), longUser.c_str(), "p", 5),
        0);
    EXPECT_EQ(proxy.GetProxyError(), PROXYERROR_AUTHFAILED);
    // The clock was not restarted, so this limit covers both overlong fields together.
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(proxy.ConnectThroughProxy("127.0.0.1", 9, 7, "127.0.0.1", 1080, nullptr, nullptr, 1), 0)
        << "an unknown proxy type";
}

TEST(ProxySocket, TypeZeroIsAPlainConnection)
{
    TestPacketServer server;
    CProxyConnectSocket proxy;
    const auto started = Clock::now();
    // With PROXY_NONE the proxy's address may be null and its port 0. The target is connected
    // directly, and the descriptor is handed over by Detach just as after a handshake.
    ASSERT_EQ(proxy.ConnectThroughProxy("127.0.0.1", server.Port(), PROXY_NONE, nullptr, 0, nullptr, nullptr, 5), 1);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(1));
    ExpectPacketRoundTrip(proxy, server);
}

} // namespace
