// The three string hashes that key the engine's resources. RSHash and JSHash
// take each byte as a signed char, as the engine's resource ids require.
#pragma once

#include <cstdint>
#include <string_view>

constexpr std::uint32_t Hash31(std::string_view text)
{
    std::uint32_t h = 0;
    for (char c : text)
        h = h * 31u + static_cast<unsigned char>(c);
    return h;
}

constexpr std::int32_t JSHash(std::string_view text)
{
    std::uint32_t h = 1315423911u;
    for (char c : text) {
        const auto signedByte = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
        h ^= (h << 5) + (h >> 2) + signedByte;
    }
    return static_cast<std::int32_t>(h & 0x7FFFFFFFu);
}

constexpr std::int32_t RSHash(std::string_view text)
{
    std::uint32_t h = 0;
    std::uint32_t a = 63689u;
    for (char c : text) {
        const auto signedByte = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
        h = h * a + signedByte;
        a *= 378551u;
    }
    return static_cast<std::int32_t>(h & 0x7FFFFFFFu);
}
