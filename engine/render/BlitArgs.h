// The argument list the blitters share: where on the target, which part of
// the source, and how.
#pragma once

#include "engine/render/PaletteLookup.h"
#include "engine/render/PixelBlend.h"

struct BlitArgs {
    DWORD* target = nullptr;
    int left = 0; // destination top-left; for turned members the square's corner
    int top = 0;
    int targetWidth = 0;
    int targetHeight = 0;
    RECT clip {}; // intersected with the target
    const BYTE* source = nullptr; // 4, 2 or 1 bytes per pixel by member
    int sourceX = 0;
    int sourceY = 0;
    int sourceStride = 0; // pixels per row
    int sourceHeight = 0;
    int width = 0; // drawn size (the source is already scaled to it)
    int height = 0;
    DWORD colourKey = 256; // palette index; 256 or more matches nothing
    const PaletteLookup* palette = nullptr;
    double angle = 0.0; // turned members
    double t = 1.0;
    DWORD backColour = kNoColour;
    // No pixel of the target within the clip is clear (alpha 0), so that an
    // opaque source pixel's result does not depend on the destination.
    bool noClearTarget = false;
};

// The clip rectangle within the target.
inline RECT ClipWithinTarget(const BlitArgs& a)
{
    return RECT { std::max<LONG>(a.clip.left, 0), std::max<LONG>(a.clip.top, 0),
        std::min<LONG>(a.clip.right, a.targetWidth), std::min<LONG>(a.clip.bottom, a.targetHeight) };
}

// Whether the source rectangle lies inside the source buffer.
inline bool SourceRectFits(const BlitArgs& a)
{
    return a.target != nullptr && a.source != nullptr && a.sourceX >= 0 && a.sourceY >= 0 && a.width > 0 && a.height > 0
        && a.sourceX <= a.sourceStride - a.width && a.sourceY <= a.sourceHeight - a.height;
}
