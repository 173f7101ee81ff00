// The pixel arithmetic every blitter shares. Blends divide by 256 with a
// shift (not by 255), so a fully opaque pixel over an opaque one keeps
// 1/256 of the destination: white stays 254.
#pragma once

#include "platform/base/Win32Types.h"

#include <algorithm>

// No back colour: the value 0xFF00FF stands for no colour.
inline constexpr DWORD kNoColour = 0xFF00FF;
inline constexpr DWORD kAlphaMask = 0xFF000000u;
inline constexpr DWORD kColourMask = 0x00FFFFFFu;

inline DWORD PixelAlpha(DWORD p)
{
    return p >> 24;
}

// (s * a + d * (255 - a)) >> 8 in each colour channel; alpha bits 0. Red and
// blue share one multiply: each lane's sum stays below 65536.
inline DWORD MixColour(DWORD s, DWORD d, DWORD a)
{
    const DWORD ia = 255 - a;
    const DWORD rb = (((s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia) >> 8) & 0x00FF00FFu;
    const DWORD g = (((s & 0x0000FF00u) * a + (d & 0x0000FF00u) * ia) >> 8) & 0x0000FF00u;
    return rb | g;
}

// Over the destination: a destination of alpha 0 takes the source as it is.
inline DWORD Over(DWORD s, DWORD d, DWORD a)
{
    const DWORD da = PixelAlpha(d);
    if (da == 0)
        return (s & kColourMask) | (a << 24);
    return MixColour(s, d, a) | (std::max(da, a) << 24);
}

// Onto a back colour m (a pixel value); the result is opaque.
inline DWORD OntoBack(DWORD s, DWORD m, DWORD a)
{
    return MixColour(s, m, a) | kAlphaMask;
}

// The back colour argument as a pixel value and its threshold byte.
inline DWORD BackPixel(DWORD backColour)
{
    return ((backColour >> 16) & 0xFF) | (backColour & 0xFF00) | ((backColour & 0xFF) << 16);
}
inline DWORD BackThreshold(DWORD backColour)
{
    return backColour >> 24;
}
inline bool HasBackColour(DWORD backColour)
{
    return backColour != kNoColour;
}

// trunc(t * 255), taken as a byte; values far outside give 0.
inline DWORD TranslucencyByte(double t)
{
    const double scaled = t * 255.0;
    if (!(scaled > -2147483648.0 && scaled < 2147483647.0))
        return 0;
    return static_cast<DWORD>(static_cast<int>(scaled)) & 0xFF;
}
