// The CRC-32 of packets: reflected polynomial 0x04C11DB7, initial value
// 0xFFFFFFFF, final complement (zlib's crc32).
#pragma once

#include <cstddef>
#include <cstdint>

class CCrc32 {
public:
    // 0 for a null pointer or a length of 0.
    static std::uint32_t Compute(const void* bytes, std::size_t length);
};
