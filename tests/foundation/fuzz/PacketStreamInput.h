// One input of the packet stream's fuzzing: four bytes that set the
// connection up, then the bytes the server sends, as the socket thread
// receives them. The receiving socket's own read is the only seam: each read
// hands over the next piece of the input, its length drawn from the split
// seed, so that packets arrive cut at any place; everything after the read
// (cutting packets, CRC, reassembly of messages and responses, the codec's
// stages with the test peers' key) is the product's path.
//   byte 0   bit 0: the connection's cipher setting (AES), bit 1: its
//            compression setting (zlib), bit 2: a request waits for a response
//   byte 1   that request's serial
//   bytes 2-3 the split seed (little-endian)
#pragma once

#include "foundation/CodecFlags.h"
#include "foundation/PacketSocket.h"
#include "foundation/PartHeader.h"
#include "tests/foundation/TestPacketServer.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzz_packets {

inline constexpr std::size_t kSetupBytes = 4;
inline constexpr std::uint8_t kCipher = 1, kCompression = 2, kAwaitResponse = 4;

class StreamFedSocket final : public CPacketSocket {
public:
    explicit StreamFedSocket(std::uint8_t settings)
        : CPacketSocket(testing_support::kTestKey, 128, (settings & kCipher) ? CODEC_AES : 0,
            (settings & kCompression) ? CODEC_ZLIB : 0, 0, kMaxChunkLength)
    {
        AddPeer("", 0);
    }

    // Every byte of the stream received, piece by piece, as read events.
    void Receive(const std::uint8_t* stream, std::size_t size, std::uint16_t splitSeed, std::int32_t awaitedSerial)
    {
        if (awaitedSerial != 0)
            ExpectResponse(awaitedSerial, *GetFirstPeer(nullptr));
        m_next = stream;
        m_left = size;
        m_split = splitSeed;
        while (m_left > 0)
            OnReadable();
    }

protected:
    int RecvBytes(int, std::uint8_t* buffer, int length) override
    {
        if (m_left == 0) {
            errno = EAGAIN;
            return -1;
        }
        const std::size_t n = std::min({ m_left, static_cast<std::size_t>(length), NextSplit() });
        std::memcpy(buffer, m_next, n);
        m_next += n;
        m_left -= n;
        return static_cast<int>(n);
    }

private:
    // Mostly short pieces, now and then a whole read's worth.
    std::size_t NextSplit()
    {
        m_split = m_split * 1103515245u + 12345u;
        const std::uint32_t draw = m_split >> 16;
        return (draw & 7) == 0 ? 4096 : 1 + draw % 97;
    }

    const std::uint8_t* m_next = nullptr;
    std::size_t m_left = 0;
    std::uint32_t m_split = 0;
};

inline void FeedPacketStream(const std::uint8_t* data, std::size_t size)
{
    if (size < kSetupBytes)
        return;
    const std::uint8_t settings = data[0];
    const std::int32_t awaited = (settings & kAwaitResponse) ? data[1] : 0;
    const std::uint16_t seed = static_cast<std::uint16_t>(data[2] | (data[3] << 8));
    StreamFedSocket socket(settings);
    socket.Receive(data + kSetupBytes, size - kSetupBytes, seed, awaited);
}

} // namespace fuzz_packets
