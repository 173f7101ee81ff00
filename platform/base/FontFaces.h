// The program names its fonts as on the system it was made for ("宋体" and
// its kin). Those faces are not on a Linux desktop: the installed CJK faces
// stand in for them, for the widgets and the engine's glyphs alike.
#pragma once

#include <span>
#include <string_view>

namespace platform {

// The system's face names that have stand-ins, GBK.
std::span<const char* const> SystemFaceNames();
// True for one of them, ASCII letters compared without case.
bool IsSystemFaceName(std::string_view gbkFace);
// The installed families (fontconfig names, UTF-8) that stand in for them,
// in the order of preference.
std::span<const char* const> CjkStandInFamilies();

} // namespace platform
