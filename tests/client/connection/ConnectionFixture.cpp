/*
 * Builds the world a connection test runs in: a keys.ini, a running loopback server with the same
 * key and greeting, a fake application with two players, and a thread that collects notices.
 * Notices arrive on the NoticeSink thread, are copied into a list under a lock, and are taken out
 * again by WaitFor on the test's thread. The small readers at the end pick words and text fields
 * out of captured request bodies without reading past them.
 */
#include "tests/client/connection/ConnectionFixture.h"

#include "foundation/MessageBlock.h"
#include "foundation/NetMessages.h"
#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"
#include "platform/base/WireReader.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace connection_test {

std::string KeysIni(const std::string& greeting)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string hex;
    for (std::uint8_t b : kKey) {
        // The high half goes first, so the byte 0x3C becomes "3C".
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return "[KEYS]\r\nGameKey=" + hex + "\r\nHallKey=" + hex + "\r\nAllowListKey=" + hex + "\r\nGreeting=" + greeting
        + "\r\n";
}

// The start record is filled with 0xEE so that a test can tell whether a reply overwrote it. The
// first player is the own user, and tests rely on that position.
FakeApp::FakeApp()
    : startRecord(6692, 0xEE)
{
    PlayerRecord own;
    own.nUserId = userId;
    own.nHallWord4 = 77;
    own.nPortraitId = 5;
    own.nSilver = 12345;
    own.nChair = chair;
    own.nTableNo = tableNo;
    std::strcpy(own.szUserName, "测试玩家");
    players.push_back(own);
    PlayerRecord other;
    other.nUserId = 2002;
    other.nChair = 1;
    players.push_back(other);
}

// Id 0 finds nobody, even if a record holds it. The pointer refers into players and is invalid
// once that vector changes.
const PlayerRecord* FakeApp::FindPlayer(std::int32_t id) const
{
    for (const PlayerRecord& p : players)
        if (id != 0 && p.nUserId == id)
            return &p;
    return nullptr;
}

int FakeApp::GetChairOfUser(std::int32_t id) const
{
    const PlayerRecord* p = FindPlayer(id);
    return p ? p->nChair : -1;
}

// Takes the oldest notice with this code out of the list and leaves the others. The list is
// searched before waiting, so a notice that came earlier counts too. On a time-out it returns
// false and body stays as it was.
bool NoticeSink::WaitFor(int code, std::vector<std::uint8_t>& body, int timeoutMs)
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (auto it = m_notices.begin(); it != m_notices.end(); ++it) {
            if (it->first == code) {
                body = it->second;
                m_notices.erase(it);
                return true;
            }
        }
        return false;
    });
}

void NoticeSink::OnThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_NET_NOTIFY)
        return;
    NetNotice notice = TakeNetNotice(wParam, lParam);
    std::vector<std::uint8_t> body;
    if (notice.message->length > 0)
        body.assign(notice.message->data.get(), notice.message->data.get() + notice.message->length);
    {
        // The lock is released before the notify, so a woken waiter can take it at once.
        std::lock_guard guard(m_lock);
        m_notices.emplace_back(notice.message->Code(), std::move(body));
    }
    m_changed.notify_all();
}

TestServerOptions ConnectionTest::ServerOptions()
{
    TestServerOptions options;
    std::memcpy(options.key.data(), kKey, sizeof kKey);
    options.greeting = kGreeting;
    return options;
}

// The keys file has to exist before a test calls SetupCodec, and the server has to be started
// before its port is used.
ConnectionTest::ConnectionTest()
{
    testing_support::WriteFile(folder.File("keys.ini"), KeysIni());
    chmod(folder.File("keys.ini").c_str(), 0600);
    server = std::make_unique<CGameTestServer>(ServerOptions());
    EXPECT_TRUE(server->Start());
    connection.SetApp(&app);
    connection.SetNoticeThreadId(notices.ThreadId());
}

// The client side is closed while the server still runs. Members are then destroyed in reverse
// order, so the connection goes before the sink and the application it was given.
ConnectionTest::~ConnectionTest()
{
    connection.Disconnect();
    server->Stop();
}

// A failed ASSERT leaves only this function; the calling test goes on.
void ConnectionTest::ConnectDirect()
{
    ASSERT_EQ(connection.SetupCodec(), 1);
    int proxyFailed = 0;
    ASSERT_EQ(connection.Connect("", "127.0.0.1", server->Port(), proxyFailed), 1);
    EXPECT_EQ(proxyFailed, 0);
    ASSERT_TRUE(server->WaitForConnections(1));
}

std::vector<std::uint8_t> Bytes(const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(p, p + size);
}

// Data that is too short records a failure and gives 0, so the test can continue: offset 4 needs 8
// bytes.
std::int32_t Word(const std::vector<std::uint8_t>& data, std::size_t offset)
{
    EXPECT_LE(offset + 4, data.size());
    return offset + 4 <= data.size() ? CWireReader::LoadI32(data.data() + offset) : 0;
}

std::string Field(const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t size)
{
    EXPECT_LE(offset + size, data.size());
    if (offset + size > data.size())
        return {};
    return platform::GbkFromField(reinterpret_cast<const char*>(data.data() + offset), size);
}

} // namespace connection_test
