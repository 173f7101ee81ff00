/*
 * Turned drawing with nearest-pixel sampling. WalkTurnedSquare does the clipping and the mapping,
 * and the functions here give it a visitor that decides whether a source pixel counts and what it
 * does to the destination. AlphaWrite and OpaqueWrite work out the translucency and back colour
 * settings once, before the walk. The inverting functions use no writer and change the destination
 * from its own value.
 */
#include "engine/render/TurnedBlit.h"

#include "engine/core/Geometry.h"
#include "engine/render/TurnedSquare.h"

#include <cmath>
#include <cstdint>
#include <cstring>

TurnFactors MakeTurnFactors(double degrees, int scale)
{
    const double radians = DegreesToRadians(degrees);
    // The casts cut towards zero: 45 degrees at scale 1024 gives 724 for both factors.
    return TurnFactors { static_cast<int>(std::cos(radians) * scale), static_cast<int>(std::sin(radians) * scale) };
}

int TurnRadius(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    return static_cast<int>(EntityRadius(width, height));
}

namespace {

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
        // A t outside [0, 1) leaves alpha unscaled. Inside it, alpha 200 with f = 128 becomes 100.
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
    // RotatePalette and RotateTrueColour return on t <= 0 before building this, so a t below 1
    // here means a real mix.
    explicit OpaqueWrite(const BlitArgs& a)
        : translucent(a.t < 1.0)
        , f(TranslucencyByte(a.t))
        , back(HasBackColour(a.backColour))
        , m(BackPixel(a.backColour))
    {
    }
    void operator()(DWORD& d, DWORD pixel) const
    {
        // A translucent result is forced opaque, while at full strength the source pixel is stored
        // as it is, alpha included.
        d = translucent ? (MixColour(pixel, back ? m : d, f) | kAlphaMask) : pixel;
    }
    bool translucent;
    DWORD f;
    bool back;
    DWORD m;
};

// The colour bits flip and alpha becomes 255, so inverting twice restores the colour but not a
// former alpha.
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
        // Holds is asked before the entry is read, so indexes the palette lacks draw nothing.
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
    // Any size other than 2 is walked as one byte per pixel. No palette is needed, since only the
    // index is compared with the key.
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
    // Only t = 0 suppresses the inversion; other values do not weaken it.
    if (a.t == 0.0)
        return;
    WalkTurnedSquare<4>(a, [&](DWORD& d, const BYTE* s) {
        if (s[3] != 0)
            d = Inverted(d);
    });
}
