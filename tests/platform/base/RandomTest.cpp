/*
 * Checks the random bytes of the operating system and the number source built on a seed. The tests
 * of sequence and distribution use fixed seeds, so their outcome repeats from run to run. The
 * shared process source is used from several threads at once, where only the range of its results
 * can be checked.
 */
#include "platform/base/Random.h"

#include <array>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

using platform::RandomSource;

TEST(Random, OperatingSystemBytesFillTheWholeBuffer)
{
    // Two 4 KiB draws that agree, or a block of zeros left behind, would
    // mean the buffer was not filled.
    std::vector<unsigned char> first(4096, 0);
    std::vector<unsigned char> second(4096, 0);
    platform::FillRandomBytes(first.data(), first.size());
    platform::FillRandomBytes(second.data(), second.size());
    EXPECT_NE(first, second);
    std::set<unsigned char> seen(first.begin(), first.end());
    // 4096 random bytes leave hardly any of the 256 values out, so 200 is a very loose floor.
    EXPECT_GT(seen.size(), 200u);
    platform::FillRandomBytes(nullptr, 0); // nothing asked, nothing done
}

TEST(Random, ASeededSourceRepeatsItsSequence)
{
    RandomSource a(12345);
    RandomSource b(12345);
    std::array<std::uint32_t, 16> fromA {};
    for (auto& value : fromA)
        value = a.Next();
    for (auto value : fromA)
        EXPECT_EQ(b.Next(), value);
    // Seeding again starts the sequence over, even after 16 draws.
    a.Seed(12345);
    EXPECT_EQ(a.Next(), fromA[0]);
    RandomSource c(54321);
    EXPECT_NE(c.Next(), fromA[0]);
}

TEST(Random, BelowStaysInRangeAndReachesEveryValue)
{
    RandomSource source(7);
    // A bound of 0 has no valid result; it gives 0 instead of dividing by zero or looping.
    EXPECT_EQ(source.Below(0), 0u);
    EXPECT_EQ(source.Below(1), 0u);
    std::array<int, 6> counts {};
    for (int i = 0; i < 6000; ++i) {
        auto value = source.Below(6);
        // Has to be an ASSERT: the value indexes counts on the next line, and a larger one would
        // write outside the array.
        ASSERT_LT(value, 6u);
        ++counts[value];
    }
    for (int count : counts)
        EXPECT_GT(count, 800); // about 1000 each
    // A bound just above half the range is where a biased reduction shows most.
    const std::uint32_t bound = 0x80000001u;
    int low = 0;
    for (int i = 0; i < 4000; ++i)
        low += source.Below(bound) < bound / 2 ? 1 : 0;
    // About half of the 4000 draws should fall below bound / 2. The spread is near 32, so 250
    // leaves ample room.
    EXPECT_NEAR(low, 2000, 250);
}

TEST(Random, TheProcessSourceIsSharedSafelyAcrossThreads)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i)
                EXPECT_LT(RandomSource::Process().Below(10), 10u);
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(&RandomSource::Process(), &RandomSource::Process());
}
