// The operation buttons, numbered as the operation bar shows them; each
// claim's operation record has the number of its button.
#pragma once

namespace mjplay {

inline constexpr int kPengButton = 1;
inline constexpr int kGangButton = 2;
inline constexpr int kChiButton = 3;
inline constexpr int kHuButton = 4;
inline constexpr int kPassButton = 5;

} // namespace mjplay
