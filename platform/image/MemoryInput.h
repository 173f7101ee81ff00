// A file held in memory that a library reads through its own callbacks:
// reads never pass the end, seeks never leave the file.
#pragma once

#include "platform/base/Win32Types.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform {

struct MemoryInput {
    const BYTE* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;

    // Copies up to n bytes from the current place; answers how many.
    std::size_t Read(void* out, std::size_t n)
    {
        const std::size_t available = at < size ? size - at : 0;
        n = std::min(n, available);
        if (n != 0)
            std::memcpy(out, data + at, n);
        at += n;
        return n;
    }
    // Moves to base + offset; false (and no move) outside the file.
    bool SeekTo(std::size_t base, std::size_t offset)
    {
        if (base > size || offset > size - base)
            return false;
        at = base + offset;
        return true;
    }
};

} // namespace platform
