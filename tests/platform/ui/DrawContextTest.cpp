/*
 * Paints on small in-memory images through a DrawContext and reads single pixels back, mostly on
 * both sides of an edge where an error of one pixel would show. Most tests keep the context in an
 * inner block, so painting has ended before the image is read. The colours are chosen to be far
 * apart, which makes a blended or misplaced pixel fail an exact comparison. The text test needs
 * the font substitutes and ends its painter by hand instead.
 */
#include "platform/ui/DrawContext.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace platform::ui;
using ui_test::PixelAt;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kKey = RGB(255, 0, 255);

// The fill matters because a new QImage holds undefined pixels, and the tests rely on untouched
// places keeping this colour.
QImage Canvas(int w, int h, COLORREF fill = kWhite)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(ToQColor(fill));
    return image;
}

} // namespace

TEST(DrawContextTest, FillsExcludeTheRightAndBottomEdges)
{
    QImage image = Canvas(10, 10);
    {
        DrawContext dc(image);
        // Covers x 2 to 4 and y 3 to 6, so (4, 6) is the last red pixel and both (5, 6) and (4, 7)
        // stay white.
        dc.FillSolidRect(RECT { 2, 3, 5, 7 }, kRed);
        dc.FillSolidRect(RECT { 6, 6, 6, 9 }, kBlue); // empty: nothing
    }
    EXPECT_EQ(PixelAt(image, 2, 3), kRed);
    EXPECT_EQ(PixelAt(image, 4, 6), kRed);
    EXPECT_EQ(PixelAt(image, 5, 6), kWhite);
    EXPECT_EQ(PixelAt(image, 4, 7), kWhite);
    EXPECT_EQ(PixelAt(image, 6, 6), kWhite);
}

TEST(DrawContextTest, ThreeDRectanglesAndEdgesUseTheirColoursOnTheRightSides)
{
    QImage image = Canvas(20, 20);
    {
        DrawContext dc(image);
        dc.Draw3dRect(RECT { 0, 0, 10, 10 }, kRed, kBlue);
        // The edge is two pixels thick: an outer ring through 10 and 19 and an inner one through
        // 11 and 18, with different colours at the top left and bottom right.
        dc.DrawEdge(RECT { 10, 10, 20, 20 }, EdgeKind::Sunken);
    }
    EXPECT_EQ(PixelAt(image, 0, 0), kRed);
    EXPECT_EQ(PixelAt(image, 0, 8), kRed);
    EXPECT_EQ(PixelAt(image, 8, 0), kRed);
    EXPECT_EQ(PixelAt(image, 9, 0), kBlue); // the top-right corner belongs to the right side
    EXPECT_EQ(PixelAt(image, 0, 9), kBlue);
    EXPECT_EQ(PixelAt(image, 9, 9), kBlue);
    EXPECT_EQ(PixelAt(image, 5, 5), kWhite);

    EXPECT_EQ(PixelAt(image, 10, 10), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelAt(image, 19, 19), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(PixelAt(image, 11, 11), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(PixelAt(image, 18, 18), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(PixelAt(image, 15, 15), kWhite);
}

TEST(DrawContextTest, LinesLeaveOutTheirEndPointInEitherDirection)
{
    QImage image = Canvas(10, 10);
    {
        DrawContext dc(image);
        dc.SetPenColor(kRed);
        dc.MoveTo(1, 1);
        // Paints x 1 to 4. The upward line below paints y 8 down to 5, so the omitted pixel
        // follows the direction of drawing, not the larger coordinate.
        dc.LineTo(5, 1);
        dc.SetPenColor(kBlue);
        dc.MoveTo(8, 8);
        dc.LineTo(8, 4);
    }
    EXPECT_EQ(PixelAt(image, 1, 1), kRed);
    EXPECT_EQ(PixelAt(image, 4, 1), kRed);
    EXPECT_EQ(PixelAt(image, 5, 1), kWhite);
    EXPECT_EQ(PixelAt(image, 8, 8), kBlue);
    EXPECT_EQ(PixelAt(image, 8, 5), kBlue);
    EXPECT_EQ(PixelAt(image, 8, 4), kWhite);
}

TEST(DrawContextTest, BlitsCopyClipToTheSourceAndStretchWithoutBlending)
{
    QImage source = Canvas(4, 4, kRed);
    // The one blue pixel sits in the bottom-right corner, so it marks where the end of the source
    // lands.
    source.setPixelColor(3, 3, ToQColor(kBlue));
    QImage image = Canvas(20, 20);
    {
        DrawContext dc(image);
        dc.BitBlt(0, 0, 10, 10, source, 2, 2); // only 2 x 2 of the source exist there
        // Enlarges 2 x 2 pixels fourfold onto 10 to 17. Source column 2 fills 10 to 13 and column
        // 3 fills 14 to 17, so a smoothing scaler would show at 13 and 14.
        dc.StretchBlt(10, 10, 8, 8, source, 2, 2, 2, 2);
    }
    EXPECT_EQ(PixelAt(image, 0, 0), kRed);
    EXPECT_EQ(PixelAt(image, 1, 1), kBlue);
    EXPECT_EQ(PixelAt(image, 2, 2), kWhite);
    EXPECT_EQ(PixelAt(image, 13, 13), kRed);
    EXPECT_EQ(PixelAt(image, 14, 14), kBlue);
    EXPECT_EQ(PixelAt(image, 17, 17), kBlue);
    EXPECT_EQ(PixelAt(image, 18, 18), kWhite);
}

TEST(DrawContextTest, ColourKeyedBlitsLeaveTheDestinationWhereTheSourceHasTheKey)
{
    QImage source = Canvas(3, 1, kKey);
    source.setPixelColor(1, 0, ToQColor(kRed));
    QImage image = Canvas(3, 1, kBlue);
    {
        DrawContext dc(image);
        dc.ColorKeyBlt(0, 0, 3, 1, source, 0, 0, kKey);
    }
    EXPECT_EQ(PixelAt(image, 0, 0), kBlue);
    EXPECT_EQ(PixelAt(image, 1, 0), kRed);
    EXPECT_EQ(PixelAt(image, 2, 0), kBlue);
}

TEST(DrawContextTest, TilesAreAnchoredAtTheOriginSoNeighboursJoin)
{
    QImage tile(3, 2, QImage::Format_RGB32);
    // Gives all six pixels different colours, so a tile shifted in either direction cannot match
    // by chance.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            tile.setPixelColor(x, y, QColor(x * 80, y * 120, 7));
    QImage image = Canvas(12, 8);
    {
        DrawContext dc(image);
        dc.TileImage(RECT { 1, 1, 5, 8 }, tile, kRed);
        // Starts at x 5, where the pattern is at column 5 % 3 = 2. Tiling from the rectangle's own
        // corner would start at column 0 and break the seam.
        dc.TileImage(RECT { 5, 1, 12, 8 }, tile, kRed);
        dc.TileImage(RECT { 0, 0, 12, 1 }, QImage(), kRed); // no picture: the colour
    }
    for (int y = 1; y < 8; ++y)
        for (int x = 1; x < 12; ++x)
            ASSERT_EQ(image.pixel(x, y), tile.pixel(x % 3, y % 2)) << x << "," << y;
    EXPECT_EQ(PixelAt(image, 11, 0), kRed);
}

TEST(DrawContextTest, TextIsMeasuredAndWrappedInGbk)
{
    InstallFontSubstitutes();
    QImage image = Canvas(200, 100);
    DrawContext dc(image);
    dc.SelectFont(MakeFont("宋体", 9));
    const SIZE one = dc.GetTextExtent("游戏");
    EXPECT_GT(one.cx, 12);
    EXPECT_GE(one.cy, 12);

    const std::string longText = "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？";
    RECT measured { 0, 0, 100, 10 };
    // With DT_CALCRECT the rectangle is an output: its bottom of 10 is replaced by the height of
    // the wrapped text.
    const int height = dc.DrawText(longText, measured, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GE(height, 3 * one.cy); // several lines at 100 pixels
    EXPECT_EQ(measured.bottom, height);
    EXPECT_EQ(PixelAt(image, 5, 5), kWhite) << "measuring draws nothing";

    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextColor(RGB(0, 0, 0));
    RECT area { 0, 0, 100, 100 };
    dc.DrawText(longText, area, DT_WORDBREAK);
    // The context is still in scope, so its painter is ended explicitly before the result is read.
    dc.Painter().end();
    int dark = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 100; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);
    // Samples one row to the right of the wrapping width, where an unwrapped first line would
    // leave marks.
    for (int x = 100; x < 200; ++x)
        ASSERT_EQ(PixelAt(image, x, 2), kWhite) << "text stays inside its rectangle";
}
