// The walk every turning blitter shares: the 2R x 2R square (R the drawn
// size's rounded half diagonal, the square at args.left/top) mapped back into
// the source with cos and sin times 1024, the nearest source pixel taken.
#pragma once

#include "engine/render/BlitArgs.h"
#include "engine/render/TurnedBlit.h"

#include <algorithm>
#include <cstdint>

// Walks the square's pixels inside the clip rectangle and calls
// visit(destination pixel, source pixel address) for those that map inside
// the source rectangle. The products advance by additions; 64-bit sums keep
// large sprites from overflowing.
template <int BytesPerPixel, typename Visit> void WalkTurnedSquare(const BlitArgs& a, Visit visit)
{
    if (!SourceRectFits(a))
        return;
    const int w = a.width;
    const int h = a.height;
    const int r = TurnRadius(w, h);
    if (r == 0)
        return;
    const std::int64_t hw = (w + 1) / 2;
    const std::int64_t hh = (h + 1) / 2;
    const TurnFactors k = MakeTurnFactors(a.angle, 1024);
    const RECT c = ClipWithinTarget(a);
    const int iFirst = std::max(0, static_cast<int>(c.left) - a.left);
    const int iLast = std::min(2 * r, static_cast<int>(c.right) - a.left); // exclusive
    const int jFirst = std::max(0, static_cast<int>(c.top) - a.top);
    const int jLast = std::min(2 * r, static_cast<int>(c.bottom) - a.top);
    for (int j = jFirst; j < jLast; ++j) {
        const std::int64_t dy = j - r;
        std::int64_t dx = iFirst - r;
        std::int64_t u = dx * k.kc - dy * k.ks; // sx = hw + (u >> 10)
        std::int64_t v = -dy * k.kc - dx * k.ks; // sy = hh - (v >> 10)
        DWORD* row = a.target + static_cast<std::size_t>(a.top + j) * a.targetWidth;
        for (int i = iFirst; i < iLast; ++i, u += k.kc, v -= k.ks) {
            const std::int64_t sx = hw + (u >> 10);
            const std::int64_t sy = hh - (v >> 10);
            if (sx < 0 || sx >= w || sy < 0 || sy >= h)
                continue;
            const BYTE* s = a.source
                + (static_cast<std::size_t>(a.sourceY + sy) * a.sourceStride + static_cast<std::size_t>(a.sourceX + sx))
                    * BytesPerPixel;
            visit(row[a.left + i], s);
        }
    }
}
