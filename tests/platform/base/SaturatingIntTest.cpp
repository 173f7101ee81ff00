/*
 * Checks 32-bit arithmetic that stops at INT_MIN or INT_MAX instead of wrapping. Every pair in the
 * table goes through addition, subtraction and multiplication, and the narrowing from 64 bits is
 * checked on its own.
 */
#include "platform/base/SaturatingInt.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// The difference is a - b, so the order of the operands matters.
struct SaturationCase {
    std::int32_t a;
    std::int32_t b;
    std::int32_t sum;
    std::int32_t difference;
    std::int32_t product;
};

TEST(SaturatingInt, ResultsThatFitAreExactAndTheOthersHoldAtTheBounds)
{
    // The last two rows sit on either side of the limit: 65536 * 32768 is 2^31, one above INT_MAX,
    // while the negative product is exactly INT_MIN and fits.
    const SaturationCase cases[] = {
        { 500, -20, 480, 520, -10000 },
        { 0, 0, 0, 0, 0 },
        { INT_MAX, 1, INT_MAX, INT_MAX - 1, INT_MAX },
        { INT_MAX, -1, INT_MAX - 1, INT_MAX, -INT_MAX },
        { INT_MIN, -1, INT_MIN, INT_MIN + 1, INT_MAX },
        { INT_MIN, 1, INT_MIN + 1, INT_MIN, INT_MIN },
        { INT_MAX, INT_MAX, INT_MAX, 0, INT_MAX },
        { INT_MIN, INT_MIN, INT_MIN, 0, INT_MAX },
        { INT_MAX, INT_MIN, -1, INT_MAX, INT_MIN },
        { INT_MIN, INT_MAX, -1, INT_MIN, INT_MIN },
        { 0, INT_MIN, INT_MIN, INT_MAX, 0 },
        { 65536, 32768, 98304, 32768, INT_MAX },
        { -65536, 32768, -32768, -98304, INT_MIN },
    };
    for (const SaturationCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " and " + std::to_string(c.b));
        EXPECT_EQ(platform::SaturatingAdd(c.a, c.b), c.sum);
        EXPECT_EQ(platform::SaturatingSubtract(c.a, c.b), c.difference);
        EXPECT_EQ(platform::SaturatingMultiply(c.a, c.b), c.product);
    }
    // Widened before the 1 is added, because INT_MAX + 1 in int is undefined.
    EXPECT_EQ(platform::SaturateInt32(std::int64_t { INT_MAX } + 1), INT_MAX);
    EXPECT_EQ(platform::SaturateInt32(std::int64_t { INT_MIN } - 1), INT_MIN);
    EXPECT_EQ(platform::SaturateInt32(-7), -7);
}

} // namespace
