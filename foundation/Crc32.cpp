#include "foundation/Crc32.h"

#include <algorithm>
#include <climits>
#include <zlib.h>

std::uint32_t CCrc32::Compute(const void* bytes, std::size_t length)
{
    if (!bytes || !length)
        return 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* p = static_cast<const Bytef*>(bytes);
    while (length) {
        const std::size_t n = std::min<std::size_t>(length, UINT_MAX);
        crc = crc32(crc, p, static_cast<uInt>(n));
        p += n;
        length -= n;
    }
    return static_cast<std::uint32_t>(crc);
}
