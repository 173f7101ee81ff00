// Connecting through the hall's proxy settings: a real tinyproxy with Basic
// authentication, a refused password, and a proxy that is not there.
#include "client/net/GameRequestCodes.h"
#include "foundation/DailyLog.h"
#include "platform/base/Paths.h"
#include "tests/client/connection/ConnectionFixture.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/ProxyDaemon.h"

namespace connection_test {
namespace {

using testing_support::kProxyPassword;
using testing_support::kProxyUser;
using testing_support::ProxyDaemon;
using testing_support::UnusedLoopbackPort;

class ProxyConnectTest : public ConnectionTest {
protected:
    void UseProxy(int port, const std::string& password)
    {
        testing_support::WriteFile(folder.File("VeruDera.ini"),
            "[PROXY]\r\nNeed=1\r\nSock=4\r\nHost=127.0.0.1\r\nPort=" + std::to_string(port) + "\r\nUser=" + kProxyUser
                + "\r\npwd=" + password + "\r\n");
        connection.LoadProxySettings(folder.File("VeruDera.ini"));
        ASSERT_EQ(connection.SetupCodec(), 1);
    }
    // Everything the daily log holds so far.
    std::string LogText()
    {
        std::string text;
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
    EXPECT_EQ(connection.CheckVersion(text, major, minor), 1) << platform::GbkToUtf8(text);
    EXPECT_EQ(connection.EnterGame(text), 1);

    // A wrong password: the proxy refuses, and the flag says it was the proxy.
    UseProxy(proxy->Port(), "wrong-password");
    proxyFailed = 0;
    EXPECT_EQ(connection.Connect("", "127.0.0.1", server->Port(), proxyFailed), 0);
    EXPECT_EQ(proxyFailed, 1);
    EXPECT_FALSE(connection.IsConnected());

    const std::string log = LogText();
    EXPECT_NE(log.find("proxy 127.0.0.1"), std::string::npos) << log;
    EXPECT_EQ(log.find(kProxyPassword), std::string::npos);
    EXPECT_EQ(log.find("wrong-password"), std::string::npos);
}

TEST_F(ProxyConnectTest, AProxyThatIsNotThere)
{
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
