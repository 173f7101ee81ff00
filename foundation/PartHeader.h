// The 52-byte header of every packet of a message, and the packet around
// it: N (bytes after the N word), the header, the chunk length L and the L
// chunk bytes. All words little-endian.
#pragma once

#include "foundation/WireWriter.h"
#include "platform/base/WireReader.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

inline constexpr std::int32_t PART_MESSAGE = 1;
inline constexpr std::int32_t PART_RESPONSE = 2;

struct PartHeader {
    std::int32_t kind = 0;
    std::int32_t partSerial = 0;
    std::int32_t crcFlag = 0;
    std::uint32_t crc = 0;
    std::int32_t reserved1 = 0;
    std::int32_t reserved2 = 0;
    std::int32_t messageSerial = 0;
    std::int32_t partIndex = 0;
    std::int32_t lastPart = 0;
    std::int32_t reserved3 = 0;
    std::int32_t wantResponse = 0;
    std::int32_t reserved4 = 0;
    std::int32_t reserved5 = 0;

    static constexpr std::size_t kSize = 52;
    static constexpr std::size_t kCrcFlagOffset = 8;
    static constexpr std::size_t kCrcOffset = 12;

    bool Write(CWireWriter& w) const
    {
        for (std::int32_t v : { kind, partSerial, crcFlag, static_cast<std::int32_t>(crc), reserved1, reserved2,
                 messageSerial, partIndex, lastPart, reserved3, wantResponse, reserved4, reserved5 })
            w.I32(v);
        return w.Ok();
    }
    bool Read(CWireReader& r)
    {
        std::int32_t crcWord = 0;
        const bool ok = r.I32(kind) && r.I32(partSerial) && r.I32(crcFlag) && r.I32(crcWord) && r.I32(reserved1)
            && r.I32(reserved2) && r.I32(messageSerial) && r.I32(partIndex) && r.I32(lastPart) && r.I32(reserved3)
            && r.I32(wantResponse) && r.I32(reserved4) && r.I32(reserved5);
        crc = static_cast<std::uint32_t>(crcWord);
        return ok;
    }
};
static_assert(sizeof(PartHeader) == PartHeader::kSize);
static_assert(offsetof(PartHeader, crcFlag) == PartHeader::kCrcFlagOffset
    && offsetof(PartHeader, crc) == PartHeader::kCrcOffset && offsetof(PartHeader, messageSerial) == 24
    && offsetof(PartHeader, partIndex) == 28 && offsetof(PartHeader, lastPart) == 32
    && offsetof(PartHeader, wantResponse) == 40 && offsetof(PartHeader, reserved5) == 48);

// Offsets within a packet (from its N word).
inline constexpr std::size_t kPacketHeaderOffset = 4;
inline constexpr std::size_t kPacketChunkLengthOffset = 4 + PartHeader::kSize; // 56
inline constexpr std::size_t kPacketChunkOffset = kPacketChunkLengthOffset + 4; // 60
// N = L + 56: the header, the L word and the chunk.
inline constexpr std::int32_t kPacketOverhead = static_cast<std::int32_t>(PartHeader::kSize + 4);
inline constexpr std::int32_t kMaxChunkLength = 4000;
