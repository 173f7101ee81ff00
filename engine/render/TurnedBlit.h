// The turning members of the blitter family. The plain way maps every pixel
// of the 2R x 2R square (R the drawn size's rounded half diagonal, the square
// at args.left/top) back into the source with cos and sin times 1024 and
// takes the nearest source pixel. The inverting mode walks the same square
// and inverts the destination under the opaque pixels instead of drawing.
#pragma once

#include "engine/render/BlitArgs.h"

struct TurnFactors {
    int kc;
    int ks;
};
// trunc(cos * scale) and trunc(sin * scale) of the angle (pi taken as 3.14159).
TurnFactors MakeTurnFactors(double degrees, int scale);
// trunc(sqrt(hw^2 + hh^2) + 0.5) with hw = (w + 1) / 2, hh = (h + 1) / 2; 0 when w or h is not positive.
int TurnRadius(int width, int height);

void RotatePaletteAlpha(const BlitArgs& args); // 2 bytes per pixel
void RotatePalette(const BlitArgs& args); // 1 byte per pixel
void RotateTrueColourAlpha(const BlitArgs& args); // 4 bytes per pixel
void RotateTrueColour(const BlitArgs& args); // 4 bytes, alpha 0 keyed out

// Inverting mode: palette images (with or without alpha: bytesPerPixel 2 or
// 1) accept indexes other than the key; true colour (4) accepts alpha other
// than 0 and does nothing at t = 0.
void InvertPalette(const BlitArgs& args, int bytesPerPixel);
void InvertTrueColour(const BlitArgs& args);
