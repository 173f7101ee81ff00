/*
 * Cuts length-prefixed packets out of a connected socket's byte stream. Fill reads ahead into one
 * buffer, NextPacket checks a packet's length, header and CRC in place there, and ReadPacket and
 * ReadPacketChunk hand it on as a copy or as a pointer into the buffer. ReadExact drains the same
 * buffer first and then reads straight into the caller's memory. The waits below them come in
 * short slices that look at the stop flag. The buffer and its two offsets have no lock, so a
 * reader belongs to one thread at a time.
 */
#include "tools/test-server/PacketFrameReader.h"

#include "foundation/Crc32.h"
#include "platform/base/WireReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace {

constexpr int kIdleReadMs = 50;
// Room for a burst of full packets per read: a long message in few reads.
constexpr std::size_t kReadBlock = 256 * 1024;

} // namespace

struct CPacketFrameReader::Held {
    // Fits one largest packet and a whole read block behind it. Fill starts reading with less than
    // one packet held at the front, so recv is offered more than kReadBlock bytes; with no room it
    // would return 0, which looks like the end of the stream.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kReadBlock + kPacketChunkOffset + kMaxChunkLength);
    std::size_t begin = 0;
    std::size_t end = 0;

    std::size_t Size() const { return end - begin; }
    const std::uint8_t* Data() const { return bytes.data() + begin; }
    void Take(std::size_t n) { begin += n; }
};

bool PacketFrame::AppendChunkRecord(CByteStream& chunkList) const
{
    // Four bytes for the length word, then the chunk: a chunk of 100 bytes makes a record of 104.
    // It is copied as it stood in the packet, so bytes must hold the packet, as ReadPacket leaves
    // it and ReadPacketChunk does not.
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
    , m_held(std::make_unique<Held>())
{
    const int flags = fcntl(socket, F_GETFL, 0);
    m_blocking = flags >= 0 && !(flags & O_NONBLOCK);
    if (m_blocking) {
        timeval slice {};
        slice.tv_usec = kIdleReadMs * 1000;
        // If the receive time-out cannot be set, a blocking read could hang past a stop, so the
        // reader falls back to non-blocking reads with a poll between them.
        m_blocking = setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice) == 0;
    }
}

CPacketFrameReader::~CPacketFrameReader() = default;

bool CPacketFrameReader::WaitReadable(int& waitedMs, int timeoutMs) const
{
    for (;;) {
        if (m_stopping)
            return false;
        pollfd p { m_socket, POLLIN, 0 };
        if (poll(&p, 1, kIdleReadMs) > 0)
            return true;
        // Time is counted in slices, not by a clock: with timeoutMs at 120 the wait gives up after
        // the third slice, at 150.
        waitedMs += kIdleReadMs;
        if (timeoutMs >= 0 && waitedMs >= timeoutMs)
            return false;
    }
}

ssize_t CPacketFrameReader::Receive(std::uint8_t* out, std::size_t room, int& waitedMs, int timeoutMs) const
{
    // A blocking socket waits in the read itself, a slice at a time (its
    // receive time-out), so that a peer which is usually ahead of its
    // client pays one call per read and not a poll before it; a stop is
    // seen at the end of a slice, or at once when the socket is shut down.
    for (;;) {
        if (m_stopping)
            return -1;
        const ssize_t r = ::recv(m_socket, out, room, m_blocking ? 0 : MSG_DONTWAIT);
        if (r >= 0)
            return r;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
        if (m_blocking) {
            waitedMs += kIdleReadMs;
            if (timeoutMs >= 0 && waitedMs >= timeoutMs)
                return -1;
        } else if (!WaitReadable(waitedMs, timeoutMs)) {
            return -1;
        }
    }
}

bool CPacketFrameReader::ReadExact(std::uint8_t* out, std::size_t n, int timeoutMs) const
{
    Held& held = *m_held;
    const std::size_t fromHeld = std::min(n, held.Size());
    std::memcpy(out, held.Data(), fromHeld);
    held.Take(fromHeld);
    std::size_t got = fromHeld;
    // Runs on over all reads of this call and is not reset when bytes arrive.
    int waited = 0;
    while (got < n) {
        const ssize_t r = Receive(out + got, n - got, waited, timeoutMs);
        if (r <= 0)
            return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

bool CPacketFrameReader::Fill(std::size_t n, int timeoutMs) const
{
    Held& held = *m_held;
    if (held.Size() >= n)
        return true;
    // Keep what is held at the front, then read as much as fits behind it.
    if (held.begin) {
        std::memmove(held.bytes.data(), held.Data(), held.Size());
        held.end -= held.begin;
        held.begin = 0;
    }
    int waited = 0;
    while (held.Size() < n) {
        const ssize_t r = Receive(held.bytes.data() + held.end, held.bytes.size() - held.end, waited, timeoutMs);
        if (r <= 0)
            return false;
        held.end += static_cast<std::size_t>(r);
    }
    return true;
}

const std::uint8_t* CPacketFrameReader::NextPacket(PacketFrame& out, std::string& error, int bodyTimeoutMs) const
{
    error.clear();
    if (!Fill(4, -1))
        return nullptr;
    const std::int32_t n = CWireReader::LoadI32(m_held->Data());
    // Checked before Fill is asked for the body, as a larger packet would not fit the buffer; a
    // packet holds at least one chunk byte.
    if (n < kPacketOverhead + 1 || n > kPacketOverhead + kMaxChunkLength) {
        error = "packet length word out of range: " + std::to_string(n);
        return nullptr;
    }
    const std::size_t total = static_cast<std::size_t>(n) + 4;
    if (!Fill(total, bodyTimeoutMs))
        return nullptr;
    // Taken afresh, since Fill may have moved the held bytes to the front.
    const std::uint8_t* packet = m_held->Data();
    CWireReader reader(packet + kPacketHeaderOffset, static_cast<std::size_t>(n));
    out.header = PartHeader();
    out.chunkLength = 0;
    if (!out.header.Read(reader) || !reader.I32(out.chunkLength) || out.chunkLength != n - kPacketOverhead) {
        error = "packet with a chunk length that does not fill it";
        return nullptr;
    }
    out.crcValid = false;
    if (out.header.crcFlag) {
        // The CRC covers the packet with its CRC flag and CRC words zero:
        // computed around them, where the packet lies.
        constexpr std::size_t kCrcWords = kPacketHeaderOffset + PartHeader::kCrcFlagOffset;
        std::uint32_t crc = CCrc32::Extend(0, packet, kCrcWords);
        crc = CCrc32::ExtendZeros(crc, 8);
        crc = CCrc32::Extend(crc, packet + kCrcWords + 8, total - kCrcWords - 8);
        out.crcValid = crc == out.header.crc;
    }
    return packet;
}

bool CPacketFrameReader::ReadPacket(PacketFrame& out, std::string& error, int bodyTimeoutMs) const
{
    const std::uint8_t* packet = NextPacket(out, error, bodyTimeoutMs);
    if (!packet)
        return false;
    const std::size_t total = kPacketChunkOffset + static_cast<std::size_t>(out.chunkLength);
    out.bytes.assign(packet, packet + total);
    m_held->Take(total);
    return true;
}

const std::uint8_t* CPacketFrameReader::ReadPacketChunk(PacketFrame& out, std::string& error, int bodyTimeoutMs) const
{
    const std::uint8_t* packet = NextPacket(out, error, bodyTimeoutMs);
    if (!packet)
        return nullptr;
    out.bytes.clear();
    // Only moves the begin offset, so the bytes stay in place until the next Fill overwrites or
    // moves them.
    m_held->Take(kPacketChunkOffset + static_cast<std::size_t>(out.chunkLength));
    return packet + kPacketChunkOffset;
}
