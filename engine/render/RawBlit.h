// The raw blits of small pictures (the particle emitter's copy of an image
// rectangle): a width x height picture of 32-bit pixels, rows top-down, put
// with its top-left at (x, y) of a surface and clipped to the surface.
// Pixels whose colour is the key are left out (0xFF00FF: no key). The copies
// take the pixels whose alpha is not 0 as they stand; the blends mix them by
// their alpha, (s * a + d * (255 - a)) >> 8, keeping the larger alpha, and a
// destination pixel of alpha 0 takes the source pixel. The turned forms turn
// the picture by the angle (degrees) about its centre.
#pragma once

#include "engine/render/PixelSurface.h"

void CopyPixelsAlpha(const SurfaceDesc& target, int x, int y, const DWORD* pixels, int width, int height, COLORREF key);
void CopyPixelsAlphaRotated(
    const SurfaceDesc& target, int x, int y, const DWORD* pixels, int width, int height, COLORREF key, double angle);
void BlendPixels(const SurfaceDesc& target, int x, int y, const DWORD* pixels, int width, int height, COLORREF key);
void BlendPixelsRotated(
    const SurfaceDesc& target, int x, int y, const DWORD* pixels, int width, int height, COLORREF key, double angle);

// One of the four within a rectangle of the surface only: blended or copied,
// turned by the angle when turned.
struct RawBlitWay {
    bool blend = false;
    bool turned = false;
    double angle = 0.0;
};
void RawBlitWithin(const SurfaceDesc& target, const RECT& clip, int x, int y, const DWORD* pixels, int width,
    int height, COLORREF key, const RawBlitWay& way);
