// How a test peer reads the packets of the game protocol off a connected
// socket: buffered reads that wait in short slices when nothing is there
// (a blocking socket gets a receive time-out of one slice), so that a stop
// request ends every wait; each packet's length words checked
// before anything is read from it, and its CRC checked where it lies.
#pragma once

#include "foundation/ByteStream.h"
#include "foundation/PartHeader.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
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
    ~CPacketFrameReader();

    // Exactly n bytes; false when the peer closes, a stop is asked for, or
    // timeoutMs (-1: no limit) pass without the bytes. Takes what the
    // reader holds first and never reads past the n bytes itself, so a
    // reader that only did this (the greeting) leaves the rest to another.
    bool ReadExact(std::uint8_t* out, std::size_t n, int timeoutMs = -1) const;
    // The next packet, its body read within bodyTimeoutMs. False when the
    // stream ends, or (error says which) the length word is out of range or
    // the chunk does not fill the packet: the framing is lost then. Reads
    // as much as the socket holds, so that a burst of packets costs one read.
    bool ReadPacket(PacketFrame& out, std::string& error, int bodyTimeoutMs = -1) const;
    // The same, but out.bytes stays empty and the packet's chunk is left
    // where the reader holds it: its first byte (out.chunkLength of them),
    // valid until the next read, or null as ReadPacket fails. A large
    // message is then joined, or deciphered, straight from there.
    const std::uint8_t* ReadPacketChunk(PacketFrame& out, std::string& error, int bodyTimeoutMs = -1) const;

private:
    // The next whole packet where the reader holds it (valid until the next
    // read), with out's header, chunk length and CRC check filled in; null
    // as ReadPacket fails. Nothing is taken yet.
    const std::uint8_t* NextPacket(PacketFrame& out, std::string& error, int bodyTimeoutMs) const;
    // Waits until the socket is readable; false on a stop or at timeoutMs.
    bool WaitReadable(int& waitedMs, int timeoutMs) const;
    // One read of up to room bytes, waiting for them in slices; -1 on a
    // stop, an error or at timeoutMs, 0 at the end of the stream.
    ssize_t Receive(std::uint8_t* out, std::size_t room, int& waitedMs, int timeoutMs) const;
    // At least n bytes held; false as for ReadExact.
    bool Fill(std::size_t n, int timeoutMs) const;

    int m_socket;
    const std::atomic<bool>& m_stopping;
    bool m_blocking = false; // waits in the reads themselves
    // What was read and not yet taken: a cache of the socket's stream, so
    // the reading operations stay const for their callers.
    struct Held;
    std::unique_ptr<Held> m_held;
};
