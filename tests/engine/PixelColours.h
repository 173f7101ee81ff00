// Opaque pixels as the engine's surfaces hold them (0xAARRGGBB), for the
// suites that draw them or look for them in a frame.
#pragma once

#include "platform/base/Win32Types.h"

namespace engine_testing {

inline constexpr DWORD kBlackPixel = 0xFF000000u;
inline constexpr DWORD kRedPixel = 0xFFFF0000u;
inline constexpr DWORD kGreenPixel = 0xFF00FF00u;
inline constexpr DWORD kBluePixel = 0xFF0000FFu;
inline constexpr DWORD kMagentaPixel = 0xFFFF00FFu;

// Each colour channel of the two pixels within the tolerance (alpha left out).
inline bool NearPixel(DWORD a, DWORD b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

} // namespace engine_testing
