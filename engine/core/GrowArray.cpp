/*
 * Moves an array into a larger zeroed block with memcpy, so its elements must be types that may be
 * copied as raw bytes.
 */
#include "engine/core/GrowArray.h"

#include <cstring>
#include <limits>

std::unique_ptr<std::byte[]> GrowArray(
    std::unique_ptr<std::byte[]> array, std::size_t elementSize, std::size_t& count, std::size_t extra)
{
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    const std::size_t newCount = extra != 0 ? count + extra : count * 2;
    // The unsigned sum or product above may already have wrapped, so count is tested as well as
    // newCount.
    if (elementSize == 0 || (extra != 0 && count > kMax - extra) || (extra == 0 && count > kMax / 2)
        || newCount > kMax / elementSize)
        return array;
    auto grown = std::make_unique<std::byte[]>(newCount * elementSize); // zero-filled
    if (array && count != 0)
        std::memcpy(grown.get(), array.get(), count * elementSize);
    count = newCount;
    return grown;
}
