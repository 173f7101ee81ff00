// A client of our own for the test server's table: the project's packet
// socket over loopback, with the game key and greeting, sending the
// requests a test scripts and keeping every notice that arrives, in order.
#pragma once

#include "foundation/PacketSocket.h"
#include "platform/messages/MessageThread.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace server_test {

inline constexpr std::uint8_t kKey[16]
    = { 0x51, 0x0A, 0x9C, 0x33, 0x7E, 0x12, 0xC4, 0x08, 0x6D, 0xB9, 0x27, 0xF0, 0x45, 0x8A, 0x1E, 0x63 };
inline constexpr char kGreeting[] = "TableTestGreeting-20";
static_assert(sizeof kGreeting == 21);

struct Reply {
    std::int32_t code = 0;
    std::vector<std::uint8_t> data;
    std::int32_t Word(std::size_t offset) const;
};

struct Notice {
    std::int32_t code = 0;
    std::vector<std::uint8_t> data;
    std::int32_t Word(std::size_t offset) const;
};

class ScriptedTableClient : private platform::MessageThread {
public:
    ScriptedTableClient(std::int32_t userId, int chair);
    // With the game key and the 20-character greeting of another server.
    ScriptedTableClient(
        std::int32_t userId, int chair, const std::array<std::uint8_t, 16>& key, const std::string& greeting);
    ~ScriptedTableClient() override;

    bool Connect(int port);
    void Close();
    std::int32_t UserId() const { return m_userId; }
    int Chair() const { return m_chair; }

    // A request that waits for its reply; code 0 when none came in time.
    Reply Request(std::int32_t code, const std::vector<std::uint8_t>& body, int timeoutMs = 30000);
    // A request sent without waiting.
    bool Send(std::int32_t code, const std::vector<std::uint8_t>& body);

    // The first notice of the code not yet taken (arrived or arriving in time).
    std::optional<Notice> Take(std::int32_t code, int timeoutMs = 30000);
    // Whether a notice of the code arrived (taken or not).
    bool Saw(std::int32_t code) const;
    std::vector<Notice> All() const;

    // Bodies, with the header of this client's user and chair.
    std::vector<std::uint8_t> Body(std::size_t size, std::initializer_list<std::pair<std::size_t, std::int32_t>> words,
        std::int32_t userId = 0, int chair = -1) const;
    Reply Enter(bool lookOn = false);
    void Ready();

private:
    void OnThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    std::int32_t m_userId;
    int m_chair;
    // The socket's codec keeps a pointer to the key.
    std::array<std::uint8_t, 16> m_key;
    std::string m_greeting;
    CPacketSocket m_socket;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Notice> m_notices;
    std::vector<bool> m_taken;
};

std::int32_t WordOf(const std::vector<std::uint8_t>& data, std::size_t offset);

} // namespace server_test
