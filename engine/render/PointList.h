// Plots a linked list of coloured points (the fill entity's payload) in
// world coordinates onto a surface whose top-left lies at origin in the world.
#pragma once

#include "engine/render/PixelSurface.h"

struct PointNode {
    LONG x = 0;
    LONG y = 0;
    BYTE blue = 0;
    BYTE green = 0;
    BYTE red = 0;
    BYTE alpha = 0;
    const PointNode* next = nullptr;
};

// Points with left <= x < right and top <= y < bottom (and on the surface)
// are blended by their alpha scaled by t; the destination alpha becomes 255.
void DrawPointList(const SurfaceDesc& target, POINT origin, LONG left, LONG top, LONG right, LONG bottom,
    const PointNode* points, double t);
