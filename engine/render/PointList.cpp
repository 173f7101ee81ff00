/*
 * Walks the list once and blends each point that passes both the world bounds and the surface
 * bounds straight into the target, later points over earlier ones.
 */
#include "engine/render/PointList.h"

#include "engine/render/PixelBlend.h"

void DrawPointList(const SurfaceDesc& target, POINT origin, LONG left, LONG top, LONG right, LONG bottom,
    const PointNode* points, double t)
{
    if (target.pixels == nullptr || target.bytesPerPixel != 4)
        return;
    auto* pixels = reinterpret_cast<DWORD*>(target.pixels);
    const DWORD f = TranslucencyByte(t);
    // A list that loops back on itself stops once every pixel could have been visited.
    long long budget = static_cast<long long>(target.width) * target.height * 16 + 1024;
    // Skipped points use up the budget too, so a loop of points outside the bounds also ends.
    for (const PointNode* p = points; p != nullptr && budget-- > 0; p = p->next) {
        if (p->x < left || p->x >= right || p->y < top || p->y >= bottom)
            continue;
        // Widened first, because the difference of two LONGs can overflow.
        const long long col = static_cast<long long>(p->x) - origin.x;
        const long long row = static_cast<long long>(p->y) - origin.y;
        if (col < 0 || col >= target.width || row < 0 || row >= target.height)
            continue;
        DWORD& d = pixels[static_cast<std::size_t>(row) * target.width + static_cast<std::size_t>(col)];
        const DWORD colour = p->blue | (static_cast<DWORD>(p->green) << 8) | (static_cast<DWORD>(p->red) << 16);
        DWORD a = p->alpha;
        if (f == 255 && a == 255) {
            d = colour | kAlphaMask;
            continue;
        }
        // Skipped at full translucency, where 255 * 255 >> 8 would lower the alpha to 254. With t
        // 0.5, f is 127 and an alpha of 200 becomes 99.
        if (f != 255)
            a = (a * f) >> 8;
        d = MixColour(colour, d, a) | kAlphaMask;
    }
}
