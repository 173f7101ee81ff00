// Growth of the engine's plain arrays of fixed-size elements.
#pragma once

#include <cstddef>
#include <memory>

// A zero-filled array of elementSize * (count + extra) bytes, or twice the
// old size when extra is 0, holding the old count's elements; count becomes
// the new number of elements. A size that would overflow leaves array and
// count as they were.
std::unique_ptr<std::byte[]> GrowArray(
    std::unique_ptr<std::byte[]> array, std::size_t elementSize, std::size_t& count, std::size_t extra);
