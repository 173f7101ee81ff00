// The smooth turning members (draw flag 0x20): 16-bit fractions and a
// bilinear mix of four source pixels. They ignore the colour key and the back
// colour.
#pragma once

#include "engine/render/PaletteLookup.h"
#include "engine/render/PixelSurface.h"

struct SmoothTurnArgs {
    SurfaceDesc target; // 4 bytes per pixel
    SurfaceDesc source; // 4, 2 or 1 bytes per pixel
    RECT clip {};
    int left = 0; // the square's top-left
    int top = 0;
    int sourceX = 0;
    int sourceY = 0;
    int width = 0; // drawn size
    int height = 0;
    double angle = 0.0;
    double t = 1.0;
    const PaletteLookup* palette = nullptr; // palette members
};

// source.pixels + (width * y + x) * bytes per pixel.
inline const BYTE* PixelAddress(const SurfaceDesc& source, int x, int y)
{
    return source.pixels
        + (static_cast<std::size_t>(source.width) * static_cast<std::size_t>(y) + static_cast<std::size_t>(x))
        * static_cast<std::size_t>(source.bytesPerPixel);
}

// The write of one sample: a' = (sample alpha * f) >> 8 over the destination.
void BlendPixel(DWORD& destination, DWORD sample, DWORD f);

void RotateSmoothPaletteAlpha(const SmoothTurnArgs& args);
void RotateSmoothPalette(const SmoothTurnArgs& args);
void RotateSmoothTrueColour(const SmoothTurnArgs& args);
