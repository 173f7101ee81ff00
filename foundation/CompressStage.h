// The compression stage worker: zlib over a whole buffer, fed in pieces,
// each piece ending with a sync flush (never a finished stream), as the
// server expects. Each direction keeps its zlib stream from message to
// message (made at first use, reset before each message).
#pragma once

#include "foundation/ByteStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CCompressStage {
public:
    CCompressStage();
    CCompressStage(const CCompressStage&) = delete;
    CCompressStage& operator=(const CCompressStage&) = delete;
    virtual ~CCompressStage();
    // Needs CODEC_ZLIB and one direction; appends the output to out. 0 when
    // the work failed or produced nothing.
    int Transform(
        const void* input, std::size_t length, CByteStream& out, std::uint32_t flags, std::size_t expectedOutput = 0);

private:
    class Stream;
    std::unique_ptr<Stream> m_deflater;
    std::unique_ptr<Stream> m_inflater;
};

// Append the (de)compressed bytes to out; 0 when nothing came out or zlib
// failed. DecompressBuffer also fails once the output would pass maxOutput.
int CompressBuffer(const void* input, std::size_t length, CByteStream& out);
// expectedOutput (the stage header's input length, when known) only sizes
// the output buffer ahead; the output is what inflate gives.
int DecompressBuffer(
    const void* input, std::size_t length, CByteStream& out, std::size_t maxOutput, std::size_t expectedOutput = 0);
