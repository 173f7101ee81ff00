/*
 * Grows an array by taking a new block from the resource manager, copying the old elements and
 * freeing the old block. The old block and count stay untouched until the new block exists, so a
 * failure loses nothing.
 */
#include "engine/resources/GrowMemArray.h"

#include "engine/resources/ResourceManager.h"

#include <cstring>
#include <limits>

void* GrowMemArray(
    ResourceManager& manager, void* array, std::size_t elementSize, std::size_t& count, std::size_t extra)
{
    constexpr std::size_t kMax = std::numeric_limits<DWORD>::max();
    if (elementSize == 0 || count > kMax || extra > kMax)
        return nullptr;
    const std::size_t newCount = extra != 0 ? count + extra : count * 2;
    // Dividing the limit tests the byte size without forming a product that could overflow.
    if (newCount == 0 || newCount > kMax / elementSize)
        return nullptr;
    void* grown = manager.NewMemRes(static_cast<DWORD>(newCount * elementSize), nullptr);
    if (grown == nullptr)
        return nullptr;
    if (array != nullptr && count != 0)
        std::memcpy(grown, array, count * elementSize);
    if (array != nullptr)
        manager.FreeMemRes(array);
    count = newCount;
    return grown;
}

void* GrowMemArray(void* array, std::size_t elementSize, std::size_t& count, std::size_t extra)
{
    return GrowMemArray(GetResourceManager(), array, elementSize, count, extra);
}
