// Four-pixel-wide forms of the two hottest rows of the renderer, bit-exact
// with the scalar rules of PixelBlend.h: true colour with alpha over the
// destination (no back colour, not inside), and the keyed copy.
#pragma once

#include "platform/base/Win32Types.h"

// Over the destination with a' = a (f = 256 means full strength) or
// (a * f) >> 8; pixels of alpha 0 are left alone. Answers how many leading
// pixels it did (a multiple of four); the caller does the rest.
int OverRowSimd(DWORD* d, const BYTE* s, int count, DWORD f);
// The same over every pixel of a rectangle of rows (strides in pixels), where
// the processor has the eight-pixel form; false (nothing done) where not.
// noClearTarget: no destination pixel is clear, so opaque source pixels are
// written without the destination being read.
bool OverRectSimd(
    DWORD* d, int targetStride, const BYTE* s, int sourceStride, int width, int rows, DWORD f, bool noClearTarget);
// Copies the pixels whose alpha is not 0; answers how many it did.
int KeyedCopyRowSimd(DWORD* d, const BYTE* s, int count);
