// The server's side of one client connection: it checks the greeting, cuts
// the packets, checks their CRC, reassembles the client's messages, decodes
// them with the game key and hands each to the server; it sends responses
// and notices as packets with a CRC. Lengths from the wire are checked
// before use; a bad packet ends the connection.
#pragma once

#include "foundation/ByteStream.h"
#include "foundation/PacketCodec.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CPacketFrameReader;

struct ServerRequest {
    std::int32_t code = 0;
    std::int32_t serial = 0;
    std::int32_t wantResponse = 0;
    bool allCrcValid = true; // every part carried a CRC, and a right one
    std::vector<std::uint8_t> data;
};

class CServerConnection {
public:
    using Key = std::array<std::uint8_t, 16>;
    using RequestHandler = std::function<void(CServerConnection&, const ServerRequest&)>;
    using LogSink = std::function<void(const std::string&)>;

    CServerConnection(int socket, const Key& key, std::string greeting, LogSink log);
    ~CServerConnection();
    CServerConnection(const CServerConnection&) = delete;
    CServerConnection& operator=(const CServerConnection&) = delete;

    // Reads the greeting (bounded wait); false when it is not the expected one.
    bool CheckGreeting(int timeoutMs);
    // Starts the reader thread; each complete request goes to the handler.
    void Start(RequestHandler handler);
    // Ends the connection: the client sees the stream close.
    void Close();
    bool IsOpen() const { return m_socket.load() >= 0 && !m_stopping; }

    // The wire form of a message (a response when kind is 2) in packets of
    // at most 4000 chunk bytes, each with a CRC (a wrong one when asked).
    std::vector<std::uint8_t> Encode(std::int32_t kind, std::int32_t serial, std::int32_t code,
        const std::vector<std::uint8_t>& data, bool corruptCrc);
    bool SendBytes(const std::vector<std::uint8_t>& bytes);
    bool SendNotice(std::int32_t code, const std::vector<std::uint8_t>& data);
    // The notices sent on this connection so far (the serial of the last).
    std::int32_t NoticesSent() const { return m_noticeSerial.load(); }

    // Set by the server when the client entered the table.
    std::atomic<std::int32_t> enteredUserId { 0 };
    std::atomic<std::int32_t> enteredChair { -1 };

private:
    void ReaderLoop();
    bool ReadPacket(const CPacketFrameReader& reader, ServerRequest& current, CByteStream& chunks, bool& complete);

    std::atomic<int> m_socket;
    const Key m_key;
    const std::string m_greeting;
    LogSink m_log;
    RequestHandler m_handler;
    std::atomic<bool> m_stopping { false };
    std::thread m_reader;
    std::mutex m_sendLock;
    // One cipher set up for the connection's life each way: the reader's
    // decoder, and the encoder any thread sending uses under its lock.
    CPacketCodec m_decoder;
    std::mutex m_encoderLock;
    CPacketCodec m_encoder;
    std::atomic<std::int32_t> m_noticeSerial { 0 };
    std::atomic<std::int32_t> m_partSerial { 0 };
};
