/*
 * Serves one client socket from greeting to close. CheckGreeting is to run first, on the caller's
 * thread, and Start then launches the reader thread, which joins packet parts into requests,
 * decodes them and calls the handler on that same thread. Answers and notices go out through
 * Encode and SendBytes from whichever thread calls them, each under its own lock. Close may come
 * from either side: it raises the stop flag and shuts the socket down, which ends the reader's
 * wait.
 */
#include "tools/test-server/ServerConnection.h"

#include "foundation/CodecFlags.h"
#include "foundation/PartHeader.h"
#include "platform/base/WireReader.h"
#include "tools/test-server/MessagePackets.h"
#include "tools/test-server/PacketFrameReader.h"

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A message the client sends is a few hundred bytes; this is far above.
constexpr std::uint32_t kMaxRequestBytes = 1u << 20;
constexpr int kPacketBodyMs = 10000;

} // namespace

CServerConnection::CServerConnection(int socket, const Key& key, std::string greeting, LogSink log)
    : m_socket(socket)
    , m_key(key)
    , m_greeting(std::move(greeting))
    , m_log(std::move(log))
    , m_decoder(m_key.data(), 128, CODEC_AES, CODEC_ZLIB)
    , m_encoder(m_key.data(), 128, CODEC_AES, 0)
{
}

CServerConnection::~CServerConnection()
{
    Close();
    // The last owner may be the reader itself, inside a request's handling.
    if (m_reader.joinable()) {
        if (m_reader.get_id() == std::this_thread::get_id())
            m_reader.detach();
        else
            m_reader.join();
    }
    // After a join the reader no longer uses the descriptor, so its number may be given back to
    // the system here.
    const int fd = m_socket.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

void CServerConnection::Close()
{
    m_stopping = true;
    const int fd = m_socket.load();
    // Shut down rather than closed: a blocked recv wakes at once, while the number stays taken
    // until the destructor.
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

bool CServerConnection::CheckGreeting(int timeoutMs)
{
    const CPacketFrameReader reader(m_socket.load(), m_stopping);
    std::uint8_t word[4];
    if (!reader.ReadExact(word, 4, timeoutMs))
        return false;
    const std::uint32_t length = CWireReader::Load32(word);
    // The terminating zero counts: a greeting of 8 characters is announced as 9. The length is
    // compared before a buffer of that size is made, so the peer's word does not decide an
    // allocation.
    const std::string expected = m_greeting + '\0';
    if (length != expected.size()) {
        m_log("greeting of " + std::to_string(length) + " bytes refused");
        return false;
    }
    std::string received(length, '\0');
    if (!reader.ReadExact(reinterpret_cast<std::uint8_t*>(received.data()), length, timeoutMs))
        return false;
    if (received != expected) {
        m_log("wrong greeting refused");
        return false;
    }
    return true;
}

void CServerConnection::Start(RequestHandler handler)
{
    // Set before the thread starts, which reads it without a lock. Start may run once: assigning
    // to a joinable std::thread terminates the program.
    m_handler = std::move(handler);
    m_reader = std::thread([this] { ReaderLoop(); });
}

bool CServerConnection::ReadPacket(
    const CPacketFrameReader& reader, ServerRequest& current, CByteStream& chunks, bool& complete)
{
    complete = false;
    PacketFrame frame;
    std::string error;
    if (!reader.ReadPacket(frame, error, kPacketBodyMs)) {
        if (!error.empty())
            m_log(error);
        return false;
    }
    const PartHeader& header = frame.header;
    if (header.kind != PART_MESSAGE || header.partIndex <= 0) {
        m_log("packet that is not a request part");
        return false;
    }
    // Part 1 drops whatever was gathered before it, even an unfinished message; later parts must
    // carry the serial it set.
    if (header.partIndex == 1) {
        current = ServerRequest();
        current.serial = header.messageSerial;
        current.wantResponse = header.wantResponse;
        chunks.Truncate(0);
    } else if (header.messageSerial != current.serial) {
        m_log("request part of another message");
        return false;
    }
    current.allCrcValid = current.allCrcValid && frame.crcValid;
    if (chunks.Size() + static_cast<std::uint32_t>(frame.chunkLength) + 4 > kMaxRequestBytes) {
        m_log("request larger than " + std::to_string(kMaxRequestBytes) + " bytes");
        return false;
    }
    frame.AppendChunkRecord(chunks);
    complete = header.lastPart != 0;
    return true;
}

void CServerConnection::ReaderLoop()
{
    const CPacketFrameReader reader(m_socket.load(), m_stopping);
    ServerRequest current;
    CByteStream chunks;
    for (;;) {
        bool complete = false;
        if (!ReadPacket(reader, current, chunks, complete))
            break;
        if (!complete)
            continue;
        if (!DecodeMessageChunks(chunks, m_decoder, current.code, current.data)) {
            m_log("request that does not decode with the game key");
            break;
        }
        if (m_handler)
            m_handler(*this, current);
    }
    // Also reached when the peer hangs up, so that IsOpen turns false and the table notices the
    // drop.
    Close();
}

std::vector<std::uint8_t> CServerConnection::Encode(
    std::int32_t kind, std::int32_t serial, std::int32_t code, const std::vector<std::uint8_t>& data, bool corruptCrc)
{
    MessagePacketOptions options;
    options.kind = kind;
    options.messageSerial = serial;
    options.corruptCrc = corruptCrc;
    options.partSerials = &m_partSerial;
    options.codec = &m_encoder;
    std::lock_guard guard(m_encoderLock);
    return EncodeMessagePackets(m_key.data(), code, data, options);
}

bool CServerConnection::SendBytes(const std::vector<std::uint8_t>& bytes)
{
    // Held until the last byte is out: send may take just part of the buffer, and another thread's
    // packet in between would break the framing.
    std::lock_guard guard(m_sendLock);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const int fd = m_socket.load();
        if (fd < 0 || m_stopping)
            return false;
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool CServerConnection::SendNotice(std::int32_t code, const std::vector<std::uint8_t>& data)
{
    return SendBytes(Encode(PART_MESSAGE, ++m_noticeSerial, code, data, false));
}
