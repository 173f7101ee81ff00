// The colours of the game's system lines in the chat: the "[系统]" tag,
// then the text after it.
#pragma once

#include <cstdint>

namespace mjnotice {

inline constexpr std::int32_t kSystemTagColour = 255;
inline constexpr std::int32_t kSystemTextColour = 0x4B967D;

} // namespace mjnotice
