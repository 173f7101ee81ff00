// The display modes a player's settings may ask for. The classic table is
// mode 1; this client's own table, drawn by the 2-D engine, is mode 2 and
// stands for any other value. Which display and which table pane go with a
// mode is chosen in mahjong/display/ only.
#pragma once

#include <cstdint>

namespace mjdesc {

inline constexpr std::int32_t kClassicDisplayMode = 1;
inline constexpr std::int32_t kEngineDisplayMode = 2;

} // namespace mjdesc
