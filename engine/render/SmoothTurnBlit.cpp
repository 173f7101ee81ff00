/*
 * Draws a turned picture by walking the destination square and mapping each pixel back into the
 * source in 16.16 fixed point. The three public functions differ in the source format they accept
 * and in the fetch function they hand to SmoothTurn, which turns source bytes into a 32-bit pixel.
 * SmoothTurn clips, steps through the source, samples with Bilinear away from the edges, and
 * passes the result to BlendPixel.
 */
#include "engine/render/SmoothTurnBlit.h"

#include "engine/render/PixelBlend.h"
#include "engine/render/TurnedBlit.h"

#include <cstdint>
#include <cstring>

void BlendPixel(DWORD& destination, DWORD sample, DWORD f)
{
    destination = Over(sample, destination, (PixelAlpha(sample) * f) >> 8);
}

namespace {

// Each of the four channels of the weighted sum; the weights add up to 256.
DWORD Bilinear(DWORD p00, DWORD p10, DWORD p01, DWORD p11, DWORD fx, DWORD fy)
{
    // Taking the other weights by subtraction makes the sum exactly 256 despite the truncated
    // product. With fx = fy = 128 all four are 64; with fx = fy = 255 they are 254, 1, 1 and 0, so
    // none goes negative.
    const DWORD w11 = (fx * fy) >> 8;
    const DWORD w10 = fx - w11;
    const DWORD w01 = fy - w11;
    const DWORD w00 = 256 - w10 - w01 - w11;
    // Two channels per word: each lane's sum is at most 255 * 256.
    const DWORD rb = ((p00 & 0x00FF00FFu) * w00 + (p10 & 0x00FF00FFu) * w10 + (p01 & 0x00FF00FFu) * w01
                         + (p11 & 0x00FF00FFu) * w11)
        >> 8;
    // No shift down here: the high byte of each lane's sum already sits where alpha and green
    // belong, and the final mask drops the fractions.
    const DWORD ag = ((p00 >> 8) & 0x00FF00FFu) * w00 + ((p10 >> 8) & 0x00FF00FFu) * w10
        + ((p01 >> 8) & 0x00FF00FFu) * w01 + ((p11 >> 8) & 0x00FF00FFu) * w11;
    return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

template <typename Fetch> void SmoothTurn(const SmoothTurnArgs& a, Fetch fetch)
{
    const int w = a.width;
    const int h = a.height;
    const SurfaceDesc& src = a.source;
    // Comparing with width - w avoids forming sourceX + w, which could overflow.
    if (a.target.pixels == nullptr || src.pixels == nullptr || w <= 0 || h <= 0 || a.sourceX < 0 || a.sourceY < 0
        || a.sourceX > src.width - w || a.sourceY > src.height - h)
        return;
    const int r = TurnRadius(w, h);
    const DWORD f = TranslucencyByte(a.t);
    const TurnFactors k = MakeTurnFactors(a.angle, 65536);
    const LONG clipLeft = std::max<LONG>(a.clip.left, 0);
    const LONG clipTop = std::max<LONG>(a.clip.top, 0);
    const LONG clipRight = std::min<LONG>(a.clip.right, a.target.width);
    const LONG clipBottom = std::min<LONG>(a.clip.bottom, a.target.height);
    // The loop bounds are relative to the square's corner, so clipped pixels are skipped without
    // being visited.
    const int iFirst = std::max(0, static_cast<int>(clipLeft) - a.left);
    const int iLast = std::min(2 * r, static_cast<int>(clipRight) - a.left);
    const int jFirst = std::max(0, static_cast<int>(clipTop) - a.top);
    const int jLast = std::min(2 * r, static_cast<int>(clipBottom) - a.top);
    auto* target = reinterpret_cast<DWORD*>(a.target.pixels);
    for (int j = jFirst; j < jLast; ++j) {
        const std::int64_t dy = j - r;
        const std::int64_t dx = iFirst - r;
        // The added term is half of w + 1 in 16.16. For w = 10 the square's centre maps to 5.5,
        // which is source column 5 with fraction 128.
        std::int64_t u = dx * k.kc - dy * k.ks + static_cast<std::int64_t>(w + 1) * 32768;
        std::int64_t v = dx * k.ks + dy * k.kc + static_cast<std::int64_t>(h + 1) * 32768;
        DWORD* row = target + static_cast<std::size_t>(a.top + j) * a.target.width;
        for (int i = iFirst; i < iLast; ++i, u += k.kc, v += k.ks) {
            // The shift rounds down, so a position of -0.5 becomes -1 and is rejected instead of
            // landing on column 0.
            const std::int64_t sx = u >> 16;
            const std::int64_t sy = v >> 16;
            if (sx < 0 || sx >= w || sy < 0 || sy >= h)
                continue;
            const int x = a.sourceX + static_cast<int>(sx);
            const int y = a.sourceY + static_cast<int>(sy);
            DWORD sample;
            // Border pixels are taken unmixed. This keeps x + 1 and y + 1 inside the source
            // rectangle, so neighbouring pictures on the same surface do not bleed in.
            if (sx == 0 || sx == w - 1 || sy == 0 || sy == h - 1) {
                sample = fetch(PixelAddress(src, x, y));
            } else {
                sample = Bilinear(fetch(PixelAddress(src, x, y)), fetch(PixelAddress(src, x + 1, y)),
                    fetch(PixelAddress(src, x, y + 1)), fetch(PixelAddress(src, x + 1, y + 1)),
                    static_cast<DWORD>((u >> 8) & 255), static_cast<DWORD>((v >> 8) & 255));
            }
            BlendPixel(row[a.left + i], sample, f);
        }
    }
}

} // namespace

void RotateSmoothPaletteAlpha(const SmoothTurnArgs& a)
{
    if (a.palette == nullptr || a.source.bytesPerPixel != 2)
        return;
    const PaletteLookup& lut = *a.palette;
    // The pixel's own alpha byte replaces the one in the palette entry.
    SmoothTurn(a, [&](const BYTE* p) { return (lut.pixel[p[0]] & kColourMask) | (static_cast<DWORD>(p[1]) << 24); });
}

void RotateSmoothPalette(const SmoothTurnArgs& a)
{
    if (a.palette == nullptr || a.source.bytesPerPixel != 1)
        return;
    const PaletteLookup& lut = *a.palette;
    // An index the palette does not hold samples as transparent black.
    SmoothTurn(a, [&](const BYTE* p) { return lut.pixel[p[0]]; });
}

void RotateSmoothTrueColour(const SmoothTurnArgs& a)
{
    if (a.source.bytesPerPixel != 4)
        return;
    SmoothTurn(a, [](const BYTE* p) {
        DWORD v;
        std::memcpy(&v, p, 4);
        return v;
    });
}
