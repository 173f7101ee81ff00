// A message of the game protocol in the wire form a test peer sends, and a
// reassembled chunk list decoded back into its code and data, both with the
// game key (AES-128; the peers never compress what they send).
#pragma once

#include "foundation/ByteStream.h"
#include "foundation/PacketCodec.h"
#include "foundation/PartHeader.h"

#include <atomic>
#include <cstdint>
#include <vector>

struct MessagePacketOptions {
    std::int32_t kind = PART_MESSAGE;
    std::int32_t messageSerial = 1;
    int maxChunk = kMaxChunkLength;
    bool crc = true;
    bool corruptCrc = false; // every CRC one bit off
    int firstIndex = 1;
    // Each part takes the next number of this counter (none: part serial 0).
    std::atomic<std::int32_t>* partSerials = nullptr;
    // A codec the caller keeps (AES with the key, no compression), so that
    // a peer answering many requests sets its cipher up once; none: one is
    // made for the message.
    CPacketCodec* codec = nullptr;
};

// Every packet of the message, one after the other.
std::vector<std::uint8_t> EncodeMessagePackets(const std::uint8_t* key, std::int32_t code,
    const std::vector<std::uint8_t>& data, const MessagePacketOptions& options);

// The chunk records of one message, joined and decoded; false when they do
// not decode with the key.
bool DecodeMessageChunks(
    const CByteStream& chunkList, const std::uint8_t* key, std::int32_t& code, std::vector<std::uint8_t>& data);
// The same with a decoder the caller keeps for its connection.
bool DecodeMessageChunks(
    const CByteStream& chunkList, CPacketCodec& decoder, std::int32_t& code, std::vector<std::uint8_t>& data);
