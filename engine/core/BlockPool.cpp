/*
 * Allocates blocks whose header, first free chunk and chunk area share one byte array. The
 * constructor fixes the default size and makes the first block through NewBlock, which links later
 * ones at the tail. m_storage owns the memory, while the chain holds plain pointers into it.
 */
#include "engine/core/BlockPool.h"

#include <climits>
#include <new>

namespace {

// Far more than any entity asks for; the cap keeps a bad size from eating memory.
constexpr LONG kLargestBlock = 64 * 1024 * 1024;

} // namespace

CBlockPool::CBlockPool(LONG itemSize, LONG count)
{
    // Widened before multiplying so that the limit test sees the true product; 10 items of 24
    // bytes give 320. A rejected size becomes 0, which NewBlock refuses, so the chain starts
    // empty.
    const long long size = static_cast<long long>(count) * (static_cast<long long>(itemSize) + 8);
    m_blockSize = size > 0 && size <= kLargestBlock ? static_cast<LONG>(size) : 0;
    NewBlock(-1);
}

CBlockPool::Block* CBlockPool::NewBlock(LONG size)
{
    if (size == -1)
        size = m_blockSize;
    if (size < static_cast<LONG>(sizeof(Chunk)) || size > kLargestBlock)
        return nullptr;
    const std::size_t bytes = sizeof(Block) + static_cast<std::size_t>(size);
    auto storage = std::make_unique<std::byte[]>(bytes); // zero-filled
    auto* block = new (storage.get()) Block { size, nullptr, nullptr };
    // The chunk's own header comes out of the area: a block of 320 bytes starts with 312 free.
    block->firstFree = new (block->Area()) Chunk { size - static_cast<LONG>(sizeof(Chunk)), 0 };
    m_storage.push_back(std::move(storage));

    if (m_first == nullptr) {
        m_first = block;
    } else {
        Block* last = m_first;
        while (last->next != nullptr)
            last = last->next;
        last->next = block;
    }
    m_totalBytes += static_cast<LONG>(bytes);
    m_totalBytesAgain += static_cast<LONG>(bytes);
    ++m_blockCount;
    return block;
}

void CBlockPool::FreeBlocks()
{
    // Block pointers handed out earlier are invalid after this.
    m_first = nullptr;
    m_storage.clear();
}
