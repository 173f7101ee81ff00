#include "tests/foundation/TestPacketServer.h"

#include "foundation/Chunks.h"
#include "foundation/CodecFlags.h"
#include "foundation/Crc32.h"
#include "foundation/MessageUnpack.h"
#include "foundation/PacketCodec.h"
#include "foundation/WireReader.h"
#include "foundation/WireWriter.h"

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

bool TestPacketServer::ReadExact(int fd, std::uint8_t* out, std::size_t n)
{
    std::size_t got = 0;
    while (got < n) {
        if (m_stopping)
            return false;
        pollfd p { fd, POLLIN, 0 };
        if (poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t r = ::recv(fd, out + got, n - got, 0);
        if (r <= 0)
            return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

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
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::uint8_t word[4];
    if (!ReadExact(fd, word, 4)) {
        ::close(fd);
        return false;
    }
    const std::uint32_t g = CWireReader::Load32(word);
    if (g > 256) {
        ::close(fd);
        return false;
    }
    std::string greeting(g, '\0');
    if (!ReadExact(fd, reinterpret_cast<std::uint8_t*>(greeting.data()), g)) {
        ::close(fd);
        return false;
    }
    m_greeting = greeting;
    m_connection = fd;
    m_reader = std::thread([this, fd] { ReaderLoop(fd); });
    return true;
}

void TestPacketServer::ReaderLoop(int fd)
{
    ReceivedMessage current;
    CByteStream chunks;
    for (;;) {
        std::uint8_t word[4];
        if (!ReadExact(fd, word, 4))
            return;
        const std::int32_t n = CWireReader::LoadI32(word);
        if (n < kPacketOverhead + 1 || n > kPacketOverhead + kMaxChunkLength)
            return;
        std::vector<std::uint8_t> packet(static_cast<std::size_t>(n) + 4);
        std::memcpy(packet.data(), word, 4);
        if (!ReadExact(fd, packet.data() + 4, static_cast<std::size_t>(n)))
            return;
        CWireReader r(packet.data() + 4, static_cast<std::size_t>(n));
        PartHeader header;
        std::int32_t length = 0;
        header.Read(r);
        r.I32(length);
        bool crcValid = true;
        if (header.crcFlag) {
            std::vector<std::uint8_t> copy = packet;
            std::memset(copy.data() + 4 + PartHeader::kCrcFlagOffset, 0, 8);
            crcValid = CCrc32::Compute(copy.data(), copy.size()) == header.crc;
        }
        if (header.partIndex == 1) {
            current = ReceivedMessage();
            current.first = header;
            chunks.Truncate(0);
        }
        ++current.parts;
        current.anyCrc = current.anyCrc || header.crcFlag != 0;
        current.allCrcValid = current.allCrcValid && crcValid && header.crcFlag != 0;
        if (std::uint8_t* record = chunks.AppendSpace(static_cast<std::uint32_t>(length) + 4))
            std::memcpy(record, packet.data() + kPacketChunkLengthOffset, static_cast<std::size_t>(length) + 4);
        if (!header.lastPart)
            continue;
        CByteStream framed;
        const std::uint8_t context[ContextBlock::kSize] = {};
        framed.Append(context, sizeof context);
        framed.Append(chunks.Data(), chunks.Size());
        std::unique_ptr<ContextBlock> ctx;
        std::unique_ptr<MessageBlock> message;
        if (UnpackMessage(framed.Data(), framed.Size(), ctx, message,
                CodecSettings { kTestKey, 128, CODEC_AES, CODEC_ZLIB }, kMaxChunkLength)) {
            current.code = message->Code();
            if (message->length)
                current.data.assign(message->data.get(), message->data.get() + message->length);
        } else {
            current.code = -1;
        }
        if (m_responder) {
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

bool TestPacketServer::NextMessage(ReceivedMessage& out, int timeoutMs)
{
    std::unique_lock lock(m_lock);
    if (!m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_messages.empty(); }))
        return false;
    out = m_messages.front();
    m_messages.pop_front();
    return true;
}

std::vector<std::uint8_t> TestPacketServer::EncodeMessage(
    std::int32_t code, const std::vector<std::uint8_t>& data, const PacketOptions& options)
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
    CPacketCodec codec(kTestKey, 128, CODEC_AES, 0);
    codec.Process(payload, CODEC_ENCODE);
    CByteStream list;
    SplitChunks(payload, list, options.maxChunk);

    std::vector<std::uint8_t> wire;
    CWireReader records(list.Data(), list.Size());
    int index = options.firstIndex;
    while (records.Remaining() > 4) {
        std::int32_t length = 0;
        records.I32(length);
        PartHeader header;
        header.kind = options.kind;
        header.messageSerial = options.serial;
        header.partIndex = index++;
        const std::uint8_t* chunk = records.Current();
        records.Skip(static_cast<std::size_t>(length));
        header.lastPart = records.Remaining() <= 4 ? 1 : 0;
        std::vector<std::uint8_t> packet(kPacketChunkOffset + static_cast<std::size_t>(length));
        CWireWriter w(packet.data(), packet.size());
        w.I32(kPacketOverhead + length);
        header.Write(w);
        w.I32(length);
        w.Bytes(chunk, static_cast<std::size_t>(length));
        if (options.crc) {
            const std::uint32_t crc = CCrc32::Compute(packet.data(), packet.size()) ^ (options.corruptCrc ? 1u : 0u);
            CWireWriter::Store32(packet.data() + 4 + PartHeader::kCrcOffset, crc);
            CWireWriter::Store32(packet.data() + 4 + PartHeader::kCrcFlagOffset, 1);
        }
        wire.insert(wire.end(), packet.begin(), packet.end());
    }
    return wire;
}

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

void TestPacketServer::SendDribbled(const std::vector<std::uint8_t>& bytes)
{
    for (std::uint8_t b : bytes) {
        SendBytes({ b });
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

} // namespace testing_support
