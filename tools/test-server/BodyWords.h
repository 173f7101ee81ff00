// Little-endian words in the bodies the test server reads and builds: a
// word read past the end is 0, a word put past the end is dropped.
#pragma once

#include "foundation/WireWriter.h"
#include "platform/base/WireReader.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

inline std::int32_t WordAt(const std::vector<std::uint8_t>& data, std::size_t offset)
{
    return offset + 4 <= data.size() ? CWireReader::LoadI32(data.data() + offset) : 0;
}

inline void PutWord(std::vector<std::uint8_t>& data, std::size_t offset, std::int32_t value)
{
    if (offset + 4 <= data.size())
        CWireWriter::Store32(data.data() + offset, static_cast<std::uint32_t>(value));
}

// The words one after the other, zero-filled up to size.
inline std::vector<std::uint8_t> Words(std::initializer_list<std::int32_t> words, std::size_t size)
{
    std::vector<std::uint8_t> bytes(std::max(size, words.size() * 4));
    CWireWriter writer(bytes.data(), bytes.size());
    for (std::int32_t word : words)
        writer.I32(word);
    return bytes;
}
