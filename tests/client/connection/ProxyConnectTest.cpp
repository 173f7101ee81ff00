// Connecting through the hall's proxy settings: a real tinyproxy with Basic
// authentication, a refused password, and a proxy that is not there.
#include "client/net/GameRequestCodes.h"
#include "foundation/DailyLog.h"
#include "platform/base/Paths.h"
#include "tests/client/connection/ConnectionFixture.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/ProxyDaemon.h"
#include "tests/support/ScriptedProxyPeer.h"

namespace connection_test {
namespace {

using testing_support::kProxyPassword;
using testing_support::kProxyUser;
using testing_support::ProxyDaemon;
using testing_support::UnusedLoopbackPort;

class ProxyConnectTest : public ConnectionTest {
protected:
    // Rewrites the whole ini file and loads it again, so a test can change proxy or password
    // between two Connect calls. Type 4 is the HTTP proxy and 3 the SOCKS5 one, as the case table
    // below uses them. A failed ASSERT here leaves only this helper, not the test that called it.
    void UseProxy(int port, const std::string& password, int type = 4, const std::string& user = kProxyUser)
    {
        testing_support::WriteFile(folder.File("VeruDera.ini"),
            "[PROXY]\r\nNeed=1\r\nSock=" + std::to_string(type) + "\r\nHost=127.0.0.1\r\nPort="
                + std::to_string(port) + "\r\nUser=" + user + "\r\npwd=" + password + "\r\n");
        connection.LoadProxySettings(folder.File("VeruDera.ini"));
        ASSERT_EQ(connection.SetupCodec(), 1);
    }
    // Everything the daily log holds so far.
    std::string LogText()
    {
        std::string text;
        // Joins every file that matches, so the tests need not know the full name of the log. The
        // pattern has to begin with the name given to InitLog in SetUp.
        for (const auto& entry : platform::ListFolder(folder.Path(), "ProxyTest*.log"))
            text += testing_support::ReadFile(folder.File(entry.name));
        return text;
    }
    void SetUp() override { InitLog("ProxyTest", LOG_FILE | LOG_CRLF); }
    void TearDown() override { CloseLog(); }
};

TEST_F(ProxyConnectTest, ThroughAnHttpProxyWithBasicCredentials)
{
    std::string error;
    auto proxy = ProxyDaemon::Start(ProxyDaemon::Kind::TinyproxyWithPassword, error);
    ASSERT_TRUE(proxy) << error;
    UseProxy(proxy->Port(), kProxyPassword);
    int proxyFailed = 0;
    ASSERT_EQ(connection.Connect("", "127.0.0.1", server->Port(), proxyFailed), 1);
    EXPECT_EQ(proxyFailed, 0);
    EXPECT_TRUE(server->WaitForConnections(1));
    EXPECT_EQ(server->RefusedGreetings(), 0);
    std::string text;
    int major = 0, minor = 0;
    // Connect alone shows only that the tunnel opened; the version check and entering the game
    // send requests through it and need the server's answers.
    EXPECT_EQ(connection.CheckVersion(text, major, minor), 1) << platform::GbkToUtf8(text);
    EXPECT_EQ(connection.EnterGame(text), 1);

    // A wrong password: the proxy refuses, and the flag says it was the proxy.
    UseProxy(proxy->Port(), "wrong-password");
    proxyFailed = 0;
    EXPECT_EQ(connection.Connect("", "127.0.0.1", server->Port(), proxyFailed), 0);
    EXPECT_EQ(proxyFailed, 1);
    // The first connection was never closed by the test, so this also shows that a failed Connect
    // does not leave the old one in use.
    EXPECT_FALSE(connection.IsConnected());

    const std::string log = LogText();
    // The log must hold the proxy line first, or the two searches for passwords would pass on an
    // empty log. Both attempts are over by now, so the text covers the accepted and the refused
    // password.
    EXPECT_NE(log.find("proxy 127.0.0.1"), std::string::npos) << log;
    EXPECT_EQ(log.find(kProxyPassword), std::string::npos);
    EXPECT_EQ(log.find("wrong-password"), std::string::npos);
}

// No user in the hall's settings: credentials are still offered (empty
// ones), and a proxy that needs none lets the client through.
TEST_F(ProxyConnectTest, AnEmptyUserStillOffersCredentials)
{
    using Bytes = std::vector<std::uint8_t>;
    const auto text = [](const std::string& t) { return Bytes(t.begin(), t.end()); };
    const std::string target = "127.0.0.1:" + std::to_string(server->Port());
    // replies holds what the scripted proxy answers, one entry for each step of the handshake: two
    // for socks5, one for http. firstRequest is what the client must send before it has seen any
    // of them.
    const struct {
        const char* name;
        int type;
        std::vector<Bytes> replies;
        Bytes firstRequest;
    } cases[] = {
        { "socks5", 3, { { 5, 0 }, { 5, 0, 0, 1, 127, 0, 0, 1, 0, 0 } }, { 5, 2, 2, 0 } },
        { "http", 4, { text("HTTP/1.1 200 Connection established\r\n\r\n") },
            text("CONNECT " + target + " HTTP/1.1\r\nHost: " + target
                + "\r\nAuthorization: Basic Og==\r\nProxy-Authorization: Basic Og==\r\n\r\n") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new peer for each case keeps Requests().at(0) the first message of that case. It also
        // gets the game server's port, as the version check below has to reach the server through
        // it.
        testing_support::ScriptedProxyPeer peer(c.replies, server->Port());
        UseProxy(peer.Port(), "", c.type, "");
        int proxyFailed = 0;
        ASSERT_EQ(connection.Connect("", "127.0.0.1", server->Port(), proxyFailed), 1);
        EXPECT_EQ(peer.Requests().at(0), c.firstRequest);
        std::string reply;
        int major = 0, minor = 0;
        EXPECT_EQ(connection.CheckVersion(reply, major, minor), 1) << platform::GbkToUtf8(reply);
        // Disconnect comes before the peer goes out of scope, and the next case starts
        // unconnected.
        connection.Disconnect();
    }
}

TEST_F(ProxyConnectTest, AProxyThatIsNotThere)
{
    // The probe has already closed this port, so the connection to the proxy itself fails. Result
    // and flag are the same as for a refused password: 0 and 1.
    UseProxy(UnusedLoopbackPort(), kProxyPassword);
    int proxyFailed = 0;
    EXPECT_EQ(connection.Connect("", "127.0.0.1", server->Port(), proxyFailed), 0);
    EXPECT_EQ(proxyFailed, 1);
    EXPECT_EQ(connection.GetProxyHost(), "127.0.0.1");
    EXPECT_EQ(server->RefusedGreetings(), 0);
    EXPECT_EQ(LogText().find(kProxyPassword), std::string::npos);
}

} // namespace
} // namespace connection_test
