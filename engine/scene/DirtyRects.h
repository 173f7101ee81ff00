// Copies the changed rectangles of a finished frame to the surface the
// window shows, each to the same place.
#pragma once

#include "engine/render/PixelSurface.h"

#include <vector>

// Each rectangle (left, top, right, bottom), in list order, clipped to both surfaces.
void CopyDirtyRects(const SurfaceDesc& destination, const SurfaceDesc& source, const std::vector<RECT>& rects);
