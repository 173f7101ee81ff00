// Small images and surfaces for the renderer tests.
#pragma once

#include "engine/render/ImageRecord.h"
#include "engine/render/PixelSurface.h"

#include <cstring>
#include <vector>

namespace renderer_test {

// A pixel from its blue, green, red and alpha bytes.
constexpr DWORD Px(DWORD b, DWORD g, DWORD r, DWORD a)
{
    return b | (g << 8) | (r << 16) | (a << 24);
}

inline ImageRecord TrueColourImage(
    int width, int height, const std::vector<DWORD>& pixels, DWORD flags = IMAGE_ALPHA, int frames = 1)
{
    ImageRecord image;
    image.width = static_cast<WORD>(width);
    image.height = static_cast<WORD>(height);
    image.frameCount = static_cast<WORD>(frames);
    image.flags = flags;
    image.pixels.resize(pixels.size() * 4);
    std::memcpy(image.pixels.data(), pixels.data(), image.pixels.size());
    return image;
}

// Palette entries: index i is red i * 10, green 100, blue 200 - i.
inline std::vector<BYTE> TestPalette(int count)
{
    std::vector<BYTE> entries;
    for (int i = 0; i < count; ++i)
        entries.insert(entries.end(), { BYTE(i * 10), BYTE(100), BYTE(200 - i) });
    return entries;
}
constexpr DWORD PalettePx(int i)
{
    return Px(200 - i, 100, i * 10, 255);
}

// bytes: index (and alpha) per pixel.
inline ImageRecord PaletteImage(
    int width, int height, const std::vector<BYTE>& bytes, bool alpha, DWORD key, int paletteCount = 8)
{
    ImageRecord image;
    image.width = static_cast<WORD>(width);
    image.height = static_cast<WORD>(height);
    image.frameCount = 1;
    image.flags = IMAGE_INLINE_PALETTE | (alpha ? IMAGE_ALPHA : 0);
    image.pixels = bytes;
    image.ownPalette = TestPalette(paletteCount);
    image.paletteCount = static_cast<WORD>(paletteCount);
    image.colourKey = key;
    return image;
}

inline std::vector<DWORD> Row(const PixelSurface& s, int y)
{
    std::vector<DWORD> row;
    for (int x = 0; x < s.Width(); ++x)
        row.push_back(s.At(x, y));
    return row;
}

} // namespace renderer_test
