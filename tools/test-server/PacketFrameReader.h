// How a test peer reads the packets of the game protocol off a connected
// socket: blocking reads in short polls, so that a stop request ends every
// wait; each packet's length words checked before anything is read into or
// from it, and its CRC checked when it carries one.
#pragma once

#include "foundation/ByteStream.h"
#include "foundation/PartHeader.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One packet as it came: the whole packet from its N word, its header and
// its chunk length.
struct PacketFrame {
    PartHeader header;
    std::int32_t chunkLength = 0;
    bool crcValid = false; // it carried a CRC, and the right one
    std::vector<std::uint8_t> bytes;

    // The chunk as a chunk list holds it (its length word, then its bytes).
    bool AppendChunkRecord(CByteStream& chunkList) const;
};

class CPacketFrameReader {
public:
    CPacketFrameReader(int socket, const std::atomic<bool>& stopping);

    // Exactly n bytes; false when the peer closes, a stop is asked for, or
    // timeoutMs (-1: no limit) pass without the bytes.
    bool ReadExact(std::uint8_t* out, std::size_t n, int timeoutMs = -1) const;
    // The next packet, its body read within bodyTimeoutMs. False when the
    // stream ends, or (error says which) the length word is out of range or
    // the chunk does not fill the packet: the framing is lost then.
    bool ReadPacket(PacketFrame& out, std::string& error, int bodyTimeoutMs = -1) const;

private:
    int m_socket;
    const std::atomic<bool>& m_stopping;
};
