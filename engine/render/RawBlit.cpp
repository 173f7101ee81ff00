/*
 * Puts 32-bit pictures on a surface, straight or turned, copied or blended. The public forms
 * describe what they want in a RawBlitWay and go through RawBlitWithin, which pairs one of two
 * walkers with one of two functors. The walkers work out which source pixel meets which target
 * pixel inside the clip; the functors see just those two values and decide whether and what to
 * write.
 */
#include "engine/render/RawBlit.h"

#include "engine/render/PixelBlend.h"
#include "engine/render/RectClip.h"
#include "engine/render/TurnedSquare.h"

#include <algorithm>
#include <cstring>

namespace {

// Both walkers ask this first, so a null or empty picture or surface, or one that is not 4 bytes a
// pixel, draws nothing.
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

RECT WholeSurface(const SurfaceDesc& target)
{
    return RECT { 0, 0, target.width, target.height };
}

// Visits every source pixel that lands on the target within the clip
// rectangle: put(destination, source).
template <typename Put>
void WalkPicture(
    const SurfaceDesc& target, RECT clip, int x, int y, const DWORD* pixels, int width, int height, Put put)
{
    if (!Drawable(target, pixels, width, height))
        return;
    // The caller's rectangle may reach past the surface; this intersection keeps the writes inside
    // its memory.
    clip = IntersectRects(clip, WholeSurface(target));
    // The bounds are in the picture's own coordinates. With x -5, width 20 and a clip from 0 to
    // 10, left is 5 and right is 15, so columns 5 to 14 land on 0 to 9. An empty clip leaves a
    // loop with nothing to run.
    const long long left = std::max<long long>(0, static_cast<long long>(clip.left) - x);
    const long long top = std::max<long long>(0, static_cast<long long>(clip.top) - y);
    const long long right = std::min<long long>(width, static_cast<long long>(clip.right) - x);
    const long long bottom = std::min<long long>(height, static_cast<long long>(clip.bottom) - y);
    auto* out = reinterpret_cast<DWORD*>(target.pixels);
    for (long long row = top; row < bottom; ++row) {
        const DWORD* source = pixels + static_cast<std::size_t>(row) * width;
        // y + row cannot be negative, since row starts no earlier than clip.top - y. Target rows
        // are taken to lie target.width pixels apart, with no padding.
        DWORD* line = out + static_cast<std::size_t>(y + row) * target.width + x;
        for (long long col = left; col < right; ++col)
            put(line[col], source[col]);
    }
}

// Describes the picture to WalkTurnedSquare, which does the turning and clipping, and hands each
// pair of pixels it finds to put.
template <typename Put>
void WalkTurnedPicture(const SurfaceDesc& target, const RECT& clip, int x, int y, const DWORD* pixels, int width,
    int height, double angle, Put put)
{
    if (!Drawable(target, pixels, width, height))
        return;
    BlitArgs a;
    a.target = reinterpret_cast<DWORD*>(target.pixels);
    a.targetWidth = target.width;
    a.targetHeight = target.height;
    a.clip = IntersectRects(clip, WholeSurface(target));
    a.source = reinterpret_cast<const BYTE*>(pixels);
    // Counted in pixels, although the source pointer is to bytes.
    a.sourceStride = width;
    a.sourceHeight = height;
    a.width = width;
    a.height = height;
    a.angle = angle;
    // The turned square is centred where the unturned picture's centre lies.
    const int r = TurnRadius(width, height);
    // With x 100, width 32 and a radius of 23, left is 100 + 16 - 23 = 93.
    a.left = x + (width + 1) / 2 - r;
    a.top = y + (height + 1) / 2 - r;
    WalkTurnedSquare<4>(a, [&](DWORD& d, const BYTE* s) {
        DWORD p;
        // The source pixel arrives as a byte pointer; copying it out avoids reading it through a
        // DWORD pointer.
        std::memcpy(&p, s, 4);
        put(d, p);
    });
}

// The key here is the result of KeyBits, not a COLORREF. A translucent pixel replaces the
// destination whole, its alpha included.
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
        // Alpha 0 has to be left out before mixing: by the blend's formula a destination channel
        // of 200 would become (200 * 255) >> 8 = 199.
        const DWORD a = PixelAlpha(s);
        if (a != 0 && (s & kColourMask) != key)
            d = Over(s, d, a);
    }
};

} // namespace

// The way is chosen once per picture rather than per pixel. Each functor is a type of its own, so
// every pairing is a separate call.
void RawBlitWithin(const SurfaceDesc& target, const RECT& clip, int x, int y, const DWORD* pixels, int width,
    int height, COLORREF key, const RawBlitWay& way)
{
    const DWORD bits = KeyBits(key);
    if (way.turned && way.blend)
        WalkTurnedPicture(target, clip, x, y, pixels, width, height, way.angle, BlendPut { bits });
    else if (way.turned)
        WalkTurnedPicture(target, clip, x, y, pixels, width, height, way.angle, CopyPut { bits });
    else if (way.blend)
        WalkPicture(target, clip, x, y, pixels, width, height, BlendPut { bits });
    else
        WalkPicture(target, clip, x, y, pixels, width, height, CopyPut { bits });
}

void CopyPixelsAlpha(const SurfaceDesc& target, int x, int y, const DWORD* pixels, int width, int height, COLORREF key)
{
    RawBlitWithin(target, WholeSurface(target), x, y, pixels, width, height, key, RawBlitWay {});
}

void CopyPixelsAlphaRotated(
    const SurfaceDesc& target, int x, int y, const DWORD* pixels, int width, int height, COLORREF key, double angle)
{
    // The fields are given by position: blend, turned, angle.
    RawBlitWithin(target, WholeSurface(target), x, y, pixels, width, height, key, RawBlitWay { false, true, angle });
}

void BlendPixels(const SurfaceDesc& target, int x, int y, const DWORD* pixels, int width, int height, COLORREF key)
{
    RawBlitWithin(target, WholeSurface(target), x, y, pixels, width, height, key, RawBlitWay { true, false, 0.0 });
}

void BlendPixelsRotated(
    const SurfaceDesc& target, int x, int y, const DWORD* pixels, int width, int height, COLORREF key, double angle)
{
    RawBlitWithin(target, WholeSurface(target), x, y, pixels, width, height, key, RawBlitWay { true, true, angle });
}
