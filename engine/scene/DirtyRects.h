// The changed rectangles of a frame: merging a new one into the list, and
// copying them from a finished frame to the surface the window shows, each
// to the same place.
#pragma once

#include "engine/render/PixelSurface.h"

#include <vector>

// Each rectangle (left, top, right, bottom), in list order, clipped to both surfaces.
void CopyDirtyRects(const SurfaceDesc& destination, const SurfaceDesc& source, const std::vector<RECT>& rects);

// Merges a rectangle into the list: one inside a listed rectangle is
// dropped; one holding a listed rectangle, or sharing its left and right or
// its top and bottom edges, takes that one's place (as the union); any other
// is appended. Cheap on purpose: overlaps are not looked for.
void MergeDirtyRect(std::vector<RECT>& list, const RECT& rect);
