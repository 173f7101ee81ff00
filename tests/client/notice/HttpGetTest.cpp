/*
 * Runs CHttpGet against a loopback TestHttpServer whose replies are scripted to be whole, cut,
 * malformed or stalled. Fetch is the common path: it makes one blocking request, gathers the
 * pieces handed to the receiver, and returns them with the result, so a test can compare what was
 * delivered with what was reported. The cases cover piece size, the request line, the error given
 * for each kind of bad answer, refused addresses, and the ways a download ends early: timeout,
 * stop request and a receiver that declines.
 */
#include "client/notice/HttpGet.h"

#include "tests/support/ProxyDaemon.h"
#include "tests/support/TestHttpServer.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

using testing_support::TestHttpServer;
using Reply = TestHttpServer::Reply;

namespace {

// What one request delivered: pieces counts the receiver's calls, so 0 means that it was never
// called, not just that the body was empty.
struct Fetched {
    HttpGetResult result;
    std::string body;
    std::size_t pieces = 0;
    std::size_t largestPiece = 0;
};

// The default stop token has no stop source behind it, so such a fetch ends only by finishing,
// failing or timing out.
Fetched Fetch(const std::string& url, unsigned timeoutMs = 5000, std::stop_token stop = {})
{
    Fetched fetched;
    fetched.result = CHttpGet(timeoutMs).Get(
        url,
        [&](std::span<const std::uint8_t> piece) {
            fetched.body.append(reinterpret_cast<const char*>(piece.data()), piece.size());
            ++fetched.pieces;
            fetched.largestPiece = std::max(fetched.largestPiece, piece.size());
            // Returning true asks for more; false would end the download with RefusedByReceiver.
            return true;
        },
        stop);
    return fetched;
}

// Repeats a to z, so a lost, doubled or misplaced piece shows up when bodies are compared, unless
// it shifts the text by a multiple of 26.
std::string Pattern(std::size_t size)
{
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

} // namespace

TEST(HttpGet, StreamsTheBodyInPiecesOfAtMost1023Bytes)
{
    TestHttpServer server;
    const std::string large = Pattern(100000);
    server.Serve("/big.txt", large);
    server.Serve("/unsized.txt", Reply::Unsized("no length given"));
    server.Serve("/empty.txt", "");

    const Fetched big = Fetch("http://" + server.HostAndPort() + "/big.txt");
    ASSERT_TRUE(big.result.Ok()) << DescribeHttpGetError(big.result.error);
    EXPECT_EQ(big.result.statusCode, 200);
    EXPECT_EQ(big.body, large);
    EXPECT_EQ(big.result.bodyBytes, large.size());
    EXPECT_LE(big.largestPiece, CHttpGet::kPieceSize);
    // The division rounds down: with pieces of 1023 bytes, 100000 bytes need 98 of them and the
    // check asks for at least 97. A body handed over in one go fails here.
    EXPECT_GE(big.pieces, large.size() / CHttpGet::kPieceSize);

    // Without an announced length the end of the connection ends the body, and that counts as
    // success.
    const Fetched unsized = Fetch("http://" + server.HostAndPort() + "/unsized.txt");
    ASSERT_TRUE(unsized.result.Ok()) << DescribeHttpGetError(unsized.result.error);
    EXPECT_EQ(unsized.body, "no length given");

    const Fetched empty = Fetch("http://" + server.HostAndPort() + "/empty.txt");
    EXPECT_TRUE(empty.result.Ok());
    // An empty body succeeds without a single call to the receiver, so a receiver can't rely on
    // being called to learn that the answer came.
    EXPECT_EQ(empty.pieces, 0u);
}

TEST(HttpGet, SendsAnHttp10RequestWithTheHostHeader)
{
    TestHttpServer server;
    // The path starts with two slashes on purpose: they must reach the server as written, not
    // folded into one.
    server.Serve("//notify/game/7.txt", "<notify>x");
    ASSERT_TRUE(Fetch("http://" + server.HostAndPort() + "//notify/game/7.txt").result.Ok());
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "GET //notify/game/7.txt HTTP/1.0");
    EXPECT_NE(requests[0].find("\r\nHost: " + server.HostAndPort() + "\r\n"), std::string::npos) << requests[0];
}

TEST(HttpGet, OnlyAWholeOkAnswerSucceeds)
{
    TestHttpServer server;
    const std::string body = Pattern(5000);
    // Announces the whole 5000 bytes but closes after 3000, which must be told apart from a
    // complete body.
    server.Serve("/cut.txt", Reply::ClosedAfter(body, 3000));
    server.Serve("/moved.txt", Reply::WithStatus(302, "elsewhere"));
    server.Serve("/error.txt", Reply::WithStatus(500, "<notify>oops"));
    server.Serve("/garbage.txt", Reply::Raw(std::string("<notify>no head at all\r\n\r\n")));
    server.Serve("/huge-head.txt", Reply::Raw("HTTP/1.0 200 OK\r\nX: " + std::string(20000, 'h') + "\r\n\r\nbody"));
    server.Serve("/unended-head.txt", Reply::Raw(std::string("HTTP/1.0 200 OK\r\nX: 1\r\n")));
    server.Serve("/chunked.txt",
        Reply::Raw(std::string("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")));
    // Content-Length says 4 while 8 bytes follow: only "body" is delivered, and the surplus is not
    // an error.
    server.Serve("/extra.txt", Reply::Raw(std::string("HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nbodyMORE")));

    struct Case {
        const char* path;
        HttpGetError error;
        int status;
    };
    // A status is reported once the head has parsed, even when the fetch fails later, as with the
    // 200 of the cut body. It stays 0 when the head is malformed, too large or never ends.
    const Case cases[] = {
        { "/missing.txt", HttpGetError::NotOk, 404 },
        { "/moved.txt", HttpGetError::NotOk, 302 },
        { "/error.txt", HttpGetError::NotOk, 500 },
        { "/cut.txt", HttpGetError::Truncated, 200 },
        { "/garbage.txt", HttpGetError::BadResponse, 0 },
        { "/huge-head.txt", HttpGetError::HeadTooLarge, 0 },
        { "/unended-head.txt", HttpGetError::BadResponse, 0 },
        { "/chunked.txt", HttpGetError::BadResponse, 0 },
        { "/extra.txt", HttpGetError::None, 200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Fetched fetched = Fetch("http://" + server.HostAndPort() + c.path);
        EXPECT_EQ(fetched.result.error, c.error) << DescribeHttpGetError(fetched.result.error);
        EXPECT_EQ(fetched.result.statusCode, c.status);
        if (c.error == HttpGetError::None) {
            EXPECT_EQ(fetched.body, "body") << "nothing past the announced length";
        }
        if (c.error == HttpGetError::NotOk) {
            EXPECT_TRUE(fetched.body.empty()) << "the body of a refusal is not passed on";
        }
    }
}

TEST(HttpGet, RefusesAddressesItWillNotFetch)
{
    struct Case {
        std::string url;
        HttpGetError error;
    };
    // The scheme, the line break and port 0 are refused from the address alone. The last two rows
    // are well-formed and fail later: names under .invalid never resolve, and nobody listens on
    // the unused port.
    const Case cases[] = {
        { "https://127.0.0.1/n.txt", HttpGetError::UnsupportedScheme },
        { "file:///etc/passwd", HttpGetError::UnsupportedScheme },
        { "http://127.0.0.1/a\r\nX: y", HttpGetError::BadAddress },
        { "http://127.0.0.1:0/n.txt", HttpGetError::BadAddress },
        { "http://nosuchhost.invalid/n.txt", HttpGetError::ResolveFailed },
        { "http://127.0.0.1:" + std::to_string(testing_support::UnusedLoopbackPort()) + "/n.txt",
            HttpGetError::ConnectFailed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const Fetched fetched = Fetch(c.url);
        EXPECT_EQ(fetched.result.error, c.error) << DescribeHttpGetError(fetched.result.error);
    }
}

TEST(HttpGet, AStalledServerTimesOutAndAStopEndsTheWaitAtOnce)
{
    TestHttpServer server;
    server.Serve("/stall.txt", Reply::StalledAfter(Pattern(4000), 100));
    const std::string url = "http://" + server.HostAndPort() + "/stall.txt";

    // The server sends 100 of 4000 bytes and then goes quiet. The 300 ms timeout must end the
    // wait, not sooner, and the bytes that came before it have already reached the receiver.
    auto start = std::chrono::steady_clock::now();
    const Fetched timedOut = Fetch(url, 300);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(timedOut.result.error, HttpGetError::TimedOut);
    EXPECT_EQ(timedOut.body.size(), 100u);
    EXPECT_GE(took, std::chrono::milliseconds(300));
    EXPECT_LT(took, std::chrono::seconds(3));

    std::stop_source stop;
    // Declared after stop, so it is joined before the stop source it refers to is destroyed.
    std::jthread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop.request_stop();
    });
    start = std::chrono::steady_clock::now();
    // The timeout is 30 s, so an end within 3 s can only come from the stop requested after about
    // 100 ms.
    const Fetched stopped = Fetch(url, 30000, stop.get_token());
    took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(stopped.result.error, HttpGetError::Stopped);
    EXPECT_LT(took, std::chrono::seconds(3));

    // Released, the same reply arrives whole.
    server.ReleaseStalls();
    const Fetched whole = Fetch(url);
    EXPECT_TRUE(whole.result.Ok());
    EXPECT_EQ(whole.body.size(), 4000u);
}

TEST(HttpGet, AReceiverThatSaysNoEndsTheDownload)
{
    TestHttpServer server;
    server.Serve("/big.txt", Pattern(50000));
    std::size_t pieces = 0;
    // The receiver accepts calls 1 and 2 and declines the third. A final count of exactly 3 shows
    // that it isn't called again after saying no, although most of the 50000 bytes are still to
    // come.
    const HttpGetResult result = CHttpGet(5000).Get(
        "http://" + server.HostAndPort() + "/big.txt", [&](std::span<const std::uint8_t>) { return ++pieces < 3; });
    EXPECT_EQ(result.error, HttpGetError::RefusedByReceiver);
    EXPECT_EQ(pieces, 3u);
}
