// Rectangles as the renderer clips with them: (left, top, right, bottom),
// right and bottom exclusive; one with no pixel is empty.
#pragma once

#include "platform/base/Win32Types.h"

#include <algorithm>

inline bool IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// The pixels both rectangles hold (possibly none).
inline RECT IntersectRects(const RECT& a, const RECT& b)
{
    return RECT { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom) };
}
