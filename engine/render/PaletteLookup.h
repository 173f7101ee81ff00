// A palette as 256 ready pixels: entry i (red, green, blue) as an opaque
// pixel, indexes the palette does not hold as 0 (alpha 0), so that no index
// ever reads past the palette's entries.
#pragma once

#include "platform/base/Win32Types.h"

#include <array>

struct PaletteLookup {
    std::array<DWORD, 256> pixel {};
    bool Holds(BYTE index) const { return pixel[index] != 0; }
};

inline PaletteLookup MakePaletteLookup(const BYTE* entries, int count)
{
    PaletteLookup lookup;
    if (entries == nullptr)
        return lookup;
    const int n = count < 0 ? 0 : (count > 256 ? 256 : count);
    for (int i = 0; i < n; ++i) {
        const BYTE* e = entries + 3 * i;
        lookup.pixel[static_cast<std::size_t>(i)] = static_cast<DWORD>(e[2]) | (static_cast<DWORD>(e[1]) << 8)
            | (static_cast<DWORD>(e[0]) << 16) | 0xFF000000u;
    }
    return lookup;
}
