/*
 * Draws unturned pictures row by row. ClipSpan cuts the destination rectangle and moves the source
 * start along with it, and WalkRows hands each remaining row to a visitor holding the pixel rule
 * of one format. The templates PaletteAlpha and TrueColourAlpha serve both the plain and the
 * Inside functions. Where a SIMD helper exists it takes the leading pixels, and the scalar loop
 * carries on from the index it answers.
 */
#include "engine/render/UnrotatedBlit.h"

#include "engine/render/SimdRows.h"

#include <cstring>

namespace {

struct Span {
    int x, y, width, height; // destination
    int sourceX, sourceY;
};

// Clips as the renderer does; false when nothing is left to draw.
bool ClipSpan(const BlitArgs& a, Span& s)
{
    if (!SourceRectFits(a))
        return false;
    const RECT c = ClipWithinTarget(a);
    s = Span { a.left, a.top, a.width, a.height, a.sourceX, a.sourceY };
    // The source start moves by the amount cut off, so the remaining pixels keep their places.
    // With x = -5, width 20 and a clip left of 0, the result is x = 0, width 15 and sourceX 5
    // further on.
    if (s.x < c.left) {
        s.width -= c.left - s.x;
        s.sourceX += c.left - s.x;
        s.x = c.left;
    }
    if (s.x + s.width >= c.right)
        s.width = c.right - s.x;
    if (s.y < c.top) {
        s.height -= c.top - s.y;
        s.sourceY += c.top - s.y;
        s.y = c.top;
    }
    if (s.y + s.height >= c.bottom)
        s.height = c.bottom - s.y;
    // A rectangle wholly outside the clip ends up with a zero or negative size, which is caught
    // here.
    return s.width > 0 && s.height > 0;
}

// Walks the clipped rectangle; visit(destination row, source row, count).
template <int BytesPerPixel, typename RowVisit> void WalkRows(const BlitArgs& a, RowVisit visit)
{
    Span s;
    if (!ClipSpan(a, s))
        return;
    for (int row = 0; row < s.height; ++row) {
        // Both strides count pixels, not bytes. The destination pointer scales by itself, but the
        // byte pointer of the source needs the factor BytesPerPixel.
        DWORD* d = a.target + static_cast<std::size_t>(s.y + row) * a.targetWidth + s.x;
        const BYTE* src
            = a.source + (static_cast<std::size_t>(s.sourceY + row) * a.sourceStride + s.sourceX) * BytesPerPixel;
        visit(d, src, s.width);
    }
}

DWORD LoadPixel(const BYTE* p)
{
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}

// The translucency of the members with alpha: 0 < t < 1 scales alpha by f.
bool AlphaTranslucent(double t)
{
    return t > 0.0 && t < 1.0;
}

// The palette-with-alpha members; inside limits them to opaque destination pixels.
template <bool Inside> void PaletteAlpha(const BlitArgs& a)
{
    const bool back = HasBackColour(a.backColour);
    // With a back colour, t = 0 still draws, and at unscaled alpha because AlphaTranslucent(0) is
    // false.
    if (!back && a.t == 0.0)
        return;
    const bool translucent = AlphaTranslucent(a.t);
    const DWORD f = TranslucencyByte(a.t);
    const DWORD m = BackPixel(a.backColour);
    const DWORD threshold = BackThreshold(a.backColour);
    const PaletteLookup& lut = *a.palette;
    // The key is compared at full width, so a key above 255 matches no index and keys nothing out.
    const DWORD key = a.colourKey;
    WalkRows<2>(a, [&](DWORD* d, const BYTE* s, int count) {
        for (int i = 0; i < count; ++i) {
            const BYTE index = s[2 * i];
            const DWORD alpha = s[2 * i + 1];
            if (index == key || !lut.Holds(index))
                continue;
            // Over a back colour the threshold replaces the test for zero. An alpha equal to the
            // threshold is drawn here, whereas TrueColourAlpha skips it.
            if (back ? alpha < threshold : alpha == 0)
                continue;
            const DWORD ap = translucent ? (alpha * f) >> 8 : alpha;
            const DWORD colour = lut.pixel[index];
            if constexpr (Inside) {
                if (PixelAlpha(d[i]) != 255)
                    continue;
                // Forcing alpha to 255 keeps the destination pixel opaque, so later Inside draws
                // still accept it.
                d[i] = MixColour(colour, back ? m : d[i], ap) | kAlphaMask;
            } else {
                d[i] = back ? OntoBack(colour, m, ap) : Over(colour, d[i], ap);
            }
        }
    });
}

template <bool Inside> void TrueColourAlpha(const BlitArgs& a)
{
    const bool back = HasBackColour(a.backColour);
    if (!back && a.t == 0.0)
        return;
    const bool translucent = AlphaTranslucent(a.t);
    const DWORD f = TranslucencyByte(a.t);
    const DWORD m = BackPixel(a.backColour);
    const DWORD threshold = BackThreshold(a.backColour);
    // The common case, over the destination, goes several pixels at a time,
    // the whole rectangle at once where the processor allows.
    const bool wide = !back && !Inside;
    // A factor of 256 leaves alpha unchanged, as (alpha * 256) >> 8 = alpha, so the SIMD calls
    // need no separate opaque case.
    const DWORD wideFactor = translucent ? f : 256;
    if (wide) {
        Span span;
        if (!ClipSpan(a, span))
            return;
        DWORD* d = a.target + static_cast<std::size_t>(span.y) * a.targetWidth + span.x;
        const BYTE* s = a.source + (static_cast<std::size_t>(span.sourceY) * a.sourceStride + span.sourceX) * 4;
        // On false the walk below draws the whole rectangle from its first row. The call must
        // therefore not have blended anything by then, or those pixels would be blended twice.
        if (OverRectSimd(d, a.targetWidth, s, a.sourceStride, span.width, span.height, wideFactor, a.noClearTarget))
            return;
    }
    WalkRows<4>(a, [&](DWORD* d, const BYTE* s, int count) {
        // OverRowSimd answers how many leading pixels it has blended; starting earlier would blend
        // them again.
        for (int i = wide ? OverRowSimd(d, s, count, wideFactor) : 0; i < count; ++i) {
            const DWORD p = LoadPixel(s + 4 * i);
            const DWORD alpha = PixelAlpha(p);
            if (back ? alpha <= threshold : alpha == 0)
                continue;
            const DWORD ap = translucent ? (alpha * f) >> 8 : alpha;
            if constexpr (Inside) {
                if (PixelAlpha(d[i]) != 255)
                    continue;
                d[i] = MixColour(p, back ? m : d[i], ap) | kAlphaMask;
            } else {
                d[i] = back ? OntoBack(p, m, ap) : Over(p, d[i], ap);
            }
        }
    });
}

} // namespace

void BlitPaletteAlpha(const BlitArgs& args)
{
    // PaletteAlpha dereferences the palette unchecked, so the test belongs here.
    if (args.palette != nullptr)
        PaletteAlpha<false>(args);
}

void BlitPaletteAlphaInside(const BlitArgs& args)
{
    if (args.palette != nullptr)
        PaletteAlpha<true>(args);
}

void BlitTrueColourAlpha(const BlitArgs& args)
{
    TrueColourAlpha<false>(args);
}

void BlitTrueColourAlphaInside(const BlitArgs& args)
{
    TrueColourAlpha<true>(args);
}

void BlitPalette(const BlitArgs& a)
{
    if (a.palette == nullptr || a.t <= 0.0)
        return;
    const PaletteLookup& lut = *a.palette;
    const DWORD key = a.colourKey;
    // At full strength the palette entry replaces the destination, and the back colour plays no
    // part.
    if (a.t >= 1.0) {
        WalkRows<1>(a, [&](DWORD* d, const BYTE* s, int count) {
            for (int i = 0; i < count; ++i) {
                if (s[i] != key && lut.Holds(s[i]))
                    d[i] = lut.pixel[s[i]];
            }
        });
        return;
    }
    const DWORD f = TranslucencyByte(a.t);
    const bool back = HasBackColour(a.backColour);
    const DWORD m = BackPixel(a.backColour);
    WalkRows<1>(a, [&](DWORD* d, const BYTE* s, int count) {
        for (int i = 0; i < count; ++i) {
            if (s[i] != key && lut.Holds(s[i]))
                d[i] = MixColour(lut.pixel[s[i]], back ? m : d[i], f) | kAlphaMask;
        }
    });
}

void BlitTrueColourKeyed(const BlitArgs& a)
{
    if (a.t <= 0.0)
        return;
    if (a.t >= 1.0) {
        WalkRows<4>(a, [&](DWORD* d, const BYTE* s, int count) {
            // The scalar loop applies the same key rule to the pixels the SIMD copy left over.
            for (int i = KeyedCopyRowSimd(d, s, count); i < count; ++i) {
                const DWORD p = LoadPixel(s + 4 * i);
                if (PixelAlpha(p) != 0)
                    d[i] = p;
            }
        });
        return;
    }
    const DWORD f = TranslucencyByte(a.t);
    const bool back = HasBackColour(a.backColour);
    const DWORD m = BackPixel(a.backColour);
    WalkRows<4>(a, [&](DWORD* d, const BYTE* s, int count) {
        for (int i = 0; i < count; ++i) {
            const DWORD p = LoadPixel(s + 4 * i);
            // Source alpha is only a key here: 1 and 255 draw alike, and f alone sets the
            // strength.
            if (PixelAlpha(p) != 0)
                d[i] = MixColour(p, back ? m : d[i], f) | kAlphaMask;
        }
    });
}

void CopyTrueColourRows(const BlitArgs& a)
{
    // Key, alpha and t are ignored, so transparent source pixels overwrite the destination too.
    // Source and destination rows must not overlap, as memcpy requires.
    WalkRows<4>(a, [](DWORD* d, const BYTE* s, int count) { std::memcpy(d, s, static_cast<std::size_t>(count) * 4); });
}
