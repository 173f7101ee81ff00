// Draws one frame rectangle of a decoded image onto a 32-bit surface at the
// place, size, angle and translucency of a draw record, choosing the blitter
// by the image's pixel format, the angle and the draw flags.
#pragma once

#include "engine/core/DrawRecord.h"
#include "engine/render/ImageRecord.h"
#include "engine/render/PixelSurface.h"

#include <span>

// The record's view position is the centre on the target; its size the drawn
// size (the source is scaled to it); t the translucency (1.0 normal);
// backColour a COLORREF with an alpha threshold in its top byte, or 0xFF00FF.
// The record's radius may be recomputed and stored.
void DrawImage(const SurfaceDesc& target, DrawRecord& record, const ImageRecord& image, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, double t, DWORD backColour);
// What a composer knows of the regions of its target: whether none of their
// pixels is clear (alpha 0). A draw that may leave a clear pixel there
// clears the mark; the others keep it (a blend never lowers alpha, a keyed
// copy writes only pixels that are not clear).
struct TargetKnowledge {
    bool noClearPixel = false;
};

// The same, drawn only within the regions of the target, rectangles that do
// not overlap; the pixels there are those the whole draw would give. With
// knowledge, what it says of the regions is used and kept true.
void DrawImage(const SurfaceDesc& target, DrawRecord& record, const ImageRecord& image, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, double t, DWORD backColour, std::span<const RECT> regions,
    TargetKnowledge* knowledge = nullptr);

// The clip rectangle of a record with draw flag 0x02: its clip rectangle
// taken from world into view coordinates, within the target.
RECT TargetClipRect(const SurfaceDesc& target, const DrawRecord& record);
