// GrowArray for arrays kept among the resource manager's memory blocks.
#pragma once

#include <cstddef>

class ResourceManager;

// A new zero-filled block of elementSize * (count + extra) bytes, or twice
// the old size when extra is 0, holding the old count's elements; the old
// block is freed and count becomes the new number of elements. A size that
// overflows 32 bits, or a block that cannot be had, leaves array and count
// as they were and answers null.
void* GrowMemArray(
    ResourceManager& manager, void* array, std::size_t elementSize, std::size_t& count, std::size_t extra);
void* GrowMemArray(void* array, std::size_t elementSize, std::size_t& count, std::size_t extra);
