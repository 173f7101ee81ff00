#include "tools/test-server/ServerConnection.h"

#include "foundation/Chunks.h"
#include "foundation/CodecFlags.h"
#include "foundation/Crc32.h"
#include "foundation/MessageUnpack.h"
#include "foundation/PacketCodec.h"
#include "foundation/PartHeader.h"
#include "foundation/WireReader.h"
#include "foundation/WireWriter.h"

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A message the client sends is a few hundred bytes; this is far above.
constexpr std::uint32_t kMaxRequestBytes = 1u << 20;
constexpr int kIdleReadMs = 50;

} // namespace

CServerConnection::CServerConnection(int socket, const Key& key, std::string greeting, LogSink log)
    : m_socket(socket)
    , m_key(key)
    , m_greeting(std::move(greeting))
    , m_log(std::move(log))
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
    const int fd = m_socket.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

void CServerConnection::Close()
{
    m_stopping = true;
    const int fd = m_socket.load();
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

bool CServerConnection::ReadExact(std::uint8_t* out, std::size_t n, int timeoutMs)
{
    std::size_t got = 0;
    int waited = 0;
    while (got < n) {
        if (m_stopping)
            return false;
        pollfd p { m_socket.load(), POLLIN, 0 };
        const int ready = poll(&p, 1, kIdleReadMs);
        if (ready <= 0) {
            waited += kIdleReadMs;
            if (timeoutMs >= 0 && waited >= timeoutMs)
                return false;
            continue;
        }
        const ssize_t r = ::recv(m_socket.load(), out + got, n - got, 0);
        if (r <= 0)
            return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

bool CServerConnection::CheckGreeting(int timeoutMs)
{
    std::uint8_t word[4];
    if (!ReadExact(word, 4, timeoutMs))
        return false;
    const std::uint32_t length = CWireReader::Load32(word);
    const std::string expected = m_greeting + '\0';
    if (length != expected.size()) {
        m_log("greeting of " + std::to_string(length) + " bytes refused");
        return false;
    }
    std::string received(length, '\0');
    if (!ReadExact(reinterpret_cast<std::uint8_t*>(received.data()), length, timeoutMs))
        return false;
    if (received != expected) {
        m_log("wrong greeting refused");
        return false;
    }
    return true;
}

void CServerConnection::Start(RequestHandler handler)
{
    m_handler = std::move(handler);
    m_reader = std::thread([this] { ReaderLoop(); });
}

bool CServerConnection::ReadPacket(ServerRequest& current, CByteStream& chunks, bool& complete)
{
    complete = false;
    std::uint8_t word[4];
    if (!ReadExact(word, 4, -1))
        return false;
    const std::int32_t n = CWireReader::LoadI32(word);
    if (n < kPacketOverhead + 1 || n > kPacketOverhead + kMaxChunkLength) {
        m_log("packet length word out of range: " + std::to_string(n));
        return false;
    }
    std::vector<std::uint8_t> packet(static_cast<std::size_t>(n) + 4);
    std::memcpy(packet.data(), word, 4);
    if (!ReadExact(packet.data() + 4, static_cast<std::size_t>(n), 10000))
        return false;
    CWireReader reader(packet.data() + 4, static_cast<std::size_t>(n));
    PartHeader header;
    std::int32_t length = 0;
    if (!header.Read(reader) || !reader.I32(length) || length != n - kPacketOverhead) {
        m_log("packet with a chunk length that does not fill it");
        return false;
    }
    bool crcValid = header.crcFlag != 0;
    if (header.crcFlag) {
        std::vector<std::uint8_t> copy = packet;
        std::memset(copy.data() + 4 + PartHeader::kCrcFlagOffset, 0, 8);
        crcValid = CCrc32::Compute(copy.data(), copy.size()) == header.crc;
    }
    if (header.kind != PART_MESSAGE || header.partIndex <= 0) {
        m_log("packet that is not a request part");
        return false;
    }
    if (header.partIndex == 1) {
        current = ServerRequest();
        current.serial = header.messageSerial;
        current.wantResponse = header.wantResponse;
        chunks.Truncate(0);
    } else if (header.messageSerial != current.serial) {
        m_log("request part of another message");
        return false;
    }
    current.allCrcValid = current.allCrcValid && crcValid;
    if (chunks.Size() + static_cast<std::uint32_t>(length) + 4 > kMaxRequestBytes) {
        m_log("request larger than " + std::to_string(kMaxRequestBytes) + " bytes");
        return false;
    }
    chunks.Append(packet.data() + kPacketChunkLengthOffset, static_cast<std::uint32_t>(length) + 4);
    complete = header.lastPart != 0;
    return true;
}

void CServerConnection::ReaderLoop()
{
    ServerRequest current;
    CByteStream chunks;
    for (;;) {
        bool complete = false;
        if (!ReadPacket(current, chunks, complete))
            break;
        if (!complete)
            continue;
        CByteStream framed;
        const std::uint8_t context[24] = {};
        framed.Append(context, sizeof context);
        framed.Append(chunks.Data(), chunks.Size());
        std::unique_ptr<ContextBlock> unpackedContext;
        std::unique_ptr<MessageBlock> message;
        if (!UnpackMessage(framed.Data(), framed.Size(), unpackedContext, message,
                CodecSettings { m_key.data(), 128, CODEC_AES, CODEC_ZLIB }, kMaxChunkLength)) {
            m_log("request that does not decode with the game key");
            break;
        }
        current.code = message->Code();
        current.data.assign(message->data.get(), message->data.get() + message->length);
        if (m_handler)
            m_handler(*this, current);
    }
    Close();
}

std::vector<std::uint8_t> CServerConnection::Encode(
    std::int32_t kind, std::int32_t serial, std::int32_t code, const std::vector<std::uint8_t>& data, bool corruptCrc)
{
    MessageBlock message;
    message.head[1] = code;
    message.length = static_cast<std::int32_t>(data.size());
    if (!data.empty()) {
        message.data = std::make_unique<std::uint8_t[]>(data.size());
        std::memcpy(message.data.get(), data.data(), data.size());
    }
    CByteStream payload;
    BuildPayload(message, payload);
    CPacketCodec codec(m_key.data(), 128, CODEC_AES, 0);
    codec.Process(payload, CODEC_ENCODE);
    CByteStream list;
    SplitChunks(payload, list, kMaxChunkLength);

    std::vector<std::uint8_t> wire;
    CWireReader records(list.Data(), list.Size());
    for (int index = 1; records.Remaining() > 4; ++index) {
        std::int32_t length = 0;
        records.I32(length);
        PartHeader header;
        header.kind = kind;
        header.partSerial = ++m_partSerial;
        header.messageSerial = serial;
        header.partIndex = index;
        const std::uint8_t* chunk = records.Current();
        records.Skip(static_cast<std::size_t>(length));
        header.lastPart = records.Remaining() <= 4 ? 1 : 0;
        std::vector<std::uint8_t> packet(kPacketChunkOffset + static_cast<std::size_t>(length));
        CWireWriter writer(packet.data(), packet.size());
        writer.I32(kPacketOverhead + length);
        header.Write(writer);
        writer.I32(length);
        writer.Bytes(chunk, static_cast<std::size_t>(length));
        const std::uint32_t crc = CCrc32::Compute(packet.data(), packet.size()) ^ (corruptCrc ? 1u : 0u);
        CWireWriter::Store32(packet.data() + 4 + PartHeader::kCrcOffset, crc);
        CWireWriter::Store32(packet.data() + 4 + PartHeader::kCrcFlagOffset, 1);
        wire.insert(wire.end(), packet.begin(), packet.end());
    }
    return wire;
}

bool CServerConnection::SendBytes(const std::vector<std::uint8_t>& bytes)
{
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
