// The engine's tracked memory blocks: each with its size and the function
// that frees it, newest first.
#pragma once

#include "platform/base/Win32Types.h"

#include <cstddef>
#include <cstdint>
#include <list>

using MemoryBlockDeleter = void (*)(void* block);
// Where the blocks come from: size zero-filled bytes, or null when they cannot
// be had.
using MemoryBlockAllocator = void* (*)(std::size_t size);

// The process's allocator of blocks; null puts back the standard one (calloc).
// Tests put one that fails, to see what a failed allocation does.
void SetMemoryBlockAllocator(MemoryBlockAllocator allocator);

class MemoryBlocks {
public:
    MemoryBlocks() = default;
    MemoryBlocks(const MemoryBlocks&) = delete;
    MemoryBlocks& operator=(const MemoryBlocks&) = delete;
    ~MemoryBlocks() { FreeAll(); }

    // A new zero-filled block of size bytes, or null (no entry is left) when
    // it cannot be had.
    void* New(DWORD size, MemoryBlockDeleter deleter);
    // Frees a block of the list and answers its size; an unknown pointer
    // belongs to someone else: nothing is freed and 0 answered.
    DWORD Free(void* block);
    void FreeAll();
    std::uint64_t Total() const;
    std::size_t Count() const { return m_blocks.size(); }

private:
    struct Entry {
        void* block;
        DWORD size;
        MemoryBlockDeleter deleter;
    };
    std::list<Entry> m_blocks;
};
