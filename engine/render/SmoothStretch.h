// Scales a whole 32-bit picture to another size with smoothing: each
// destination pixel mixes the four source pixels around its centre
// (bilinear, 8-bit fractions), every channel alpha included. A picture
// presented larger than it was composed looks as a halftone stretch makes it
// look, not blocky.
#pragma once

#include "engine/render/PixelSurface.h"

// The target keeps its size; nothing when either picture is empty.
void StretchSmooth(const PixelSurface& source, PixelSurface& target);
