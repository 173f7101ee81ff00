#include "tools/test-server/PacketFrameReader.h"

#include "foundation/Crc32.h"
#include "foundation/WireReader.h"

#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace {

constexpr int kIdleReadMs = 50;

} // namespace

bool PacketFrame::AppendChunkRecord(CByteStream& chunkList) const
{
    const std::size_t size = static_cast<std::size_t>(chunkLength) + 4;
    std::uint8_t* record = chunkList.AppendSpace(static_cast<std::uint32_t>(size));
    if (!record)
        return false;
    std::memcpy(record, bytes.data() + kPacketChunkLengthOffset, size);
    return true;
}

CPacketFrameReader::CPacketFrameReader(int socket, const std::atomic<bool>& stopping)
    : m_socket(socket)
    , m_stopping(stopping)
{
}

bool CPacketFrameReader::ReadExact(std::uint8_t* out, std::size_t n, int timeoutMs) const
{
    std::size_t got = 0;
    int waited = 0;
    while (got < n) {
        if (m_stopping)
            return false;
        pollfd p { m_socket, POLLIN, 0 };
        if (poll(&p, 1, kIdleReadMs) <= 0) {
            waited += kIdleReadMs;
            if (timeoutMs >= 0 && waited >= timeoutMs)
                return false;
            continue;
        }
        const ssize_t r = ::recv(m_socket, out + got, n - got, 0);
        if (r <= 0)
            return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

bool CPacketFrameReader::ReadPacket(PacketFrame& out, std::string& error, int bodyTimeoutMs) const
{
    error.clear();
    std::uint8_t word[4];
    if (!ReadExact(word, 4))
        return false;
    const std::int32_t n = CWireReader::LoadI32(word);
    if (n < kPacketOverhead + 1 || n > kPacketOverhead + kMaxChunkLength) {
        error = "packet length word out of range: " + std::to_string(n);
        return false;
    }
    out.bytes.assign(static_cast<std::size_t>(n) + 4, 0);
    std::memcpy(out.bytes.data(), word, 4);
    if (!ReadExact(out.bytes.data() + 4, static_cast<std::size_t>(n), bodyTimeoutMs))
        return false;
    CWireReader reader(out.bytes.data() + kPacketHeaderOffset, static_cast<std::size_t>(n));
    out.header = PartHeader();
    out.chunkLength = 0;
    if (!out.header.Read(reader) || !reader.I32(out.chunkLength) || out.chunkLength != n - kPacketOverhead) {
        error = "packet with a chunk length that does not fill it";
        return false;
    }
    out.crcValid = false;
    if (out.header.crcFlag) {
        // The CRC covers the packet with its CRC flag and CRC words zero.
        std::vector<std::uint8_t> copy = out.bytes;
        std::memset(copy.data() + kPacketHeaderOffset + PartHeader::kCrcFlagOffset, 0, 8);
        out.crcValid = CCrc32::Compute(copy.data(), copy.size()) == out.header.crc;
    }
    return true;
}
