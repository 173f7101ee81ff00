#include "engine/render/TurnedBlit.h"

#include "engine/core/Geometry.h"

#include <cmath>
#include <cstdint>
#include <cstring>

TurnFactors MakeTurnFactors(double degrees, int scale)
{
    const double radians = DegreesToRadians(degrees);
    return TurnFactors { static_cast<int>(std::cos(radians) * scale), static_cast<int>(std::sin(radians) * scale) };
}

int TurnRadius(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    return static_cast<int>(EntityRadius(width, height));
}

namespace {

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

DWORD LoadPixel(const BYTE* p)
{
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}

// The write of the turned members with alpha: translucent for 0 <= t < 1,
// onto the back colour without its threshold.
struct AlphaWrite {
    explicit AlphaWrite(const BlitArgs& a)
        : translucent(a.t >= 0.0 && a.t < 1.0)
        , f(TranslucencyByte(a.t))
        , back(HasBackColour(a.backColour))
        , m(BackPixel(a.backColour))
    {
    }
    void operator()(DWORD& d, DWORD colour, DWORD alpha) const
    {
        const DWORD ap = translucent ? (alpha * f) >> 8 : alpha;
        d = back ? OntoBack(colour, m, ap) : Over(colour, d, ap);
    }
    bool translucent;
    DWORD f;
    bool back;
    DWORD m;
};

// The write of the turned members without alpha: t <= 0 draws nothing,
// 0 < t < 1 blends with f (onto the back colour when there is one).
struct OpaqueWrite {
    explicit OpaqueWrite(const BlitArgs& a)
        : translucent(a.t < 1.0)
        , f(TranslucencyByte(a.t))
        , back(HasBackColour(a.backColour))
        , m(BackPixel(a.backColour))
    {
    }
    void operator()(DWORD& d, DWORD pixel) const
    {
        d = translucent ? (MixColour(pixel, back ? m : d, f) | kAlphaMask) : pixel;
    }
    bool translucent;
    DWORD f;
    bool back;
    DWORD m;
};

DWORD Inverted(DWORD d)
{
    return (~d & kColourMask) | kAlphaMask;
}

} // namespace

void RotatePaletteAlpha(const BlitArgs& a)
{
    if (a.palette == nullptr)
        return;
    const AlphaWrite write(a);
    const PaletteLookup& lut = *a.palette;
    WalkTurnedSquare<2>(a, [&](DWORD& d, const BYTE* s) {
        if (s[0] != a.colourKey && s[1] != 0 && lut.Holds(s[0]))
            write(d, lut.pixel[s[0]], s[1]);
    });
}

void RotateTrueColourAlpha(const BlitArgs& a)
{
    const AlphaWrite write(a);
    WalkTurnedSquare<4>(a, [&](DWORD& d, const BYTE* s) {
        const DWORD p = LoadPixel(s);
        if (PixelAlpha(p) != 0)
            write(d, p, PixelAlpha(p));
    });
}

void RotatePalette(const BlitArgs& a)
{
    if (a.palette == nullptr || a.t <= 0.0)
        return;
    const OpaqueWrite write(a);
    const PaletteLookup& lut = *a.palette;
    WalkTurnedSquare<1>(a, [&](DWORD& d, const BYTE* s) {
        if (s[0] != a.colourKey && lut.Holds(s[0]))
            write(d, lut.pixel[s[0]]);
    });
}

void RotateTrueColour(const BlitArgs& a)
{
    if (a.t <= 0.0)
        return;
    const OpaqueWrite write(a);
    WalkTurnedSquare<4>(a, [&](DWORD& d, const BYTE* s) {
        const DWORD p = LoadPixel(s);
        if (PixelAlpha(p) != 0)
            write(d, p);
    });
}

void InvertPalette(const BlitArgs& a, int bytesPerPixel)
{
    if (bytesPerPixel == 2) {
        WalkTurnedSquare<2>(a, [&](DWORD& d, const BYTE* s) {
            if (s[0] != a.colourKey && s[1] != 0)
                d = Inverted(d);
        });
    } else {
        WalkTurnedSquare<1>(a, [&](DWORD& d, const BYTE* s) {
            if (s[0] != a.colourKey)
                d = Inverted(d);
        });
    }
}

void InvertTrueColour(const BlitArgs& a)
{
    if (a.t == 0.0)
        return;
    WalkTurnedSquare<4>(a, [&](DWORD& d, const BYTE* s) {
        if (s[3] != 0)
            d = Inverted(d);
    });
}
