#include "engine/scene/DirtyRects.h"

#include <algorithm>
#include <cstring>

void CopyDirtyRects(const SurfaceDesc& destination, const SurfaceDesc& source, const std::vector<RECT>& rects)
{
    if (destination.pixels == nullptr || source.pixels == nullptr || destination.bytesPerPixel != 4
        || source.bytesPerPixel != 4)
        return;
    const LONG maxRight = std::min(destination.width, source.width);
    const LONG maxBottom = std::min(destination.height, source.height);
    for (const RECT& r : rects) {
        const LONG left = std::max<LONG>(r.left, 0);
        const LONG top = std::max<LONG>(r.top, 0);
        const LONG right = std::min(r.right, maxRight);
        const LONG bottom = std::min(r.bottom, maxBottom);
        if (right <= left || bottom <= top)
            continue;
        const std::size_t bytes = static_cast<std::size_t>(right - left) * 4;
        for (LONG y = top; y < bottom; ++y) {
            std::memcpy(destination.pixels + (static_cast<std::size_t>(y) * destination.width + left) * 4,
                source.pixels + (static_cast<std::size_t>(y) * source.width + left) * 4, bytes);
        }
    }
}

void MergeDirtyRect(std::vector<RECT>& list, const RECT& rect)
{
    for (RECT& listed : list) {
        const RECT both { std::min(rect.left, listed.left), std::min(rect.top, listed.top),
            std::max(rect.right, listed.right), std::max(rect.bottom, listed.bottom) };
        const auto same = [](const RECT& a, const RECT& b) {
            return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
        };
        if (same(both, rect) || same(both, listed) || (rect.left == listed.left && rect.right == listed.right)
            || (rect.top == listed.top && rect.bottom == listed.bottom)) {
            listed = both;
            return;
        }
    }
    list.push_back(rect);
}
