/*
 * Checks the pool's block layout and the growth of a plain byte array, both by exact sizes. Each
 * block starts as one free chunk whose eight-byte header is part of the block's size. Requests
 * that cannot be met must yield no block, or leave the array and its count untouched.
 */
#include "engine/core/BlockPool.h"

#include "engine/core/GrowArray.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(BlockPool, BlocksCarryOneFreeChunkOverTheirArea)
{
    CBlockPool pool(32, 16);
    EXPECT_EQ(pool.GetBlockSize(), 16 * 40);
    EXPECT_EQ(pool.GetBlockCount(), 1);
    CBlockPool::Block* first = pool.GetFirstBlock();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size, 640);
    // 640 bytes less the 8-byte chunk header leave 632; the block of 100 below leaves 92.
    EXPECT_EQ(first->firstFree->size, 632);
    EXPECT_EQ(first->firstFree->next, 0);
    EXPECT_EQ(first->next, nullptr);

    CBlockPool::Block* second = pool.NewBlock(100);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->firstFree->size, 92);
    EXPECT_EQ(pool.GetBlockCount(), 2);
    EXPECT_GT(pool.GetTotalBytes(), 740);
    // The area after the chunk header is zero.
    const std::byte* area = second->Area() + sizeof(CBlockPool::Chunk);
    for (int i = 0; i < 92; ++i)
        ASSERT_EQ(area[i], std::byte { 0 });

    // Four bytes cannot even hold the chunk header.
    EXPECT_EQ(pool.NewBlock(4), nullptr);
    EXPECT_EQ(pool.NewBlock(0x7FFFFFFF), nullptr);
    pool.FreeBlocks();
    EXPECT_EQ(pool.GetFirstBlock(), nullptr);

    CBlockPool broken(-1, 1 << 30);
    EXPECT_EQ(broken.GetFirstBlock(), nullptr);
}

TEST(GrowArray, DoublesOrAddsAndKeepsTheElements)
{
    std::size_t count = 4;
    auto array = std::make_unique<std::byte[]>(4 * 8);
    for (int i = 0; i < 32; ++i)
        array[i] = std::byte(i + 1);
    // An increment of 0 doubles: 4 to 8.
    array = GrowArray(std::move(array), 8, count, 0);
    EXPECT_EQ(count, 8u);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(array[i], std::byte(i + 1));
    for (int i = 32; i < 64; ++i)
        EXPECT_EQ(array[i], std::byte(0));

    array = GrowArray(std::move(array), 8, count, 3);
    EXPECT_EQ(count, 11u);
    EXPECT_EQ(array[31], std::byte(32));

    // Doubling this count still fits in size_t, but times 8 bytes it overflows.
    std::size_t huge = SIZE_MAX / 2;
    auto kept = GrowArray(std::move(array), 8, huge, 0);
    EXPECT_EQ(huge, SIZE_MAX / 2);
    EXPECT_NE(kept, nullptr);
}

} // namespace
