// The run's web host on a loopback port: the pages the asset maker makes,
// fetched by the client's own HTTP GET, and what it refuses to serve.
#include "client/notice/HttpGet.h"
#include "platform/base/GbkText.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/SharedAssetTree.h"
#include "tests/support/TempDir.h"
#include "tools/web-server/StaticWebServer.h"

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::Gbk;

// Keeps the client's result, with its error and status code, beside the body, which arrives only
// as pieces handed to a callback.
struct Fetched {
    HttpGetResult result;
    std::string body;
};

Fetched Fetch(int port, const std::string& path)
{
    Fetched fetched;
    // Appending each piece in turn makes the body whole however the pieces were cut.
    fetched.result = CHttpGet(5000).Get("http://127.0.0.1:" + std::to_string(port) + path, [&](auto piece) {
        fetched.body.append(reinterpret_cast<const char*>(piece.data()), piece.size());
        return true;
    });
    return fetched;
}

// One request as it stands, and the whole answer until the server closes.
std::string Exchange(int port, const std::string& request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // Bounds each recv to five seconds: if the server left the connection open, recv would return
    // -1 and end the loop below instead of hanging the test.
    const timeval timeout { 5, 0 };
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string answer;
    // A failed connect or a short send leaves the answer empty, which then fails the caller's
    // status check. MSG_NOSIGNAL turns a connection the server has already closed into an error
    // return, where SIGPIPE would end the whole test process.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        ssize_t received = 0;
        while ((received = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, static_cast<std::size_t>(received));
    }
    ::close(fd);
    return answer;
}

// With no line end in the answer, find gives npos and the whole answer comes back, so an empty
// answer yields an empty status.
std::string StatusLine(const std::string& answer)
{
    return answer.substr(0, answer.find("\r\n"));
}

TEST(RunPages, EveryPageThePanesAndButtonsOpenIsServedInGbk)
{
    const fs::path web = testing_support::SharedAssetTree(MJ_ASSETS_FOLDER) / "web";
    CStaticWebServer server(web);
    ASSERT_TRUE(server.Start());
    struct Page {
        const char* path; // as the client builds it
        const char* holds; // GBK
    };
    const Page pages[] = {
        { "/rules/Korvo.html", "<title>四人麻将 游戏规则</title>" },
        { "/skin/Korvo/", "换肤" },
        { "/advert/window/1001/kx.htm", "刷新排名" },
        { "/advert/window/1001/rank.htm", "战绩榜" },
        { "/notify/game/1001.txt", "<notify>" },
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.path);
        const Fetched fetched = Fetch(server.Port(), page.path);
        // Stops the test here, because the status and body checked below mean nothing after a
        // failed fetch.
        ASSERT_TRUE(fetched.result.Ok()) << DescribeHttpGetError(fetched.result.error);
        EXPECT_EQ(fetched.result.statusCode, 200);
        // The search compares bytes, not characters, so the expected text has to be in the same
        // encoding as the page.
        EXPECT_NE(fetched.body.find(page.holds), std::string::npos) << Gbk(fetched.body);
        // Only a body that both conversions carry over without loss comes back byte for byte.
        EXPECT_EQ(platform::Utf8ToGbk(platform::GbkToUtf8(fetched.body)), fetched.body) << "GBK throughout";
    }
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: 0 on a match, npos otherwise.
    EXPECT_EQ(Fetch(server.Port(), "/notify/game/1001.txt").body.rfind("<notify>", 0), 0u)
        << "the notice file begins as the frame wants it";
    // Sent raw, because the headers and anything after the blank line have to be seen as they were
    // sent.
    const std::string head = Exchange(server.Port(), "HEAD /rules/Korvo.html HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(StatusLine(head), "HTTP/1.1 200 OK");
    EXPECT_NE(head.find("Content-Type: text/html; charset=GBK\r\n"), std::string::npos) << head;
    EXPECT_EQ(head.substr(head.find("\r\n\r\n") + 4), "") << "a HEAD gets no body";
}

TEST(WebHost, ServesOnlyFilesInsideItsFolderAndOnlyToGetAndHead)
{
    testing_support::TempDir temp;
    const fs::path root = fs::path(temp.Path()) / "web";
    fs::create_directories(root / "pages");
    std::ofstream(root / "pages" / "a.htm") << "page a";
    std::ofstream(root / "pages" / "index.html") << "the index";
    // Lies beside the served folder, one level above its root, so "/../secret.txt" would reach it
    // if the path were followed as written.
    std::ofstream(fs::path(temp.Path()) / "secret.txt") << "secret";
    // The two links differ only in where they lead: this one leaves the root and must give 404,
    // while in.htm stays inside and must be served. A link is therefore judged by its target, not
    // refused for being a link.
    fs::create_symlink(fs::path(temp.Path()) / "secret.txt", root / "pages" / "out.txt");
    fs::create_symlink(root / "pages" / "a.htm", root / "pages" / "in.htm");
    CStaticWebServer server(root);
    ASSERT_TRUE(server.Start());
    struct Case {
        const char* request;
        const char* status;
        const char* body; // null: not checked
    };
    // The escapes matter after decoding: %61 is "a" and names a real page, %2e%2e is "..", %5c is
    // a backslash and %00 a zero byte, while %zz is no hex pair. A query or fragment does not take
    // part in finding the file. A path that cannot be served gives 404, a method other than GET or
    // HEAD 405, and a request line lacking its version 400.
    const Case cases[] = {
        { "GET /pages/a.htm HTTP/1.1", "HTTP/1.1 200 OK", "page a" },
        { "GET /pages/a.htm?x=1#y HTTP/1.0", "HTTP/1.1 200 OK", "page a" },
        { "GET /pages/%61.htm HTTP/1.1", "HTTP/1.1 200 OK", "page a" },
        { "GET /pages/ HTTP/1.1", "HTTP/1.1 200 OK", "the index" },
        { "GET /pages/in.htm HTTP/1.1", "HTTP/1.1 200 OK", "page a" },
        { "GET /pages HTTP/1.1", "HTTP/1.1 301 Moved Permanently", nullptr },
        { "GET /../secret.txt HTTP/1.1", "HTTP/1.1 404 Not Found", nullptr },
        { "GET /pages/../../secret.txt HTTP/1.1", "HTTP/1.1 404 Not Found", nullptr },
        { "GET /%2e%2e/secret.txt HTTP/1.1", "HTTP/1.1 404 Not Found", nullptr },
        { "GET /pages/..%5c..%5csecret.txt HTTP/1.1", "HTTP/1.1 404 Not Found", nullptr },
        { "GET /pages/out.txt HTTP/1.1", "HTTP/1.1 404 Not Found", nullptr },
        { "GET /pages/a.htm%00.txt HTTP/1.1", "HTTP/1.1 404 Not Found", nullptr },
        { "GET /pages/%zz HTTP/1.1", "HTTP/1.1 404 Not Found", nullptr },
        { "GET /missing.htm HTTP/1.1", "HTTP/1.1 404 Not Found", nullptr },
        { "GET http://elsewhere/pages/a.htm HTTP/1.1", "HTTP/1.1 404 Not Found", nullptr },
        { "POST /pages/a.htm HTTP/1.1", "HTTP/1.1 405 Method Not Allowed", nullptr },
        { "GET /pages/a.htm", "HTTP/1.1 400 Bad Request", nullptr },
        { "BREW", "HTTP/1.1 400 Bad Request", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // Adds the rest of the head, so each case states only its request line.
        const std::string answer = Exchange(server.Port(), std::string(c.request) + "\r\nHost: x\r\n\r\n");
        EXPECT_EQ(StatusLine(answer), c.status);
        if (c.body != nullptr) {
            EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), c.body);
        }
        EXPECT_EQ(answer.find("secret\r\n"), std::string::npos);
    }
    // The table checks only the status of the redirect; this checks that it leads to the same path
    // with the slash added. The leading line end ties the match to the start of a header.
    EXPECT_NE(Exchange(server.Port(), "GET /pages HTTP/1.1\r\n\r\n").find("\r\nLocation: /pages/\r\n"), std::string::npos);
    // The request line is a good one, so only the 9000-byte header can cause the refusal.
    const std::string oversized = "GET /pages/a.htm HTTP/1.1\r\nX: " + std::string(9000, 'x') + "\r\n\r\n";
    EXPECT_EQ(StatusLine(Exchange(server.Port(), oversized)), "HTTP/1.1 400 Bad Request") << "a head past its bound";
    EXPECT_EQ(StatusLine(Exchange(server.Port(), "GET /pages/a.htm HTTP/1.1\r\n\r\n")), "HTTP/1.1 200 OK")
        << "and the host serves on";
}

TEST(WebHost, DoesNotStartWithoutItsFolder)
{
    testing_support::TempDir temp;
    // The parent exists and only its child "none" is absent.
    CStaticWebServer server(fs::path(temp.Path()) / "none");
    EXPECT_FALSE(server.Start());
}

} // namespace
