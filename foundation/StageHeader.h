// The header each codec stage puts in front of its output: whether the
// stage was applied and how long its input was; then the stage data length
// D and D bytes of stage data.
#pragma once

#include "foundation/WireWriter.h"
#include "platform/base/WireReader.h"

#include <cstddef>
#include <cstdint>

struct StageHeader {
    std::uint32_t flags = 0; // 0: not applied; else CODEC_ZLIB or CODEC_AES
    std::int32_t inputLength = 0; // bytes of the stage's input
    std::int32_t reserved1 = 0;
    std::int32_t reserved2 = 0;

    static constexpr std::size_t kSize = 16;
    // The header and the D word that follows it.
    static constexpr std::size_t kWithLength = kSize + 4;

    // Inlined where they are used: every message writes or reads two
    // headers, and a call each costs about as much as the reading.
    [[gnu::always_inline]] void Write(CWireWriter& w, std::int32_t dataLength) const
    {
        w.U32(flags);
        w.I32(inputLength);
        w.I32(reserved1);
        w.I32(reserved2);
        w.I32(dataLength);
    }
    [[gnu::always_inline]] bool Read(CWireReader& r, std::int32_t& dataLength)
    {
        return r.U32(flags) && r.I32(inputLength) && r.I32(reserved1) && r.I32(reserved2) && r.I32(dataLength);
    }
};
static_assert(sizeof(StageHeader) == StageHeader::kSize);
static_assert(offsetof(StageHeader, flags) == 0 && offsetof(StageHeader, inputLength) == 4
    && offsetof(StageHeader, reserved1) == 8 && offsetof(StageHeader, reserved2) == 12);
