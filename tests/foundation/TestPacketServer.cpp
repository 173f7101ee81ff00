/*
 * Plays the far end of a packet socket on a loopback port, one connection at a time. Accept reads
 * the greeting and starts a reader thread, which gathers packets into messages, deciphers them and
 * passes each to the responder, if one is set, or else to a locked queue that NextMessage empties.
 * Sending runs on the caller's thread and shares only the connection's descriptor and a locked
 * encoder with the rest. Accept ends the previous connection first, so the object can serve
 * several in turn.
 */
#include "tests/foundation/TestPacketServer.h"

#include "foundation/Chunks.h"
#include "foundation/CodecFlags.h"
#include "platform/base/WireReader.h"
#include "tools/test-server/MessagePackets.h"
#include "tools/test-server/PacketFrameReader.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

TestPacketServer::TestPacketServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is still 0, so bind lets the system choose a free one. getsockname
    // must come after it to learn which, for m_port.
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || listen(m_listener, 8) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("test server cannot listen");
    m_port = ntohs(address.sin_port);
}

TestPacketServer::~TestPacketServer()
{
    CloseConnection();
    ::close(m_listener);
}

// The order matters. The shutdown wakes a reader blocked on the socket, and the descriptor is
// closed only after the join: closed earlier, its number could go to another socket that the
// reader would then read. Must not be called from the responder, which runs on the very thread
// joined here. The flag is cleared at the end for the next connection.
void TestPacketServer::CloseConnection()
{
    m_stopping = true;
    const int fd = m_connection.exchange(-1);
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
    if (m_reader.joinable())
        m_reader.join();
    if (fd >= 0)
        ::close(fd);
    m_stopping = false;
}

// Returns false if no connection comes, or if the greeting is cut short or too long. timeoutMs
// applies to the wait for a connection.
bool TestPacketServer::Accept(int timeoutMs)
{
    CloseConnection();
    pollfd p { m_listener, POLLIN, 0 };
    if (poll(&p, 1, timeoutMs) != 1)
        return false;
    const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return false;
    const int on = 1;
    // Small writes go out at once instead of being merged, which SendDribbled relies on.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const CPacketFrameReader reader(fd, m_stopping);
    std::uint8_t word[4];
    if (!reader.ReadExact(word, 4)) {
        ::close(fd);
        return false;
    }
    const std::uint32_t g = CWireReader::Load32(word);
    // Checked before the string is allocated, so a garbled length cannot ask for a huge one.
    if (g > 256) {
        ::close(fd);
        return false;
    }
    std::string greeting(g, '\0');
    if (!reader.ReadExact(reinterpret_cast<std::uint8_t*>(greeting.data()), g)) {
        ::close(fd);
        return false;
    }
    m_greeting = greeting;
    // Set before the thread starts, so that a responder can answer the first message at once.
    m_connection = fd;
    m_reader = std::thread([this, fd] { ReaderLoop(fd); });
    return true;
}

bool TestPacketServer::Decode(ReceivedMessage& message)
{
    // The connection's payload buffer and codec are kept from message to
    // message, as the client keeps its own, so that a benchmark against this
    // peer measures the client and not this peer's allocations.
    if (m_payload.Size() == 0 || !m_decoder.DecodeArrived(m_payload, m_arriving))
        return false;
    CWireReader r(m_payload.Data(), m_payload.Size());
    std::int32_t head[6] = {};
    std::int32_t length = 0;
    // The results are not looked at here: seven words need 28 bytes, and a shorter payload has run
    // out by the time the length is read. Bytes beyond the stated length are accepted.
    for (std::int32_t& word : head)
        r.I32(word);
    if (!r.I32(length) || length < 0 || static_cast<std::size_t>(length) > r.Remaining())
        return false;
    message.code = head[1];
    message.dataLength = static_cast<std::size_t>(length);
    // Applies only with a responder; queued messages always get their data. dataLength is set
    // either way.
    if (m_responder && m_responderData == Data::LengthOnly)
        message.data.clear();
    else
        message.data.assign(r.Current(), r.Current() + length);
    return true;
}

void TestPacketServer::ReaderLoop(int fd)
{
    const CPacketFrameReader reader(fd, m_stopping);
    ReceivedMessage current;
    PacketFrame frame;
    bool inProgress = false;
    for (;;) {
        std::string error;
        const std::uint8_t* chunk = reader.ReadPacketChunk(frame, error);
        if (!chunk)
            return;
        const PartHeader& header = frame.header;
        // Each part must continue the message in progress, and a new
        // message may start only once the last one is complete.
        const bool continues
            = header.messageSerial == current.first.messageSerial && header.partIndex == current.parts + 1;
        // Only counted, not rejected. After parts 1 and 2 of message 7, part 1 of message 8 adds
        // one, and a late part 3 of message 7 adds another, since message 8 is now the current
        // one.
        if (header.partIndex == 1 ? inProgress : !continues)
            ++m_interleaved;
        inProgress = !header.lastPart;
        if (header.partIndex == 1) {
            current.first = header;
            current.parts = 0;
            current.allCrcValid = true;
            current.anyCrc = false;
            current.code = 0;
            current.data.clear();
            // A message left unfinished is dropped.
            m_payload.Truncate(0);
            m_arriving.Reset();
        }
        // A long message is deciphered as its chunks come, while the
        // client is still sending the rest, and once the codec follows it
        // straight from where the reader holds them: never joined.
        const auto length = static_cast<std::uint32_t>(frame.chunkLength);
        if (m_arriving.state == ArrivingMessage::State::Deciphering) {
            m_decoder.DecipherPiece(chunk, length, m_arriving);
        } else {
            // Grown geometrically: a message of many chunks is not moved per chunk.
            std::uint8_t* at = m_payload.AppendSpace(length);
            if (!at)
                return;
            std::memcpy(at, chunk, length);
            m_decoder.DecipherArrived(m_payload, m_arriving);
        }
        ++current.parts;
        current.anyCrc = current.anyCrc || header.crcFlag != 0;
        current.allCrcValid = current.allCrcValid && frame.crcValid;
        if (!header.lastPart)
            continue;
        // A message that cannot be decoded is still delivered, with code -1, so a waiting test
        // sees it instead of timing out.
        if (!Decode(current))
            current.code = -1;
        m_payload.Truncate(0);
        if (m_responder) {
            // Runs on the reader thread: nothing more is read until it returns, and the message
            // does not reach NextMessage.
            m_responder(*this, current);
            continue;
        }
        {
            std::lock_guard guard(m_lock);
            m_messages.push_back(current);
        }
        m_arrived.notify_all();
    }
}

// Hands out the oldest message first. One that arrived before the call is returned without
// waiting.
bool TestPacketServer::NextMessage(ReceivedMessage& out, int timeoutMs)
{
    std::unique_lock lock(m_lock);
    if (!m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_messages.empty(); }))
        return false;
    out = m_messages.front();
    m_messages.pop_front();
    return true;
}

namespace {

std::vector<std::uint8_t> EncodeWith(
    CPacketCodec* codec, std::int32_t code, const std::vector<std::uint8_t>& data, const PacketOptions& options)
{
    MessagePacketOptions wire;
    wire.codec = codec;
    wire.kind = options.kind;
    wire.messageSerial = options.serial;
    wire.maxChunk = options.maxChunk;
    wire.crc = options.crc;
    wire.corruptCrc = options.corruptCrc;
    wire.firstIndex = options.firstIndex;
    return EncodeMessagePackets(kTestKey, code, data, wire);
}

} // namespace

std::vector<std::uint8_t> TestPacketServer::EncodeMessage(
    std::int32_t code, const std::vector<std::uint8_t>& data, const PacketOptions& options)
{
    return EncodeWith(nullptr, code, data, options);
}

void TestPacketServer::Send(std::int32_t code, const std::vector<std::uint8_t>& data, const PacketOptions& options)
{
    std::vector<std::uint8_t> bytes;
    {
        // Guards the encoder, which is shared between calls; the write happens after the lock is
        // released.
        std::lock_guard guard(m_encoderLock);
        bytes = EncodeWith(&m_encoder, code, data, options);
    }
    SendBytes(bytes);
}

// Loops because send may take only part of the bytes. Without a connection nothing is sent, and a
// failure ends the call silently; MSG_NOSIGNAL keeps a closed peer from killing the process with
// SIGPIPE.
void TestPacketServer::SendBytes(const std::vector<std::uint8_t>& bytes)
{
    const int fd = m_connection.load();
    std::size_t sent = 0;
    while (fd >= 0 && sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

// Makes the client assemble packets from tiny reads. The pauses add up: 1000 bytes take at least
// 0.3 seconds.
void TestPacketServer::SendDribbled(const std::vector<std::uint8_t>& bytes)
{
    for (std::uint8_t b : bytes) {
        SendBytes({ b });
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

} // namespace testing_support
