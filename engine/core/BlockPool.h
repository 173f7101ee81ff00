// A chain of zero-filled blocks of equal size, each with one free chunk
// that spans its chunk area (the data of the fill entity kind).
#pragma once

#include "platform/base/Win32Types.h"

#include <memory>
#include <vector>

class CBlockPool {
public:
    struct Chunk {
        LONG size; // bytes after this header
        LONG next; // offset of the next free chunk in the block's area; 0 none
    };
    static_assert(sizeof(Chunk) == 8);

    struct Block {
        LONG size; // bytes of the chunk area
        Chunk* firstFree;
        Block* next;
        std::byte* Area() { return reinterpret_cast<std::byte*>(this + 1); }
    };

    // Block size = count * (item size + 8); one block is made at once.
    CBlockPool(LONG itemSize, LONG count);
    CBlockPool(const CBlockPool&) = delete;
    CBlockPool& operator=(const CBlockPool&) = delete;

    // A new block of size bytes (-1: the pool's block size) at the end of the
    // chain, or null when the size is not usable.
    Block* NewBlock(LONG size = -1);
    void FreeBlocks();

    LONG GetTotalBytes() const { return m_totalBytes; }
    LONG GetBlockCount() const { return m_blockCount; }
    LONG GetBlockSize() const { return m_blockSize; }
    Block* GetFirstBlock() const { return m_first; }

private:
    LONG m_totalBytes = 0;
    LONG m_totalBytesAgain = 0;
    LONG m_blockCount = 0;
    LONG m_blockSize = 0;
    Block* m_first = nullptr;
    std::vector<std::unique_ptr<std::byte[]>> m_storage;
};
