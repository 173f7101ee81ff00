// The hall's 176-byte table description, after the room block in the enter record.
#pragma once

#include <cstddef>
#include <cstdint>

class CRecordReader;
class CRecordWriter;

struct TableBlock {
    std::int32_t nTableNo = 0;
    std::int32_t nHallWord4 = 0;
    std::int32_t nPlayerCount = 0; // seat records that follow
    std::int32_t nLookerCount = 0; // looker-on records after them
    std::uint8_t hallData16[160] = {};

    static constexpr std::size_t kSize = 176;

    static TableBlock Read(CRecordReader& reader);
    void Write(CRecordWriter& writer) const;
};

static_assert(sizeof(TableBlock) == TableBlock::kSize);
static_assert(offsetof(TableBlock, nPlayerCount) == 8 && offsetof(TableBlock, nLookerCount) == 12);
static_assert(offsetof(TableBlock, hallData16) == 16);
