// Flag bits of the packet codec: a direction, and the setting of each stage.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t CODEC_ENCODE = 0x1;
inline constexpr std::uint32_t CODEC_DECODE = 0x2;
inline constexpr std::uint32_t CODEC_AES = 0x100;
inline constexpr std::uint32_t CODEC_ZLIB = 0x400;

// The largest message the codec builds or accepts (assembled or inflated):
// far above any real message, low enough that a peer cannot exhaust memory.
inline constexpr std::uint32_t kMaxMessageBytes = 4u << 20;
