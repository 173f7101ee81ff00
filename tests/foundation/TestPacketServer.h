// A loopback game-server stand-in for the packet socket tests, built on the
// project's own packet code: it accepts one connection at a time, checks the
// greeting, reassembles the client's messages and lets the test answer them
// (in one or several parts, late, with another serial, corrupted) or push
// notices, bad packets and a sudden close. All waits are bounded.
#pragma once

#include "foundation/ByteStream.h"
#include "foundation/CodecFlags.h"
#include "foundation/MessageBlock.h"
#include "foundation/PacketCodec.h"
#include "foundation/PartHeader.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

inline constexpr std::uint8_t kTestKey[16]
    = { 0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF };
inline constexpr char kTestGreeting[] = "TestGreeting20Chars!";
static_assert(sizeof kTestGreeting == 21);

struct ReceivedMessage {
    PartHeader first; // the header of its first part
    int parts = 0;
    bool allCrcValid = true;
    bool anyCrc = false;
    std::int32_t code = 0;
    std::vector<std::uint8_t> data; // empty for a responder that asked for none
    std::size_t dataLength = 0;
};

struct PacketOptions {
    std::int32_t kind = PART_MESSAGE;
    std::int32_t serial = 1;
    int maxChunk = 4000;
    bool crc = true;
    bool corruptCrc = false;
    int firstIndex = 1;
};

class TestPacketServer {
public:
    TestPacketServer();
    ~TestPacketServer();

    int Port() const { return m_port; }

    // Waits (bounded) for the next connection; false when none came.
    bool Accept(int timeoutMs = 5000);
    // The bytes of the greeting the client sent first (without the length word).
    std::string Greeting() const { return m_greeting; }
    // Waits for the client's next complete message.
    bool NextMessage(ReceivedMessage& out, int timeoutMs = 5000);
    // Answers every message on the reading thread itself instead of queueing
    // it for NextMessage (benchmarks: no extra thread hand-off). Set before
    // Accept. A responder that never looks at the data (a benchmark's echo)
    // spares the peer copying each payload out.
    enum class Data { Copied, LengthOnly };
    void SetResponder(
        std::function<void(TestPacketServer&, const ReceivedMessage&)> responder, Data data = Data::Copied)
    {
        m_responder = std::move(responder);
        m_responderData = data;
    }

    // The wire form of a message: every packet of it.
    static std::vector<std::uint8_t> EncodeMessage(
        std::int32_t code, const std::vector<std::uint8_t>& data, const PacketOptions& options);
    void SendBytes(const std::vector<std::uint8_t>& bytes);
    // Each byte on its own, with a short pause: every split point at once.
    void SendDribbled(const std::vector<std::uint8_t>& bytes);
    void Send(std::int32_t code, const std::vector<std::uint8_t>& data, const PacketOptions& options);
    void Reply(const ReceivedMessage& to, std::int32_t code, const std::vector<std::uint8_t>& data, int maxChunk = 4000)
    {
        PacketOptions o;
        o.kind = PART_RESPONSE;
        o.serial = to.first.messageSerial;
        o.maxChunk = maxChunk;
        Send(code, data, o);
    }
    void CloseConnection();
    // Packets that did not continue the message in progress (another
    // message's part in between, or a new message before the last ended).
    int InterleavedParts() const { return m_interleaved.load(); }

private:
    void ReaderLoop(int fd);
    // The joined chunks of m_payload deciphered into message.
    bool Decode(ReceivedMessage& message);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_connection { -1 };
    std::string m_greeting;
    std::thread m_reader;
    std::atomic<bool> m_stopping { false };
    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::deque<ReceivedMessage> m_messages;
    std::function<void(TestPacketServer&, const ReceivedMessage&)> m_responder;
    Data m_responderData = Data::Copied;
    std::atomic<int> m_interleaved { 0 };
    // The reading thread's.
    CByteStream m_payload;
    CPacketCodec m_decoder { kTestKey, 128, CODEC_AES, CODEC_ZLIB };
    ArrivingMessage m_arriving;
    // Kept for every message this peer sends (any thread, under its lock).
    std::mutex m_encoderLock;
    CPacketCodec m_encoder { kTestKey, 128, CODEC_AES, 0 };
};

} // namespace testing_support
