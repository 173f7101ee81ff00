#include "engine/render/RawBlit.h"

#include "engine/render/PixelBlend.h"
#include "engine/render/TurnedSquare.h"

#include <algorithm>
#include <cstring>

namespace {

bool Drawable(const SurfaceDesc& target, const DWORD* pixels, int width, int height)
{
    return target.pixels != nullptr && target.bytesPerPixel == 4 && target.width > 0 && target.height > 0
        && pixels != nullptr && width > 0 && height > 0;
}

// The key as a pixel's colour bits; a key that never matches for none.
DWORD KeyBits(COLORREF key)
{
    return key == kNoColour ? 0xFFFFFFFFu : (PixelFromColour(key, 0) & kColourMask);
}

// Visits every source pixel that lands on the target: put(destination, source).
template <typename Put>
void WalkPicture(const SurfaceDesc& target, int x, int y, const DWORD* pixels, int width, int height, Put put)
{
    if (!Drawable(target, pixels, width, height))
        return;
    const long long left = std::max<long long>(0, -static_cast<long long>(x));
    const long long top = std::max<long long>(0, -static_cast<long long>(y));
    const long long right = std::min<long long>(width, static_cast<long long>(target.width) - x);
    const long long bottom = std::min<long long>(height, static_cast<long long>(target.height) - y);
    auto* out = reinterpret_cast<DWORD*>(target.pixels);
    for (long long row = top; row < bottom; ++row) {
        const DWORD* source = pixels + static_cast<std::size_t>(row) * width;
        DWORD* line = out + static_cast<std::size_t>(y + row) * target.width + x;
        for (long long col = left; col < right; ++col)
            put(line[col], source[col]);
    }
}

template <typename Put>
void WalkTurnedPicture(
    const SurfaceDesc& target, int x, int y, const DWORD* pixels, int width, int height, double angle, Put put)
{
    if (!Drawable(target, pixels, width, height))
        return;
    BlitArgs a;
    a.target = reinterpret_cast<DWORD*>(target.pixels);
    a.targetWidth = target.width;
    a.targetHeight = target.height;
    a.clip = RECT { 0, 0, target.width, target.height };
    a.source = reinterpret_cast<const BYTE*>(pixels);
    a.sourceStride = width;
    a.sourceHeight = height;
    a.width = width;
    a.height = height;
    a.angle = angle;
    // The turned square is centred where the unturned picture's centre lies.
    const int r = TurnRadius(width, height);
    a.left = x + (width + 1) / 2 - r;
    a.top = y + (height + 1) / 2 - r;
    WalkTurnedSquare<4>(a, [&](DWORD& d, const BYTE* s) {
        DWORD p;
        std::memcpy(&p, s, 4);
        put(d, p);
    });
}

struct CopyPut {
    DWORD key;
    void operator()(DWORD& d, DWORD s) const
    {
        if (PixelAlpha(s) != 0 && (s & kColourMask) != key)
            d = s;
    }
};

struct BlendPut {
    DWORD key;
    void operator()(DWORD& d, DWORD s) const
    {
        const DWORD a = PixelAlpha(s);
        if (a != 0 && (s & kColourMask) != key)
            d = Over(s, d, a);
    }
};

} // namespace

void CopyPixelsAlpha(const SurfaceDesc& target, int x, int y, const DWORD* pixels, int width, int height, COLORREF key)
{
    WalkPicture(target, x, y, pixels, width, height, CopyPut { KeyBits(key) });
}

void CopyPixelsAlphaRotated(
    const SurfaceDesc& target, int x, int y, const DWORD* pixels, int width, int height, COLORREF key, double angle)
{
    WalkTurnedPicture(target, x, y, pixels, width, height, angle, CopyPut { KeyBits(key) });
}

void BlendPixels(const SurfaceDesc& target, int x, int y, const DWORD* pixels, int width, int height, COLORREF key)
{
    WalkPicture(target, x, y, pixels, width, height, BlendPut { KeyBits(key) });
}

void BlendPixelsRotated(
    const SurfaceDesc& target, int x, int y, const DWORD* pixels, int width, int height, COLORREF key, double angle)
{
    WalkTurnedPicture(target, x, y, pixels, width, height, angle, BlendPut { KeyBits(key) });
}
