/*
 * Checks the blits that turn an image, first those that take single source pixels and then the
 * smooth ones, against results worked out by hand. A turned image is drawn through a square 2R
 * pixels wide whose pixels are mapped back into the source; those that land outside it leave the
 * target as it was. ArgsFor and SmoothFor set up a whole source on a whole target, and a test then
 * changes single fields, calls a blit and compares rows or the bounds that Measure finds. The
 * arguments only point at the pixels, so target and source must outlive the call.
 */
#include "engine/render/TurnedBlit.h"

#include "engine/render/SmoothTurnBlit.h"
#include "tests/engine/RendererTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace renderer_test;

// Stride and width count pixels and not bytes, so the same call serves 4-byte colours, 1-byte
// indexes and 2-byte pairs of index and alpha: the 2 x 2 image of pairs takes 8 bytes but has
// stride 2. Position and strength keep the defaults of BlitArgs; palette, key and back colour are
// for the caller to set.
BlitArgs ArgsFor(PixelSurface& target, const void* source, int width, int height, double angle)
{
    BlitArgs a;
    a.target = target.Pixels();
    a.targetWidth = target.Width();
    a.targetHeight = target.Height();
    a.clip = RECT { 0, 0, target.Width(), target.Height() };
    a.source = static_cast<const BYTE*>(source);
    a.sourceStride = width;
    a.sourceHeight = height;
    a.width = width;
    a.height = height;
    a.angle = angle;
    return a;
}

TEST(TurnedBlit, FactorsUseTheEnginesPiAndTruncate)
{
    // The factors are cosine and sine times the scale, cut toward zero. With the engine's pi the
    // sine of 90 degrees falls just short of 1, so the product just under 1024 becomes 1023. At
    // 180 degrees the cosine gives -1023, where rounding down would give -1024.
    struct Case {
        double angle;
        int scale;
        int kc, ks;
    } cases[] = {
        { 0, 1024, 1024, 0 },
        { 90, 1024, 0, 1023 },
        { 90, 65536, 0, 65535 },
        { 180, 1024, -1023, 0 },
        { 45, 1024, 724, 724 },
        { 45, 65536, 46340, 46340 },
        { 30, 1024, 886, 511 },
        { 270, 1024, 0, -1023 },
    };
    for (const Case& c : cases) {
        const TurnFactors k = MakeTurnFactors(c.angle, c.scale);
        EXPECT_EQ(k.kc, c.kc) << c.angle << " x " << c.scale;
        EXPECT_EQ(k.ks, c.ks) << c.angle << " x " << c.scale;
    }
    EXPECT_EQ(TurnRadius(2, 2), 1);
    EXPECT_EQ(TurnRadius(3, 1), 2);
    // An image without width has radius 0 whatever its height, so its square is empty.
    EXPECT_EQ(TurnRadius(0, 4), 0);
}

TEST(TurnedBlit, SmallImagesMapPixelByPixel)
{
    // The blue byte numbers the source pixels from 1, so a result tells which pixel was read, and
    // 0 stays free for untouched ones.
    const std::vector<DWORD> twoByTwo { Px(1, 0, 0, 255), Px(2, 0, 0, 255), Px(3, 0, 0, 255), Px(4, 0, 0, 255) };
    const std::vector<DWORD> threeByOne { Px(1, 0, 0, 255), Px(2, 0, 0, 255), Px(3, 0, 0, 255) };
    struct Case {
        const char* name;
        const std::vector<DWORD>* source;
        int width, height;
        double angle;
        std::vector<std::vector<DWORD>> rows; // the 4 x 4 target afterwards (blue byte of opaque pixels; 0 = untouched)
    } cases[] = {
        // R = 1: the square is 2 x 2 and maps (i, j) to (i, j).
        { "2x2 at 0", &twoByTwo, 2, 2, 0.0, { { 1, 2, 0, 0 }, { 3, 4, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } } },
        // Kc = -1023: both columns read column 1, and row 0 maps outside.
        { "2x2 at 180", &twoByTwo, 2, 2, 180.0, { { 0, 0, 0, 0 }, { 4, 4, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } } },
        // R = 2: only column 0 of the square lands on the single source row.
        { "3x1 at 90", &threeByOne, 3, 1, 90.0, { { 0, 0, 0, 0 }, { 3, 0, 0, 0 }, { 3, 0, 0, 0 }, { 2, 0, 0, 0 } } },
        // Angle 0 maps the square one to one, shifted by (R - hw, R - hh) = (0, 1).
        { "3x1 at 0", &threeByOne, 3, 1, 0.0, { { 0, 0, 0, 0 }, { 1, 2, 3, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } } },
    };
    for (const Case& c : cases) {
        PixelSurface target(4, 4);
        RotateTrueColour(ArgsFor(target, c.source->data(), c.width, c.height, c.angle));
        for (int y = 0; y < 4; ++y) {
            std::vector<DWORD> expected;
            for (DWORD blue : c.rows[static_cast<std::size_t>(y)])
                expected.push_back(blue != 0 ? Px(blue, 0, 0, 255) : 0);
            EXPECT_EQ(Row(target, y), expected) << c.name << " row " << y;
        }
    }
}

// Counts the written pixels and their bounding box.
struct Footprint {
    int count = 0;
    // The start values lie beyond the tests' surfaces on the wrong side, so the first written
    // pixel sets all four edges. If none is written, the box stays inside out, with right below
    // left.
    RECT box { 1000, 1000, -1, -1 };
};
// Takes a pixel as written when it is not 0, so the target must start at 0 and the source's
// visible pixels must not be 0.
Footprint Measure(const PixelSurface& s)
{
    Footprint f;
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            if (s.At(x, y) == 0)
                continue;
            ++f.count;
            // Right and bottom lie one past the last pixel: a single pixel at (3, 4) gives the box
            // 3, 4, 4, 5.
            f.box = RECT { std::min<LONG>(f.box.left, x), std::min<LONG>(f.box.top, y),
                std::max<LONG>(f.box.right, x + 1), std::max<LONG>(f.box.bottom, y + 1) };
        }
    }
    return f;
}

TEST(TurnedBlit, QuarterTurnsStandTheRectangleUp)
{
    const std::vector<DWORD> solid(20 * 10, Px(9, 9, 9, 255));
    for (double angle : { 90.0, 270.0, -90.0 }) {
        PixelSurface target(40, 40); // the square is 2R = 2 * 12 = 24 wide
        RotateTrueColourAlpha(ArgsFor(target, solid.data(), 20, 10, angle));
        const Footprint f = Measure(target);
        EXPECT_NEAR(f.box.right - f.box.left, 10, 1) << angle;
        EXPECT_NEAR(f.box.bottom - f.box.top, 20, 1) << angle;
        // Ks = 1023 instead of 1024 repeats a row and a column of the source.
        EXPECT_NEAR(f.count, 231, 0) << angle;
    }
    PixelSurface flat(40, 40);
    RotateTrueColourAlpha(ArgsFor(flat, solid.data(), 20, 10, 180.0));
    const Footprint f = Measure(flat);
    EXPECT_NEAR(f.box.right - f.box.left, 20, 1);
    EXPECT_NEAR(f.box.bottom - f.box.top, 10, 1);
}

TEST(TurnedBlit, ArbitraryAnglesStayInsideTheSquareAndClip)
{
    const std::vector<DWORD> solid(20 * 10, Px(9, 9, 9, 255));
    PixelSurface target(40, 40);
    BlitArgs a = ArgsFor(target, solid.data(), 20, 10, 33.0);
    a.left = 5;
    a.top = 5;
    RotateTrueColour(a);
    const Footprint f = Measure(target);
    // The position is the corner of the square and not of the turned image, so the drawing may
    // begin further in but never before 5.
    EXPECT_GE(f.box.left, 5);
    EXPECT_LE(f.box.right, 5 + 24);
    // Turning keeps the area, 20 * 10 = 200; the slack is for pixels gained or lost along the
    // slanted edges.
    EXPECT_NEAR(f.count, 200, 30);

    PixelSurface clipped(40, 40);
    // Both surfaces are 40 x 40, so the pixel pointer is all that has to change with the target.
    a.target = clipped.Pixels();
    a.clip = RECT { 0, 0, 17, 40 };
    RotateTrueColour(a);
    const Footprint g = Measure(clipped);
    EXPECT_LE(g.box.right, 17);
    EXPECT_GT(g.count, 0);
    // The columns kept must equal the unclipped drawing: a clip may cut the square but must not
    // shift the mapping.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 17; ++x)
            ASSERT_EQ(clipped.At(x, y), target.At(x, y)) << x << "," << y;

    // Partly off the surface: nothing outside is touched, nothing crashes.
    PixelSurface small(8, 8);
    // The arguments start afresh so that the clip fits the 8 x 8 surface. The square then covers
    // columns -10 to 13 and rows -6 to 17, and its middle, around (2, 6), is still visible.
    a = ArgsFor(small, solid.data(), 20, 10, 33.0);
    a.left = -10;
    a.top = -6;
    RotateTrueColour(a);
    EXPECT_GT(Measure(small).count, 0);
}

TEST(TurnedBlit, PixelRulesOfTheTurnedMembers)
{
    const DWORD white = Px(255, 255, 255, 255);
    const std::vector<BYTE> paletteAlpha { 1, 255, 2, 255, 3, 0, 9, 255 }; // 2 x 2; index 2 is the key
    const std::vector<BYTE> palettePlain { 1, 2, 3, 9 };
    // The image only supplies the palette; the blits read their pixels from the two vectors above.
    const ImageRecord paletteImage = PaletteImage(2, 2, paletteAlpha, true, 2);
    const PaletteLookup lut = MakePaletteLookup(paletteImage.Palette(), paletteImage.PaletteEntries());
    struct Case {
        const char* name;
        int member; // 0 palette alpha, 1 palette, 2 true colour alpha, 3 true colour
        double t;
        DWORD back;
        std::vector<DWORD> expected; // the 2 x 2 square at angle 0
    } cases[] = {
        { "palette alpha full", 0, 1.0, kNoColour, { Over(PalettePx(1), white, 255), white, white, white } },
        // t = 0 is translucent with f = 0: accepted pixels keep 255/256 of the destination.
        { "palette alpha t 0", 0, 0.0, kNoColour, { Px(254, 254, 254, 255), white, white, white } },
        { "palette alpha onto back", 0, 0.5, RGB(0, 0, 0), { OntoBack(PalettePx(1), 0, 126), white, white, white } },
        { "palette full", 1, 1.0, kNoColour, { PalettePx(1), white, PalettePx(3), white } },
        { "palette t 0 nothing", 1, 0.0, kNoColour, { white, white, white, white } },
        { "palette translucent onto back", 1, 0.5, RGB(0, 0, 0),
            { MixColour(PalettePx(1), 0, 127) | kAlphaMask, white, MixColour(PalettePx(3), 0, 127) | kAlphaMask,
                white } },
    };
    for (const Case& c : cases) {
        PixelSurface target(2, 2);
        target.Fill(white);
        BlitArgs a = ArgsFor(target, c.member == 0 ? paletteAlpha.data() : palettePlain.data(), 2, 2, 0.0);
        a.palette = &lut;
        a.colourKey = 2;
        a.t = c.t;
        a.backColour = c.back;
        c.member == 0 ? RotatePaletteAlpha(a) : RotatePalette(a);
        std::vector<DWORD> got = Row(target, 0);
        const std::vector<DWORD> second = Row(target, 1);
        got.insert(got.end(), second.begin(), second.end());
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(TurnedBlit, InvertingTwiceRestores)
{
    const std::vector<DWORD> sprite { Px(1, 1, 1, 255), Px(1, 1, 1, 0), Px(1, 1, 1, 9), Px(1, 1, 1, 255) };
    PixelSurface target(2, 2);
    const std::vector<DWORD> before { Px(10, 20, 30, 40), Px(50, 60, 70, 80), Px(1, 2, 3, 0), Px(200, 100, 0, 255) };
    std::memcpy(target.Pixels(), before.data(), 16);
    BlitArgs a = ArgsFor(target, sprite.data(), 2, 2, 0.0);
    InvertTrueColour(a);
    // Each colour becomes 255 minus itself, 10 turning into 245, and the alpha rises from 40 to
    // 255. The second pass therefore restores the colours but not the alpha.
    EXPECT_EQ(target.At(0, 0), Px(245, 235, 225, 255));
    EXPECT_EQ(target.At(1, 0), before[1]); // alpha 0: not inverted
    InvertTrueColour(a);
    EXPECT_EQ(target.At(0, 0), Px(10, 20, 30, 255));
    EXPECT_EQ(target.At(1, 1), Px(200, 100, 0, 255));
    a.t = 0.0;
    InvertTrueColour(a);
    EXPECT_EQ(target.At(0, 0), Px(10, 20, 30, 255));

    const std::vector<BYTE> indexes { 4, 5, 5, 4 };
    PixelSurface p(2, 2);
    BlitArgs b = ArgsFor(p, indexes.data(), 2, 2, 0.0);
    b.colourKey = 5;
    InvertPalette(b, 1);
    // A clear target pixel is inverted too: 0 becomes white with alpha 255, while index 5, the
    // key, leaves its pixel at 0.
    EXPECT_EQ(Row(p, 0), (std::vector<DWORD> { Px(255, 255, 255, 255), 0 }));
}

// Here bpp counts bytes per pixel: 4 for true colour, 2 for index and alpha, 1 for a plain index.
// The descriptor holds a writable pointer, hence the const_cast on the source.
SmoothTurnArgs SmoothFor(PixelSurface& target, const void* source, int bpp, int width, int height, double angle)
{
    SmoothTurnArgs s;
    s.target = target.Desc();
    s.source = SurfaceDesc { static_cast<BYTE*>(const_cast<void*>(source)), width, height, bpp };
    s.clip = RECT { 0, 0, target.Width(), target.Height() };
    s.width = width;
    s.height = height;
    s.angle = angle;
    return s;
}

TEST(SmoothTurnBlit, BilinearSamplesAwayFromTheEdges)
{
    // 4 x 4, blue 0 in the left half and 200 in the right; R = 3, the square is 6 x 6.
    std::vector<DWORD> source;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.push_back(Px(x < 2 ? 0 : 200, 0, 0, 255));
    PixelSurface target(6, 6);
    RotateSmoothTrueColour(SmoothFor(target, source.data(), 4, 4, 4, 0.0));
    // Square column i reads source column i - 1 with half a pixel of the next one.
    EXPECT_EQ(Row(target, 1),
        (std::vector<DWORD> { 0, Px(0, 0, 0, 254), Px(0, 0, 0, 254), Px(200, 0, 0, 254), Px(200, 0, 0, 254), 0 }));
    // Square row 2 reads source row 1, away from the edge, so column 2 mixes source columns 1 and
    // 2: (0 + 200) / 2 = 100.
    EXPECT_EQ(Row(target, 2),
        (std::vector<DWORD> { 0, Px(0, 0, 0, 254), Px(100, 0, 0, 254), Px(200, 0, 0, 254), Px(200, 0, 0, 254), 0 }));
    // Square row 0 falls on source row -1 and draws nothing.
    EXPECT_EQ(Row(target, 0), std::vector<DWORD>(6, 0));
}

TEST(SmoothTurnBlit, FullStrengthKeepsOne256thOfTheDestination)
{
    // With one colour throughout, mixing samples cannot change the value, so the check sees only
    // the final blend with the destination.
    const std::vector<DWORD> source(9, Px(10, 10, 10, 255));
    PixelSurface target(6, 6);
    target.Fill(Px(250, 250, 250, 255));
    RotateSmoothTrueColour(SmoothFor(target, source.data(), 4, 3, 3, 45.0));
    EXPECT_EQ(target.At(3, 3), Px(10, 10, 10, 255)); // (250 + 10 * 254) >> 8
    EXPECT_EQ(target.At(0, 0), Px(250, 250, 250, 255)); // a corner of the square stays
}

TEST(SmoothTurnBlit, PaletteMembersReadThePalette)
{
    const std::vector<BYTE> indexes(9, 3);
    const std::vector<BYTE> withAlpha { 3, 255, 3, 255, 3, 255, 3, 255, 3, 255, 3, 255, 3, 255, 3, 255, 3, 255 };
    // Every pixel has index 3, which is also the image's key, so leaving out the key would leave
    // the target empty.
    const ImageRecord image = PaletteImage(3, 3, indexes, false, 3);
    const PaletteLookup lut = MakePaletteLookup(image.Palette(), image.PaletteEntries());
    PixelSurface a(6, 6);
    SmoothTurnArgs s = SmoothFor(a, indexes.data(), 1, 3, 3, 10.0);
    s.palette = &lut;
    RotateSmoothPalette(s); // the key plays no part
    PixelSurface b(6, 6);
    SmoothTurnArgs t = SmoothFor(b, withAlpha.data(), 2, 3, 3, 10.0);
    t.palette = &lut;
    RotateSmoothPaletteAlpha(t);
    EXPECT_EQ(a.At(3, 3), (PalettePx(3) & kColourMask) | (254u << 24));
    // Pairs whose alpha is 255 must draw exactly what the plain indexes draw.
    EXPECT_EQ(Row(a, 3), Row(b, 3));
}

} // namespace
