// The set-up the connection tests share: a program folder of their own with
// a keys.ini, the test game server on a free loopback port, a stand-in
// application object and a connection whose time-outs a test may shorten.
#pragma once

#include "client/net/GameAppServices.h"
#include "client/net/GameConnection.h"
#include "platform/messages/MessageThread.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"
#include "tools/test-server/GameTestServer.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace connection_test {

inline constexpr std::uint8_t kKey[16]
    = { 0x3C, 0x11, 0x92, 0x7A, 0x05, 0xE4, 0x68, 0xB0, 0x2D, 0xF1, 0x47, 0x83, 0x9E, 0x56, 0xCA, 0x0B };
inline constexpr char kGreeting[] = "KorvoTestGreeting-20";
static_assert(sizeof kGreeting == 21);

// keys.ini text with this key and greeting.
std::string KeysIni(const std::string& greeting = kGreeting);

class FakeApp : public CGameAppServices {
public:
    FakeApp();
    std::int32_t GetUserId() const override { return userId; }
    std::int32_t GetRoomId() const override { return roomId; }
    std::int32_t GetTableNo() const override { return tableNo; }
    std::int32_t GetMyChair() const override { return chair; }
    std::int32_t GetGameId() const override { return gameId; }
    int IsLookOn() const override { return lookOn; }
    int GetQuickCatch() override { return quickCatch; }
    int IsRandomSeatRoom() const override { return randomSeat; }
    std::int32_t GetRoomEnterWord() const override { return enterWord; }
    int GetClientVersionMajor() const override { return versionMajor; }
    int GetClientVersionMinor() const override { return versionMinor; }
    const PlayerRecord* FindPlayer(std::int32_t id) const override;
    int GetChairOfUser(std::int32_t id) const override;
    void SetInTable(int value) override { inTable = value; }
    void SetRoomFlags(std::int32_t flags) override { roomFlags = flags; }
    std::span<std::uint8_t> GetGameStartRecord() override { return startRecord; }

    std::int32_t userId = 1001, roomId = 7, tableNo = 3, chair = 2, gameId = 55;
    int lookOn = 0, quickCatch = 1, randomSeat = 0;
    std::int32_t enterWord = 0x12345;
    int versionMajor = 4, versionMinor = 0;
    int inTable = -1;
    std::int32_t roomFlags = -1;
    std::vector<PlayerRecord> players;
    std::vector<std::uint8_t> startRecord;
};

// A connection whose time-outs can be shortened per request code.
class TestConnection : public CGameConnection {
public:
    int GetRequestTimeout(int code) override
    {
        const auto it = timeouts.find(code);
        return it != timeouts.end() ? it->second : CGameConnection::GetRequestTimeout(code);
    }
    std::map<int, int> timeouts;
};

// The owner of the connection's notices: keeps each code and body.
class NoticeSink : public platform::MessageThread {
public:
    NoticeSink() { Start(); }
    ~NoticeSink() override { Quit(INFINITE); }
    // Waits until a notice of this code came; its body.
    bool WaitFor(int code, std::vector<std::uint8_t>& body, int timeoutMs = 5000);

protected:
    void OnThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::pair<int, std::vector<std::uint8_t>>> m_notices;
};

class ConnectionTest : public ::testing::Test {
protected:
    ConnectionTest();
    ~ConnectionTest() override;

    // Connects the connection to the test server directly; asserts it worked.
    void ConnectDirect();
    // The server's options with the shared key and greeting.
    static TestServerOptions ServerOptions();

    testing_support::TempDir folder;
    testing_support::ScopedProgramFolder programFolder { folder.Path() };
    // The machine identity may be stored in the hall's system folder: a private one.
    testing_support::ScopedEnvironmentVariable systemFolder { "GAMEHALL_SYSTEM_DIR", folder.Path() };
    FakeApp app;
    NoticeSink notices;
    std::unique_ptr<CGameTestServer> server;
    TestConnection connection;
};

std::vector<std::uint8_t> Bytes(const void* data, std::size_t size);
std::int32_t Word(const std::vector<std::uint8_t>& data, std::size_t offset);
std::string Field(const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t size);

} // namespace connection_test
