// 32-bit arithmetic on words from the server, the hall and the records they
// send: every sum, difference and product is taken in 64 bits and held at the
// ends of the 32-bit range, so a word at its bound never overflows and a
// result that fits is exactly the plain one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform {

constexpr std::int32_t SaturateInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b)
{
    return SaturateInt32(std::int64_t { a } + b);
}

constexpr std::int32_t SaturatingSubtract(std::int32_t a, std::int32_t b)
{
    return SaturateInt32(std::int64_t { a } - b);
}

constexpr std::int32_t SaturatingMultiply(std::int32_t a, std::int32_t b)
{
    return SaturateInt32(std::int64_t { a } * b);
}

} // namespace platform
