// The raw blits of particle pictures on real surfaces: copies take the
// pixels whose alpha is not 0, blends mix by the source alpha, both leave out
// the key colour and stay on the surface; the turned forms turn about the
// picture's centre.
#include "engine/render/RawBlit.h"

#include "tests/engine/PixelColours.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine_testing::kGreenPixel;
using engine_testing::kMagentaPixel;
using engine_testing::kRedPixel;

constexpr DWORD kGround = 0xFF204060u; // opaque
constexpr DWORD kHalfBlue = 0x800000FFu;

using Blit = void (*)(const SurfaceDesc&, int, int, const DWORD*, int, int, COLORREF);

PixelSurface Ground(int w, int h, DWORD pixel = kGround)
{
    PixelSurface s(w, h);
    s.Fill(pixel);
    return s;
}

// (s * a + d * (255 - a)) >> 8 per channel.
DWORD Mix(DWORD s, DWORD d, DWORD a)
{
    DWORD out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const DWORD c = ((((s >> shift) & 255) * a + ((d >> shift) & 255) * (255 - a)) >> 8) & 255;
        out |= c << shift;
    }
    return out;
}

TEST(RawBlit, CopiesAndBlendsClipToTheSurfaceAndLeaveOutTheKey)
{
    // A 3 x 2 picture: red, clear, green / half blue, magenta, red.
    const std::vector<DWORD> picture { kRedPixel, 0x00FFFFFFu, kGreenPixel, kHalfBlue, kMagentaPixel, kRedPixel };
    struct Case {
        const char* name;
        Blit blit;
        COLORREF key;
        int x, y;
        // The ground's pixel (0..4, 0..3) -> expected, as rows of 5.
        std::vector<DWORD> want;
    };
    const DWORD G = kGround;
    const DWORD halfOnGround = Mix(kHalfBlue, kGround, 0x80) | 0xFF000000u;
    const DWORD redBlend = Mix(kRedPixel, kGround, 255) | 0xFF000000u;
    const DWORD greenBlend = Mix(kGreenPixel, kGround, 255) | 0xFF000000u;
    const DWORD magentaBlend = Mix(kMagentaPixel, kGround, 255) | 0xFF000000u;
    const Case cases[] = {
        { "copy", &CopyPixelsAlpha, 0xFF00FF, 1, 1,
            { G, G, G, G, G, /**/ G, kRedPixel, G, kGreenPixel, G, /**/ G, kHalfBlue, kMagentaPixel, kRedPixel, G,
                /**/ G, G, G, G, G } },
        // Green as the key; the picture hangs over the left and bottom edges.
        { "copy keyed, clipped", &CopyPixelsAlpha, RGB(0, 255, 0), -1, 2,
            { G, G, G, G, G, /**/ G, G, G, G, G, /**/ G, G, G, G, G, /**/ kMagentaPixel, kRedPixel, G, G, G } },
        { "blend", &BlendPixels, 0xFF00FF, 2, 0,
            { G, G, redBlend, G, greenBlend, /**/ G, G, halfOnGround, magentaBlend, redBlend, /**/ G, G, G, G, G,
                /**/ G, G, G, G, G } },
        // Red as the key, over the right edge.
        { "blend keyed, clipped", &BlendPixels, RGB(255, 0, 0), 3, 2,
            { G, G, G, G, G, /**/ G, G, G, G, G, /**/ G, G, G, G, G, /**/ G, G, G, halfOnGround, magentaBlend } },
    };
    for (const Case& c : cases) {
        PixelSurface target = Ground(5, 4);
        c.blit(target.Desc(), c.x, c.y, picture.data(), 3, 2, c.key);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(target.At(x, y), c.want[static_cast<std::size_t>(y) * 5 + x])
                    << c.name << " at " << x << "," << y;
    }
}

TEST(RawBlit, ABlendOntoAClearPixelTakesTheSourceAndKeepsTheLargerAlpha)
{
    PixelSurface target(2, 1);
    target.At(1, 0) = 0xC0102030u;
    const DWORD picture[] = { kHalfBlue, kHalfBlue };
    BlendPixels(target.Desc(), 0, 0, picture, 2, 1, 0xFF00FF);
    EXPECT_EQ(target.At(0, 0), kHalfBlue);
    EXPECT_EQ(target.At(1, 0), Mix(kHalfBlue, 0xC0102030u, 0x80) | 0xC0000000u);
}

TEST(RawBlit, PicturesOffTheSurfaceOrWithoutPixelsDrawNothing)
{
    const DWORD picture[] = { kRedPixel, kRedPixel, kRedPixel, kRedPixel };
    for (Blit blit : { &CopyPixelsAlpha, &BlendPixels }) {
        PixelSurface target = Ground(4, 4);
        blit(target.Desc(), 4, 0, picture, 2, 2, 0xFF00FF);
        blit(target.Desc(), -2, -2, picture, 2, 2, 0xFF00FF);
        blit(target.Desc(), 0, 0, nullptr, 2, 2, 0xFF00FF);
        blit(target.Desc(), 0, 0, picture, 0, 2, 0xFF00FF);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(target.At(x, y), kGround);
    }
}

// The box of pixels that differ from the ground.
RECT ChangedBox(const PixelSurface& s)
{
    RECT box { s.Width(), s.Height(), -1, -1 };
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.At(x, y) != kGround)
                box = RECT { std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x),
                    std::max<LONG>(box.bottom, y) };
    return box;
}

TEST(RawBlit, TheTurnedFormsTurnAboutThePicturesCentre)
{
    // An 8 x 2 bar, red on the left half, green on the right.
    std::vector<DWORD> bar(16);
    for (int i = 0; i < 16; ++i)
        bar[static_cast<std::size_t>(i)] = i % 8 < 4 ? kRedPixel : kGreenPixel;
    using Turned = void (*)(const SurfaceDesc&, int, int, const DWORD*, int, int, COLORREF, double);
    const std::pair<Blit, Turned> forms[]
        = { { &CopyPixelsAlpha, &CopyPixelsAlphaRotated }, { &BlendPixels, &BlendPixelsRotated } };
    for (const auto& [plain, turned] : forms) {
        // Unturned, the turned form draws what the plain one draws.
        PixelSurface a = Ground(16, 16);
        PixelSurface b = Ground(16, 16);
        plain(a.Desc(), 4, 7, bar.data(), 8, 2, 0xFF00FF);
        turned(b.Desc(), 4, 7, bar.data(), 8, 2, 0xFF00FF, 0.0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;

        // A quarter turn stands the bar up about its centre (8, 8).
        PixelSurface up = Ground(16, 16);
        turned(up.Desc(), 4, 7, bar.data(), 8, 2, 0xFF00FF, 90.0);
        const RECT box = ChangedBox(up);
        EXPECT_LE(box.right - box.left + 1, 3);
        EXPECT_GE(box.bottom - box.top + 1, 7);
        EXPECT_NEAR((box.left + box.right) / 2.0, 8.0, 1.5);
        EXPECT_NEAR((box.top + box.bottom) / 2.0, 8.0, 1.5);
        // Its two halves lie one above the other.
        const DWORD topColour
            = up.At(box.left, box.top) == kGround ? up.At(box.right, box.top) : up.At(box.left, box.top);
        const DWORD bottomColour
            = up.At(box.left, box.bottom) == kGround ? up.At(box.right, box.bottom) : up.At(box.left, box.bottom);
        EXPECT_NE(topColour, bottomColour);

        // Over the surface's corner, only the surface is drawn on.
        PixelSurface corner = Ground(4, 4);
        turned(corner.Desc(), -3, 0, bar.data(), 8, 2, 0xFF00FF, 45.0);
        EXPECT_NE(ChangedBox(corner).right, -1);
    }
}

TEST(RawBlit, WithinARectangleTheWholeBlitsPixelsThereAndNothingElse)
{
    // A 9 x 7 picture of every alpha, put over the edge of the rectangle.
    std::vector<DWORD> picture(63);
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = (static_cast<DWORD>(i * 37 % 256) << 24) | static_cast<DWORD>(i * 0x030507);
    const RECT clip { 5, 4, 11, 9 };
    const RawBlitWay ways[]
        = { { false, false, 0.0 }, { true, false, 0.0 }, { false, true, 30.0 }, { true, true, 200.0 } };
    for (const RawBlitWay& way : ways) {
        PixelSurface whole = Ground(16, 12);
        PixelSurface within = Ground(16, 12);
        RawBlitWithin(whole.Desc(), RECT { 0, 0, 16, 12 }, 3, 2, picture.data(), 9, 7, 0xFF00FF, way);
        RawBlitWithin(within.Desc(), clip, 3, 2, picture.data(), 9, 7, 0xFF00FF, way);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                ASSERT_EQ(within.At(x, y), inside ? whole.At(x, y) : kGround)
                    << x << "," << y << " blend " << way.blend << " turned " << way.turned;
            }
        }
    }
}

} // namespace
