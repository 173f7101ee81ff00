/*
 * Computes the packet CRC-32 in two ways that agree: through libdeflate, which complements inside
 * the call, and byte by byte through a caller's own table, where the caller does the
 * complementing.
 */
#include "foundation/Crc32.h"

#include <libdeflate.h>

std::uint32_t CCrc32::Compute(const void* bytes, std::size_t length)
{
    if (!bytes || !length)
        return 0;
    return Extend(0, bytes, length);
}

std::uint32_t CCrc32::Extend(std::uint32_t crc, const void* bytes, std::size_t length)
{
    if (!bytes || !length)
        return crc;
    return libdeflate_crc32(crc, bytes, length);
}

std::uint32_t CCrc32::ExtendZeros(std::uint32_t crc, std::size_t count)
{
    static constexpr std::uint8_t kZeros[64] = {};
    // A count of 150 takes two full blocks here and leaves 22 for the last call; a count of 0
    // leaves crc unchanged.
    for (; count > sizeof kZeros; count -= sizeof kZeros)
        crc = libdeflate_crc32(crc, kZeros, sizeof kZeros);
    return libdeflate_crc32(crc, kZeros, count);
}

std::uint32_t CCrc32::Reflect(std::uint32_t value, int bitCount)
{
    std::uint32_t reflected = 0;
    for (int bit = 0; bit < bitCount && bit < 32; ++bit) {
        if (value & (1u << bit))
            reflected |= 1u << (bitCount - 1 - bit);
    }
    return reflected;
}

void CCrc32::BuildTable(Table& table)
{
    constexpr std::uint32_t polynomial = 0x04C11DB7u;
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = Reflect(i, 8) << 24;
        // Entry 128 reflects to 1, reaches the top bit after seven shifts, and the eighth leaves
        // the polynomial, stored reflected as 0xEDB88320.
        for (int shift = 0; shift < 8; ++shift)
            value = (value << 1) ^ ((value & 0x80000000u) ? polynomial : 0);
        table[i] = Reflect(value, 32);
    }
}

std::uint32_t CCrc32::Update(const Table& table, const void* bytes, std::size_t length, std::uint32_t value)
{
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t i = 0; i < length; ++i)
        value = (value >> 8) ^ table[(value ^ p[i]) & 0xFF];
    return value;
}
