// The CRC-32 of packets: reflected polynomial 0x04C11DB7, initial value
// 0xFFFFFFFF, final complement (zlib's crc32).
#pragma once

#include <cstddef>
#include <cstdint>

class CCrc32 {
public:
    using Table = std::uint32_t[256];

    // 0 for a null pointer or a length of 0. Computed by libdeflate (folding
    // with carry-less multiplication where the processor has it), which
    // gives the same value as the table routines below, only much faster.
    static std::uint32_t Compute(const void* bytes, std::size_t length);
    // The CRC of what crc covered followed by the bytes (crc 0: nothing yet),
    // so that a packet can be checked piece by piece where it lies.
    static std::uint32_t Extend(std::uint32_t crc, const void* bytes, std::size_t length);
    // The same for count zero bytes.
    static std::uint32_t ExtendZeros(std::uint32_t crc, std::size_t count);

    // The byte-wise form, for callers that keep their own table: BuildTable
    // once, start the running value at 0xFFFFFFFF, Update piece by piece and
    // complement the result.
    static void BuildTable(Table& table);
    // The lowest bitCount bits of value in reverse order (bitCount 1..32).
    static std::uint32_t Reflect(std::uint32_t value, int bitCount);
    static std::uint32_t Update(const Table& table, const void* bytes, std::size_t length, std::uint32_t value);
};
