/*
 * Hands out zero-filled blocks from a replaceable allocator and records each with its deleter, so
 * that blocks the callers leave behind can still be freed.
 */
#include "engine/resources/MemoryBlocks.h"

#include <cstdlib>

namespace {

void* ZeroFilled(std::size_t size)
{
    return std::calloc(size, 1);
}

MemoryBlockAllocator& Allocator()
{
    static MemoryBlockAllocator allocator = ZeroFilled;
    return allocator;
}

void Release(void* block, MemoryBlockDeleter deleter)
{
    // Without a deleter the block goes to std::free, so a replaced allocator must then hand out
    // memory that std::free accepts.
    if (deleter != nullptr)
        deleter(block);
    else
        std::free(block);
}

} // namespace

void SetMemoryBlockAllocator(MemoryBlockAllocator allocator)
{
    Allocator() = allocator != nullptr ? allocator : ZeroFilled;
}

void* MemoryBlocks::New(DWORD size, MemoryBlockDeleter deleter)
{
    // A size of 0 still asks for one byte, while the entry keeps 0 and adds nothing to Total.
    void* block = Allocator()(size != 0 ? size : 1);
    if (block == nullptr)
        return nullptr;
    m_blocks.push_front(Entry { block, size, deleter });
    return block;
}

DWORD MemoryBlocks::Free(void* block)
{
    for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
        if (it->block == block) {
            // The entry is copied and unlinked before its deleter runs, which therefore no longer
            // finds the block in the list.
            const Entry entry = *it;
            m_blocks.erase(it);
            Release(entry.block, entry.deleter);
            return entry.size;
        }
    }
    return 0;
}

void MemoryBlocks::FreeAll()
{
    while (!m_blocks.empty()) {
        const Entry entry = m_blocks.front();
        m_blocks.pop_front();
        Release(entry.block, entry.deleter);
    }
}

std::uint64_t MemoryBlocks::Total() const
{
    std::uint64_t total = 0;
    for (const Entry& entry : m_blocks)
        total += entry.size;
    return total;
}
