/*
 * Draws tiny images of known pixels through DrawImage, and through the scaler, the point-list
 * drawer and the dirty-rectangle copier, then compares exact pixel values. In the image tests
 * Numbered gives each source pixel its own red value, so a wrong column, row or frame shows up as
 * a wrong number. RecordAt describes where and how large the sprite is drawn, and the result is
 * read back from a PixelSurface, where 0 means a pixel that was not drawn unless the test filled
 * the surface first. Some tests reuse one record or image over several draws, so the order of
 * their steps matters.
 */
#include "engine/render/DrawImage.h"

#include "engine/render/ImageScaling.h"
#include "engine/render/PixelBlend.h"
#include "engine/render/PointList.h"
#include "engine/scene/DirtyRects.h"
#include "tests/engine/RendererTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace renderer_test;

DrawRecord RecordAt(LONG viewX, LONG viewY, LONG width, LONG height, double angle = 0.0, LONG flags = 0)
{
    // World and view positions start out equal, so a world clip rectangle needs no shift until a
    // test changes viewX.
    DrawRecord r;
    r.viewX = r.x = viewX;
    r.viewY = r.y = viewY;
    r.width = width;
    r.height = height;
    r.angle = angle;
    r.flags = flags;
    return r;
}

// Red counts from 1, so source pixel i is recognised in a target as red i + 1; in a 3 x 3 image,
// column 1 of row 1 is red 5.
std::vector<DWORD> Numbered(int count, DWORD alpha = 255)
{
    std::vector<DWORD> pixels;
    for (int i = 0; i < count; ++i)
        pixels.push_back(Px(static_cast<DWORD>(i + 1), 0, 0, alpha));
    return pixels;
}

TEST(ImageScaling, NearestPixelWithTenFractionalBits)
{
    const std::vector<DWORD> source = Numbered(9); // 3 x 3
    const auto* bytes = reinterpret_cast<const BYTE*>(source.data());
    // Rows step as columns do, so source rows 0 and 1 are taken, which makes pixels 0, 1, 3 and 4.
    const std::vector<BYTE> down = ScaleTrueColour(bytes, 3, 3, 0, 0, 3, 3, 2, 2); // step 1536: columns 0, 1
    ASSERT_EQ(down.size(), 16u);
    std::vector<DWORD> got(4);
    std::memcpy(got.data(), down.data(), 16);
    EXPECT_EQ(got, (std::vector<DWORD> { source[0], source[1], source[3], source[4] }));

    // The step is 2 * 1024 / 5 cut to 409. Column 2 is at 818, still below 1024, and column 3 at
    // 1227 is past it; the offsets 0 and 1 count from the rectangle's left, column 1.
    const std::vector<BYTE> up = ScaleTrueColour(bytes, 3, 3, 1, 0, 2, 1, 5, 1); // step 409: 0 0 0 1 1
    got.resize(5);
    std::memcpy(got.data(), up.data(), 20);
    EXPECT_EQ(got, (std::vector<DWORD> { source[1], source[1], source[1], source[2], source[2] }));

    // Requests that can't be met give an empty buffer, which a caller has to check before reading
    // pixels.
    EXPECT_TRUE(ScaleTrueColour(bytes, 3, 3, 0, 0, 3, 3, 0, 2).empty());
    EXPECT_TRUE(ScaleTrueColour(bytes, 3, 3, 2, 0, 3, 3, 2, 2).empty()); // rectangle leaves the buffer
    EXPECT_TRUE(ScaleTrueColour(bytes, 3, 3, 0, 0, 3, 3, 100000, 100000).empty()); // too large
    EXPECT_EQ(ScalePixels(bytes, 3, 3, 0, 0, 3, 3, 3, 3).size(), 36u);

    const std::vector<BYTE> pairs { 1, 10, 2, 20, 3, 30 };
    // With alpha a pixel is an index byte followed by its alpha byte, and the two must travel
    // together. Without alpha the same six bytes are six pixels, and a step of 2048 takes bytes 0,
    // 2 and 4.
    EXPECT_EQ(ScalePalette(pairs.data(), 3, 1, 0, 0, 3, 1, 2, 1, IMAGE_INLINE_PALETTE | IMAGE_ALPHA),
        (std::vector<BYTE> { 1, 10, 2, 20 }));
    EXPECT_EQ(
        ScalePalette(pairs.data(), 6, 1, 0, 0, 6, 1, 3, 1, IMAGE_INLINE_PALETTE), (std::vector<BYTE> { 1, 2, 3 }));
}

TEST(DrawImage, PlacesByTheViewCentreAndChoosesTheFrame)
{
    // Two frames of 2 x 2 (rows 0-1 and 2-3).
    const ImageRecord image = TrueColourImage(2, 2, Numbered(8), IMAGE_ALPHA, 2);
    PixelSurface target(4, 4);
    // The centre (2, 2) less half the size puts the sprite's corner at (1, 1), leaving a border of
    // zeros that would show a misplaced draw.
    DrawRecord r = RecordAt(2, 2, 2, 2);
    DrawImage(target.Desc(), r, image, 0, 2, 2, 2, 1.0, kNoColour); // the second frame
    EXPECT_EQ(Row(target, 1), (std::vector<DWORD> { 0, Px(5, 0, 0, 255), Px(6, 0, 0, 255), 0 }));
    EXPECT_EQ(Row(target, 2), (std::vector<DWORD> { 0, Px(7, 0, 0, 255), Px(8, 0, 0, 255), 0 }));

    // Source y 3 with height 2 is cut to 1 row: drawn 2 x 2 it is scaled from 2 x 1.
    PixelSurface cut(4, 4);
    DrawImage(cut.Desc(), r, image, 0, 3, 2, 2, 1.0, kNoColour);
    EXPECT_EQ(Row(cut, 1), Row(cut, 2));
    EXPECT_EQ(cut.At(1, 1), Px(7, 0, 0, 255));

    // A source corner past the image's width or past its four stacked rows, or a record of zero
    // width, draws nothing; one surface serves the three draws as it must stay empty.
    PixelSurface none(4, 4);
    DrawImage(none.Desc(), r, image, 3, 0, 2, 2, 1.0, kNoColour); // width 2 - 3 < 0
    DrawImage(none.Desc(), r, image, 0, 5, 2, 2, 1.0, kNoColour);
    DrawRecord empty = RecordAt(2, 2, 0, 2);
    DrawImage(none.Desc(), empty, image, 0, 0, 2, 2, 1.0, kNoColour);
    EXPECT_EQ(Row(none, 1), std::vector<DWORD>(4, 0));
}

TEST(DrawImage, ScalesToTheRecordsSize)
{
    const ImageRecord image = TrueColourImage(3, 3, Numbered(9), 0);
    PixelSurface target(6, 6);
    DrawRecord r = RecordAt(3, 3, 6, 6); // drawn at twice the size, unkeyed: row copy
    // The step is 3 * 1024 / 6 = 512, so the six columns read source columns 0, 0, 1, 1, 2, 2.
    DrawImage(target.Desc(), r, image, 0, 0, 3, 3, 1.0, kNoColour);
    EXPECT_EQ(Row(target, 0),
        (std::vector<DWORD> { Px(1, 0, 0, 255), Px(1, 0, 0, 255), Px(2, 0, 0, 255), Px(2, 0, 0, 255), Px(3, 0, 0, 255),
            Px(3, 0, 0, 255) }));
    EXPECT_EQ(Row(target, 5)[5], Px(9, 0, 0, 255));
}

TEST(DrawImage, DispatchByFormatAndFlags)
{
    // The target is filled with opaque white so that a skipped pixel, a copied zero and a blended
    // pixel give different results.
    const DWORD white = Px(255, 255, 255, 255);
    std::vector<DWORD> keyed = Numbered(4);
    keyed[1] = Px(0, 0, 0, 0); // keyed out
    struct Case {
        const char* name;
        DWORD imageFlags;
        LONG drawFlags;
        double t;
        DWORD expectedAt10; // the pixel at (1, 0): source pixel 1
        // Source pixel 0 is opaque, so this column shows how a visible pixel is written: copied,
        // mixed at 127 of 255 for a strength of 0.5, or, for invert, not written at all but
        // turning the white beneath it black.
        DWORD expectedAt00;
    } cases[] = {
        { "row copy copies even alpha 0", 0, 0, 1.0, Px(0, 0, 0, 0), Px(1, 0, 0, 255) },
        { "key flag keys out", IMAGE_COLOUR_KEY, 0, 1.0, white, Px(1, 0, 0, 255) },
        { "translucent keys out", 0, 0, 0.5, white, MixColour(Px(1, 0, 0, 0), white, 127) | kAlphaMask },
        { "alpha blends", IMAGE_ALPHA, 0, 1.0, white, Over(Px(1, 0, 0, 0), white, 255) },
        { "inside onto opaque", IMAGE_ALPHA, DRAW_INSIDE, 1.0, white,
            MixColour(Px(1, 0, 0, 0), white, 255) | kAlphaMask },
        { "invert under opaque pixels", IMAGE_COLOUR_KEY, DRAW_INVERT, 1.0, white, Px(0, 0, 0, 255) },
    };
    for (const Case& c : cases) {
        const ImageRecord image = TrueColourImage(2, 2, keyed, c.imageFlags);
        PixelSurface target(2, 2);
        target.Fill(white);
        // A centre of (1, 1) puts the 2 x 2 sprite's corner at (0, 0), so target and source pixels
        // match one to one.
        DrawRecord r = RecordAt(1, 1, 2, 2, 0.0, c.drawFlags);
        r.radius = 1;
        DrawImage(target.Desc(), r, image, 0, 0, 2, 2, c.t, kNoColour);
        EXPECT_EQ(target.At(1, 0), c.expectedAt10) << c.name;
        EXPECT_EQ(target.At(0, 0), c.expectedAt00) << c.name;
    }
}

TEST(DrawImage, PaletteImagesNeedTheirPalette)
{
    ImageRecord image = PaletteImage(2, 1, { 1, 2 }, false, 256);
    PixelSurface target(2, 1);
    DrawRecord r = RecordAt(1, 1, 2, 1); // a height of 1 starts at y - (1 + 1) / 2
    DrawImage(target.Desc(), r, image, 0, 0, 2, 1, 1.0, kNoColour);
    EXPECT_EQ(Row(target, 0), (std::vector<DWORD> { PalettePx(1), PalettePx(2) }));

    image.flags = IMAGE_NAMED_PALETTE; // named but not attached: logged, nothing drawn
    PixelSurface none(2, 1);
    DrawImage(none.Desc(), r, image, 0, 0, 2, 1, 1.0, kNoColour);
    EXPECT_EQ(Row(none, 0), std::vector<DWORD>(2, 0));
    const std::vector<BYTE> global = TestPalette(3);
    // Surface and record are those of the draw that left nothing, so the attached palette alone
    // makes the pixels appear. Its three entries cover the indexes 1 and 2.
    image.AttachGlobalPalette(global.data(), 3);
    DrawImage(none.Desc(), r, image, 0, 0, 2, 1, 1.0, kNoColour);
    EXPECT_EQ(Row(none, 0), (std::vector<DWORD> { PalettePx(1), PalettePx(2) }));

    // Indexes beyond the palette's entries are never read, so never drawn.
    ImageRecord shortPalette = PaletteImage(2, 1, { 1, 7 }, false, 256, 2);
    // The palette has two entries, so index 1 is drawn and index 7 leaves its target pixel at 0.
    PixelSurface partial(2, 1);
    DrawImage(partial.Desc(), r, shortPalette, 0, 0, 2, 1, 1.0, kNoColour);
    EXPECT_EQ(Row(partial, 0), (std::vector<DWORD> { PalettePx(1), 0 }));
}

TEST(DrawImage, TurnedImagesUseTheRadiusSquare)
{
    const ImageRecord image = TrueColourImage(2, 2, Numbered(4), IMAGE_ALPHA);
    PixelSurface target(6, 6);
    DrawRecord r = RecordAt(3, 3, 2, 2, 180.0);
    DrawImage(target.Desc(), r, image, 0, 0, 2, 2, 1.0, kNoColour);
    // DrawImage writes to the record it is given, so a record used again carries this radius into
    // the next draw.
    EXPECT_EQ(r.radius, 1); // computed and stored
    // The square (2, 2)-(4, 4) at 180: row 1 of the square reads source column 1, row 1 (see the turned members).
    EXPECT_EQ(Row(target, 3), (std::vector<DWORD> { 0, 0, Px(4, 0, 0, 255), Px(4, 0, 0, 255), 0, 0 }));

    // Without alpha, a turn below one degree draws unturned in the sprite's own rectangle.
    const ImageRecord opaque = TrueColourImage(2, 2, Numbered(4), 0);
    PixelSurface nearly(6, 6);
    DrawRecord n = RecordAt(3, 3, 2, 2, 0.5);
    // A square of radius 3 about (3, 3) would fill the whole target; pixels 1 and 4 landing at (2,
    // 2) and (3, 3) show that the sprite's own rectangle was used instead.
    n.radius = 3;
    DrawImage(nearly.Desc(), n, opaque, 0, 0, 2, 2, 1.0, kNoColour);
    EXPECT_EQ(nearly.At(2, 2), Px(1, 0, 0, 255));
    EXPECT_EQ(nearly.At(3, 3), Px(4, 0, 0, 255));
}

TEST(DrawImage, ClipFlagTakesTheRecordsClipRectangle)
{
    const ImageRecord image = TrueColourImage(4, 1, Numbered(4), 0);
    PixelSurface target(8, 1);
    DrawRecord r = RecordAt(4, 1, 4, 1, 0.0, DRAW_CLIP);
    // The sprite covers columns 2 to 5 with reds 1 to 4. The clip keeps columns 3 and 4, so reds 2
    // and 3 remain in place and are not shifted to the clip's left edge.
    r.clip = RECT { 3, 0, 5, 1 };
    DrawImage(target.Desc(), r, image, 0, 0, 4, 1, 1.0, kNoColour);
    EXPECT_EQ(Row(target, 0), (std::vector<DWORD> { 0, 0, 0, Px(2, 0, 0, 255), Px(3, 0, 0, 255), 0, 0, 0 }));
    // A scrolled view: the world clip rectangle moves with the view.
    r.viewX = 5;
    // The view position is now one more than the world position, so the clip's columns 3 to 5
    // become 4 to 6.
    EXPECT_EQ(TargetClipRect(target.Desc(), r), (RECT { 4, 0, 6, 1 }));
    r.clip = RECT { 20, 0, 30, 1 };
    // A clip wholly past the target's right edge comes back as the zero rectangle, not as one with
    // its sides crossed.
    EXPECT_EQ(TargetClipRect(target.Desc(), r), (RECT {}));
}

TEST(PointList, BlendsPointsByAlphaAndTranslucency)
{
    PixelSurface target(3, 1);
    target.Fill(Px(0, 0, 0, 10));
    // Nodes are declared last first because each points to the next; the list runs a, outside, b,
    // c. The outside node would land at column 50 of a target three wide, and the walk must pass
    // over it and still reach b and c.
    PointNode c { 102, 50, 0, 0, 200, 128, nullptr };
    PointNode b { 101, 50, 0, 0, 200, 255, &c };
    PointNode outside { 150, 50, 1, 1, 1, 255, &b };
    PointNode a { 100, 50, 10, 20, 30, 255, &outside };
    DrawPointList(target.Desc(), POINT { 100, 50 }, 0, 0, 120, 100, &a, 1.0);
    // Point c has alpha 128, so its blue is 200 * 128 / 256 = 100 over black, while the target's
    // alpha becomes 255.
    EXPECT_EQ(Row(target, 0), (std::vector<DWORD> { Px(10, 20, 30, 255), Px(0, 0, 200, 255), Px(0, 0, 100, 255) }));
    target.Fill(Px(0, 0, 0, 0));
    // The list is entered at b, so column 0 stays 0 for the looping list below. Half strength
    // brings b's full alpha down to a weight of 126, which gives blue 98.
    DrawPointList(target.Desc(), POINT { 100, 50 }, 0, 0, 120, 100, &b, 0.5);
    EXPECT_EQ(target.At(1, 0), Px(0, 0, (200 * 126) >> 8, 255));
    // A list that loops ends by itself.
    PointNode loop { 100, 50, 1, 1, 1, 255, nullptr };
    loop.next = &loop;
    DrawPointList(target.Desc(), POINT { 100, 50 }, 0, 0, 120, 100, &loop, 1.0);
    EXPECT_EQ(target.At(0, 0), Px(1, 1, 1, 255));
}

TEST(DirtyRects, CopiesEachRectangleClipped)
{
    PixelSurface source(4, 4);
    source.Fill(Px(7, 7, 7, 7));
    PixelSurface shown(3, 3);
    // The second rectangle runs past both surfaces and is cut to column 2, rows 1 and 2, of the
    // smaller one. The third has its right edge left of its left edge and copies nothing.
    CopyDirtyRects(shown.Desc(), source.Desc(), { RECT { 0, 0, 1, 1 }, RECT { 2, 1, 9, 9 }, RECT { 2, 2, 1, 1 } });
    EXPECT_EQ(Row(shown, 0), (std::vector<DWORD> { Px(7, 7, 7, 7), 0, 0 }));
    EXPECT_EQ(Row(shown, 2), (std::vector<DWORD> { 0, 0, Px(7, 7, 7, 7) }));
}

} // namespace
