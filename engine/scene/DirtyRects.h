// The changed rectangles of a frame: merging a new one into the list,
// covering them with rectangles that do not overlap, cutting that cover into
// bands of rows, and copying rectangles from one surface to the same place of
// another.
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

// The pixels of the rectangles within the bounds, as rectangles that do not
// overlap (into cover, replacing what it held): the rows between the
// rectangles' tops and bottoms in bands, each band's runs joined, and a run
// carried down while the next band has the very same one.
void DisjointCover(const std::vector<RECT>& rects, const RECT& bounds, std::vector<RECT>& cover);

// The frame is composed a band of rows at a time, background and every item,
// so that the rows an item blends over are still in the processor's cache
// from the background's copy: a whole frame's background would have pushed
// them out before the first item came.
inline constexpr LONG kComposeBandRows = 64;

// The parts of the cover's rectangles within rows top to bottom (into band).
void CoverBand(const std::vector<RECT>& cover, LONG top, LONG bottom, std::vector<RECT>& band);
