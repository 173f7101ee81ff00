// The compression stage worker: zlib over a whole buffer, fed in pieces,
// each piece ending with a sync flush (never a finished stream), as the
// server expects.
#pragma once

#include "foundation/ByteStream.h"

#include <cstddef>
#include <cstdint>

class CCompressStage {
public:
    virtual ~CCompressStage() = default;
    // Needs CODEC_ZLIB and one direction; appends the output to out. 0 when
    // the work failed or produced nothing.
    int Transform(
        const void* input, std::size_t length, CByteStream& out, std::uint32_t flags, std::size_t expectedOutput = 0);
};

// Append the (de)compressed bytes to out; 0 when nothing came out or zlib
// failed. DecompressBuffer also fails once the output would pass maxOutput.
int CompressBuffer(const void* input, std::size_t length, CByteStream& out);
// expectedOutput (the stage header's input length, when known) only sizes
// the output buffer ahead; the output is what inflate gives.
int DecompressBuffer(
    const void* input, std::size_t length, CByteStream& out, std::size_t maxOutput, std::size_t expectedOutput = 0);
