// Scales a whole 32-bit picture to another size with smoothing: each
// destination pixel mixes the four source pixels around its centre
// (bilinear, 8-bit fractions), every channel alpha included. A picture
// presented larger than it was composed looks as a halftone stretch makes it
// look, not blocky.
#pragma once

#include "engine/render/PixelSurface.h"
#include "platform/base/Win32Types.h"

#include <span>
#include <vector>

// The target keeps its size; nothing when either picture is empty.
void StretchSmooth(const PixelSurface& source, PixelSurface& target);

// Stretches again only the target pixels that read the source's changed
// areas (source coordinates, clipped to it), with the very values the whole
// stretch gives them: a target stretched whole from the source before these
// areas changed equals, afterwards, a whole stretch of the changed source.
// A frame that changed a few tiles costs a few tiles, not the whole screen.
void StretchSmoothAreas(const PixelSurface& source, PixelSurface& target, std::span<const RECT> areas);

// The target pixels that StretchSmoothAreas writes for each area of a source
// of the given size stretched to a target of the given size (target
// coordinates; an area that misses the source gives none).
std::vector<RECT> StretchedAreas(SIZE source, SIZE target, std::span<const RECT> areas);
