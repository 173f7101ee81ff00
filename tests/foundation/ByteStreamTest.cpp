/*
 * Exercises a byte buffer that is filled at either end and read from the front, with capacity kept
 * in grains of 1024 bytes. Size and capacity are separate: reading and clearing lower the size but
 * leave the memory in place. Impossible requests return 0 or null and leave the content as it was.
 */
#include "foundation/ByteStream.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string Held(const CByteStream& s)
{
    // A new buffer has null data, so an empty one is answered without touching the pointer.
    return s.Size() ? std::string(reinterpret_cast<const char*>(s.Data()), s.Size()) : "";
}

TEST(ByteStream, NewBufferIsEmptyAndClearGivesOneGrain)
{
    CByteStream s;
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_EQ(s.Capacity(), 0u);
    EXPECT_EQ(s.Data(), nullptr);
    EXPECT_EQ(s.Clear(), 1024u);
    EXPECT_EQ(s.Capacity(), 1024u);
    EXPECT_EQ(s.Size(), 0u);
}

TEST(ByteStream, CapacityGrowsInGrainsAndNeverShrinks)
{
    CByteStream s;
    std::string big(1025, 'x');
    EXPECT_EQ(s.Append("a", 1), 1u);
    EXPECT_EQ(s.Capacity(), 1024u);
    // 1 + 1024 = 1025 bytes no longer fit one grain, so the capacity goes to two.
    EXPECT_EQ(s.Append(big.data(), 1024), 1024u);
    EXPECT_EQ(s.Capacity(), 2048u);
    // Grow returns the new capacity, or 0 when nothing grew, so 0 can also mean that there was
    // already room.
    EXPECT_EQ(s.Grow(4096), 4096u);
    EXPECT_EQ(s.Grow(100), 0u);
    // A null destination drops the bytes. The request may exceed the size, and is cut to the 1025
    // held, as long as it is within the capacity.
    EXPECT_EQ(s.Read(nullptr, 4096), 1025u);
    EXPECT_EQ(s.Capacity(), 4096u);
    EXPECT_EQ(s.Clear(), 0u);
    EXPECT_EQ(s.Capacity(), 4096u);
}

TEST(ByteStream, ReadTakesFromTheFrontAndStopsAtTheSize)
{
    CByteStream s;
    s.Append("abcd", 4);
    char out[10] = {};
    EXPECT_EQ(s.Read(out, 10), 4u);
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_EQ(s.Size(), 0u);

    s.Append("0123456789", 10);
    EXPECT_EQ(s.Read(out, 3), 3u);
    EXPECT_EQ(std::string(out, 3), "012");
    EXPECT_EQ(Held(s), "3456789");
    EXPECT_EQ(s.Discard(2), 2u);
    EXPECT_EQ(Held(s), "56789");
}

// The limit is the capacity, not the size: 10 bytes held in 1024 let a request for 1000 be cut to
// 10, but one for 2000 takes nothing.
TEST(ByteStream, ReadOrDiscardBeyondTheCapacityTouchesNothing)
{
    CByteStream s;
    s.Append("0123456789", 10);
    char out[2000] = {};
    EXPECT_EQ(s.Read(out, 2000), 0u);
    EXPECT_EQ(s.Discard(2000), 0u);
    EXPECT_EQ(Held(s), "0123456789");
    CByteStream empty;
    EXPECT_EQ(empty.Read(out, 1), 0u);
}

TEST(ByteStream, PrependPutsBytesInFrontInOrder)
{
    CByteStream s;
    s.Append("xyz", 3);
    EXPECT_EQ(s.Prepend("1234", 4), 4u);
    EXPECT_EQ(Held(s), "1234xyz");
    CByteStream fresh;
    fresh.Prepend("ab", 2);
    EXPECT_EQ(Held(fresh), "ab");
}

TEST(ByteStream, AppendSpaceTruncateAndMove)
{
    CByteStream s;
    // The space counts towards the size at once, so the caller must fill it or truncate what it
    // did not use.
    std::uint8_t* p = s.AppendSpace(3);
    ASSERT_NE(p, nullptr);
    p[0] = 'a', p[1] = 'b', p[2] = 'c';
    s.Truncate(2);
    EXPECT_EQ(Held(s), "ab");
    CByteStream moved(std::move(s));
    EXPECT_EQ(Held(moved), "ab");
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_EQ(s.Capacity(), 0u);
}

TEST(ByteStream, ImpossibleSizesFailWithoutChange)
{
    CByteStream s;
    s.Append("ab", 2);
    // Rounded up to a grain this passes 32 bits, and added to the 2 bytes held it would wrap round
    // to 1, which must not pass for a size that fits.
    EXPECT_EQ(s.Grow(0xFFFFFFFFu), 0u);
    EXPECT_EQ(s.AppendSpace(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(Held(s), "ab");
}

} // namespace

namespace {

// Growing only to the need would reallocate for nearly each of the 1000 pieces, as 4000 bytes take
// almost four grains.
TEST(ByteStream, PiecewiseFillingGrowsGeometricallyAndAppendStaysExact)
{
    CByteStream s;
    std::uint32_t reallocations = 0, capacity = 0;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_NE(s.AppendSpace(4000), nullptr);
        if (s.Capacity() != capacity) {
            ++reallocations;
            capacity = s.Capacity();
        }
        ASSERT_EQ(s.Capacity() % 1024, 0u);
    }
    EXPECT_EQ(s.Size(), 4000000u);
    EXPECT_LT(reallocations, 40u) << "not one reallocation per piece";
    CByteStream exact;
    exact.Append("abc", 3);
    exact.Append(std::string(1500, 'x').data(), 1500);
    // 3 + 1500 = 1503 bytes, rounded up to two grains.
    EXPECT_EQ(exact.Capacity(), 2048u) << "Append grows to the size asked for";
}

} // namespace
