#include "engine/scene/ViewMargin.h"

#include <algorithm>
#include <cstdint>

SIZE FitViewMargin(SIZE logical, SIZE minimum, SIZE device, bool keepAspect)
{
    const SIZE least { std::max<LONG>(minimum.cx, 0), std::max<LONG>(minimum.cy, 0) };
    if (!keepAspect || device.cx <= 0 || device.cy <= 0 || logical.cx <= 0 || logical.cy <= 0)
        return least;
    const std::int64_t width = logical.cx + 2 * std::int64_t { least.cx };
    const std::int64_t height = logical.cy + 2 * std::int64_t { least.cy };
    std::int64_t cx = least.cx;
    std::int64_t cy = least.cy;
    // width / height against device.cx / device.cy, in integers.
    if (width * device.cy < height * device.cx)
        cx = ((height * device.cx + device.cy - 1) / device.cy - logical.cx + 1) / 2;
    else
        cy = ((width * device.cy + device.cx - 1) / device.cx - logical.cy + 1) / 2;
    // A window of an odd shape (a sliver) is not followed all the way: the
    // surface stays within three times the logical screen each way.
    cx = std::min<std::int64_t>(cx, std::max(logical.cx, least.cx));
    cy = std::min<std::int64_t>(cy, std::max(logical.cy, least.cy));
    return SIZE { static_cast<LONG>(cx), static_cast<LONG>(cy) };
}
