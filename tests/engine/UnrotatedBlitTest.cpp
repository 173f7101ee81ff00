/*
 * Checks the blits that draw an image upright: the blending sums first, then the rules by which
 * each kind of blit takes or skips a pixel, and last the clipping. Most tests fill a small target,
 * let ArgsFor describe the source and target, change a few fields and compare the pixels
 * afterwards. Expected values come partly from literals and partly from Over, OntoBack and
 * MixColour, so a failure in PixelArithmetic should be looked at before the others. Sums are cut
 * and not rounded, which is why many results are one below the expected full value.
 */
#include "engine/render/UnrotatedBlit.h"

#include "tests/engine/RendererTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace renderer_test;

// The source must hold width * height pixels, for the stride equals the width. The arguments keep
// pointers into both buffers, so neither may be resized or destroyed before the blit.
BlitArgs ArgsFor(PixelSurface& target, const std::vector<DWORD>& source, int width, int height)
{
    BlitArgs a;
    a.target = target.Pixels();
    a.targetWidth = target.Width();
    a.targetHeight = target.Height();
    a.clip = RECT { 0, 0, target.Width(), target.Height() };
    a.source = reinterpret_cast<const BYTE*>(source.data());
    a.sourceStride = width;
    a.sourceHeight = height;
    a.width = width;
    a.height = height;
    return a;
}

TEST(PixelArithmetic, BlendsDivideBy256)
{
    // An opaque pixel over alpha 0 is copied; over opaque white each channel is s * 255 >> 8.
    EXPECT_EQ(Over(Px(255, 255, 255, 0), Px(9, 9, 9, 0), 255), Px(255, 255, 255, 255));
    EXPECT_EQ(Over(Px(255, 255, 255, 0), Px(255, 255, 255, 255), 255), Px(254, 254, 254, 255));
    // Even a source of weight 0 darkens the destination, as its share is 255 - 0 out of 256: 255 *
    // 255 >> 8 = 254.
    EXPECT_EQ(Over(Px(0, 0, 0, 0), Px(255, 255, 255, 255), 0), Px(254, 254, 254, 255));
    // The new alpha is the source's weight 128 and not a sum with the 40 below it; the colours are
    // halved, 200 * 128 >> 8 = 100.
    EXPECT_EQ(Over(Px(200, 100, 50, 0), Px(0, 0, 0, 40), 128), Px(100, 50, 25, 128));
    // The two weights add up to 255 and not 256: blue is 255 * 128 >> 8 = 127 and red 255 * 127 >>
    // 8 = 126.
    EXPECT_EQ(OntoBack(Px(255, 0, 0, 0), Px(0, 0, 255, 0), 128), Px(127, 0, 126, 255));
    EXPECT_EQ(TranslucencyByte(0.5), 127u);
    EXPECT_EQ(TranslucencyByte(1.0), 255u);
    EXPECT_EQ(TranslucencyByte(2.0), 254u); // 510 as a byte
    // A back colour has red in its low byte and a pixel has blue there, so the two swap places.
    // The top byte is no colour but the alpha threshold, and is dropped here.
    EXPECT_EQ(BackPixel(RGB(1, 2, 3) | 0x80000000u), Px(3, 2, 1, 0));
    EXPECT_EQ(BackThreshold(0x80000000u), 128u);
}

TEST(UnrotatedBlit, TrueColourAlphaRules)
{
    const DWORD red = Px(0, 0, 255, 255);
    const DWORD halfGreen = Px(0, 200, 0, 128);
    const DWORD clear = Px(50, 50, 50, 0);
    const DWORD white = Px(255, 255, 255, 255);
    struct Case {
        const char* name;
        DWORD source, destination;
        double t;
        DWORD back;
        bool inside;
        DWORD expected;
    } cases[] = {
        { "opaque over clear", red, 0, 1.0, kNoColour, false, red },
        { "opaque over white", red, white, 1.0, kNoColour, false, Px(0, 0, 254, 255) },
        { "alpha 0 skipped", clear, white, 1.0, kNoColour, false, white },
        { "half over white", halfGreen, white, 1.0, kNoColour, false, Px(126, 226, 126, 255) },
        { "t 0.5 scales alpha", red, 0, 0.5, kNoColour, false, Px(0, 0, 255, 126) },
        { "t 0 without back", red, white, 0.0, kNoColour, false, white },
        { "t 0 with back is full", red, white, 0.0, RGB(0, 0, 255), false, Px(0, 0, 254, 255) },
        { "t 1.5 is full", red, 0, 1.5, kNoColour, false, red },
        { "onto back colour", halfGreen, 0, 1.0, RGB(0, 0, 255), false, Px(126, 100, 0, 255) },
        { "threshold 128 refuses 128", halfGreen, white, 1.0, 0x80000000u, false, white },
        { "threshold 127 takes 128", halfGreen, white, 1.0, 0x7F000000u, false, Px(0, 100, 0, 255) },
        { "inside onto opaque", halfGreen, Px(0, 0, 0, 255), 1.0, kNoColour, true, Px(0, 100, 0, 255) },
        { "inside keeps alpha", halfGreen, Px(0, 0, 0, 254), 1.0, kNoColour, true, Px(0, 0, 0, 254) },
        { "inside with back", halfGreen, Px(9, 9, 9, 255), 1.0, RGB(255, 0, 0), true, Px(0, 100, 126, 255) },
    };
    for (const Case& c : cases) {
        PixelSurface target(1, 1);
        target.At(0, 0) = c.destination;
        const std::vector<DWORD> source { c.source };
        BlitArgs a = ArgsFor(target, source, 1, 1);
        a.t = c.t;
        a.backColour = c.back;
        c.inside ? BlitTrueColourAlphaInside(a) : BlitTrueColourAlpha(a);
        EXPECT_EQ(target.At(0, 0), c.expected) << c.name;
    }
}

TEST(UnrotatedBlit, HalfTransparentTwiceKeepsAlpha255)
{
    PixelSurface target(1, 1);
    target.At(0, 0) = Px(0, 0, 0, 255);
    const std::vector<DWORD> source { Px(255, 255, 255, 128) };
    BlitArgs a = ArgsFor(target, source, 1, 1);
    BlitTrueColourAlpha(a);
    BlitTrueColourAlpha(a);
    EXPECT_EQ(PixelAlpha(target.At(0, 0)), 255u);
    // The first pass gives 255 * 128 >> 8 = 127, the second (32640 + 127 * 127) >> 8 = 190.
    EXPECT_EQ(target.At(0, 0) & 0xFF, (255u * 128 + ((255u * 128) >> 8) * 127) >> 8);
}

TEST(UnrotatedBlit, PaletteRules)
{
    // Pixels: index 1 alpha 255, index 2 (the key) alpha 255, index 3 alpha 128, index 9 (outside the palette).
    const std::vector<BYTE> withAlpha { 1, 255, 2, 255, 3, 128, 9, 255 };
    const std::vector<BYTE> plain { 1, 2, 3, 9 };
    const ImageRecord alphaImage = PaletteImage(4, 1, withAlpha, true, 2);
    const ImageRecord plainImage = PaletteImage(4, 1, plain, false, 2);
    const PaletteLookup lut = MakePaletteLookup(alphaImage.Palette(), alphaImage.PaletteEntries());
    const DWORD white = Px(255, 255, 255, 255);
    struct Case {
        const char* name;
        bool alpha;
        DWORD key;
        double t;
        DWORD back;
        std::vector<DWORD> expected;
    } cases[] = {
        { "key never drawn", true, 2, 1.0, kNoColour,
            { Over(PalettePx(1), white, 255), white, Over(PalettePx(3), white, 128), white } },
        { "key 256 draws every index", true, 256, 1.0, kNoColour,
            { Over(PalettePx(1), white, 255), Over(PalettePx(2), white, 255), Over(PalettePx(3), white, 128), white } },
        { "back threshold 128 takes 128", true, 2, 1.0, 0x80000000u,
            { OntoBack(PalettePx(1), 0, 255), white, OntoBack(PalettePx(3), 0, 128), white } },
        { "plain full strength", false, 2, 1.0, kNoColour, { PalettePx(1), white, PalettePx(3), white } },
        { "plain translucent onto back", false, 2, 0.5, RGB(0, 0, 0),
            { MixColour(PalettePx(1), 0, 127) | kAlphaMask, white, MixColour(PalettePx(3), 0, 127) | kAlphaMask,
                white } },
        { "plain t 0 draws nothing", false, 2, 0.0, kNoColour, { white, white, white, white } },
    };
    for (const Case& c : cases) {
        PixelSurface target(4, 1);
        target.Fill(white);
        // ArgsFor takes 4-byte pixels, so the arguments for byte sources are filled in by hand.
        BlitArgs a;
        a.target = target.Pixels();
        a.targetWidth = 4;
        a.targetHeight = 1;
        a.clip = RECT { 0, 0, 4, 1 };
        a.source = c.alpha ? withAlpha.data() : plain.data();
        a.sourceStride = 4;
        a.sourceHeight = 1;
        a.width = 4;
        a.height = 1;
        a.colourKey = c.key;
        a.palette = &lut;
        a.t = c.t;
        a.backColour = c.back;
        c.alpha ? BlitPaletteAlpha(a) : BlitPalette(a);
        EXPECT_EQ(Row(target, 0), c.expected) << c.name;
    }
    EXPECT_FALSE(lut.Holds(9));
    (void)plainImage;
}

TEST(UnrotatedBlit, KeyedTrueColourAndRowCopy)
{
    const std::vector<DWORD> source { Px(1, 2, 3, 0), Px(4, 5, 6, 77) };
    PixelSurface target(2, 1);
    target.Fill(Px(9, 9, 9, 9));
    BlitArgs a = ArgsFor(target, source, 2, 1);
    BlitTrueColourKeyed(a);
    // Alpha 0 is the key here. Other pixels are copied whole at full strength, so 77 arrives
    // unblended.
    EXPECT_EQ(Row(target, 0), (std::vector<DWORD> { Px(9, 9, 9, 9), Px(4, 5, 6, 77) }));
    CopyTrueColourRows(a);
    // The row copy knows no key and overwrites with the alpha 0 pixel as well.
    EXPECT_EQ(Row(target, 0), source);
    target.Fill(Px(0, 0, 0, 0));
    a.t = 0.5;
    BlitTrueColourKeyed(a);
    // Below full strength the pixel's own alpha drops out and the weight is 127: 4 * 127 >> 8 = 1,
    // 5 and 6 both give 2, and the result is opaque.
    EXPECT_EQ(Row(target, 0), (std::vector<DWORD> { 0, Px(1, 2, 2, 255) }));
}

TEST(UnrotatedBlit, ClipsAtEveryEdge)
{
    // A 3 x 3 source of distinct opaque pixels.
    std::vector<DWORD> source;
    // Values run from 1 to 9 row by row, so at position -1, -1 the target's corner shows source
    // pixel (1, 1), which is 5.
    for (DWORD i = 0; i < 9; ++i)
        source.push_back(Px(i + 1, 0, 0, 255));
    struct Case {
        int left, top;
        RECT clip;
        std::vector<std::pair<POINT, DWORD>> drawn; // every pixel written, with its value
    } cases[] = {
        { -1, -1, { 0, 0, 4, 4 }, { { { 0, 0 }, 5 }, { { 1, 0 }, 6 }, { { 0, 1 }, 8 }, { { 1, 1 }, 9 } } },
        { 2, 2, { 0, 0, 4, 4 }, { { { 2, 2 }, 1 }, { { 3, 2 }, 2 }, { { 2, 3 }, 4 }, { { 3, 3 }, 5 } } },
        { 0, 0, { 1, 1, 2, 3 }, { { { 1, 1 }, 5 }, { { 1, 2 }, 8 } } },
        { 0, 0, { -5, -5, 50, 50 },
            { { { 0, 0 }, 1 }, { { 2, 2 }, 9 }, { { 1, 0 }, 2 }, { { 0, 1 }, 4 }, { { 1, 1 }, 5 }, { { 2, 0 }, 3 },
                { { 0, 2 }, 7 }, { { 2, 1 }, 6 }, { { 1, 2 }, 8 } } },
        { 4, 0, { 0, 0, 4, 4 }, {} },
        { -3, 0, { 0, 0, 4, 4 }, {} },
        { 0, 0, { 2, 2, 2, 4 }, {} },
    };
    for (const Case& c : cases) {
        PixelSurface target(4, 4);
        BlitArgs a = ArgsFor(target, source, 3, 3);
        a.left = c.left;
        a.top = c.top;
        a.clip = c.clip;
        CopyTrueColourRows(a);
        // Comparing whole surfaces also catches pixels written outside the expected set.
        PixelSurface expected(4, 4);
        for (const auto& [p, blue] : c.drawn)
            expected.At(p.x, p.y) = Px(blue, 0, 0, 255);
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(Row(target, y), Row(expected, y)) << "at " << c.left << "," << c.top << " row " << y;
    }
}

TEST(UnrotatedBlit, SourceOutsideItsBufferDrawsNothing)
{
    const std::vector<DWORD> source(4, Px(1, 1, 1, 255));
    PixelSurface target(4, 4);
    BlitArgs a = ArgsFor(target, source, 2, 2);
    // A source rectangle that leaves its buffer is refused as a whole and not cut to fit: column 1
    // exists, yet nothing is drawn.
    a.sourceX = 1; // 1 + 2 > stride 2
    CopyTrueColourRows(a);
    a.sourceX = -1;
    BlitTrueColourAlpha(a);
    EXPECT_EQ(Row(target, 0), std::vector<DWORD>(4, 0));
}

} // namespace
