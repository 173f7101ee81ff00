/*
 * Checks the painting helpers by drawing into small in-memory images and reading the pixels back.
 * Tiling is compared pixel by pixel with a grid computed in the test, the fallback colour is
 * probed at the rectangle's edges, and text measuring is compared with the dots that drawing the
 * same text really leaves.
 */
#include "client/ui/PaintHelpers.h"

#include "platform/ui/Fonts.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Drops the alpha byte, so results compare directly with 0xRRGGBB values.
QRgb Pixel(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// A 3 x 2 bitmap whose every pixel has its own colour.
QImage Pattern()
{
    QImage bitmap(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            bitmap.setPixel(x, y, qRgb(40 * x + 10, 100 * y + 20, 77));
    return bitmap;
}

TEST(PaintHelpers, TiledRectanglesShowTheBitmapOnOneGridFromTheOrigin)
{
    const QImage bitmap = Pattern();
    struct Case {
        const char* name;
        int originX, originY;
    };
    for (const Case& c : { Case { "at the origin", 0, 0 }, Case { "a moved origin", 7, 5 } }) {
        SCOPED_TRACE(c.name);
        QImage target(40, 30, QImage::Format_RGB32);
        target.fill(Qt::white);
        {
            // The context lives in its own block so that painting has ended before the pixels are
            // read.
            platform::ui::DrawContext dc(target);
            dc.SetOrigin(c.originX, c.originY);
            // Two neighbours, the first reaching left of the origin.
            TileBitmap(dc, RECT { -4, 1, 8, 9 }, bitmap, RGB(0, 0, 0));
            // The grid must not restart at this rectangle: its left edge, 8, shows bitmap column 8
            // % 3 = 2, not column 0.
            TileBitmap(dc, RECT { 8, 1, 17, 9 }, bitmap, RGB(0, 0, 0));
        }
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                // Back to logical coordinates: with the origin at 7,5 the target pixel 3,6 is
                // logical -4,1, the first one painted.
                const int lx = x - c.originX;
                const int ly = y - c.originY;
                const bool inside = lx >= -4 && lx < 17 && ly >= 1 && ly < 9;
                // The remainder of a negative number is negative in C++, so the size is added
                // before a second remainder: -4 % 3 is -1, which becomes column 2.
                const QRgb expected = inside ? Pixel(bitmap, ((lx % 3) + 3) % 3, ((ly % 2) + 2) % 2) : 0xFFFFFF;
                ASSERT_EQ(Pixel(target, x, y), expected) << x << "," << y;
            }
    }
}

TEST(PaintHelpers, WithoutABitmapTheRectangleTakesTheColour)
{
    QImage target(10, 10, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        platform::ui::DrawContext dc(target);
        TileBitmap(dc, RECT { 2, 2, 6, 5 }, QImage(), RGB(0x11, 0x22, 0x33));
    }
    // RGB() keeps red in the low byte while a QRgb has it in the high one, so the colour reads
    // back as 0x112233.
    EXPECT_EQ(Pixel(target, 2, 2), 0x112233u);
    EXPECT_EQ(Pixel(target, 5, 4), 0x112233u);
    EXPECT_EQ(Pixel(target, 6, 4), 0xFFFFFFu);
    EXPECT_EQ(Pixel(target, 5, 5), 0xFFFFFFu);
}

TEST(PaintHelpers, TheTextSizeHoldsTheDrawnTextAndTheContextKeepsItsFont)
{
    platform::ui::InstallFontSubstitutes();
    const QFont small = platform::ui::MakeFont("宋体", 9);
    const QFont large = platform::ui::MakeFont("宋体", 20, true);
    QImage target(300, 80, QImage::Format_RGB32);
    target.fill(Qt::white);
    platform::ui::DrawContext dc(target);
    dc.SelectFont(small);
    const std::string text = "游戏结束 Game over";
    const SIZE smallSize = GetTextSize(dc, small, text);
    const SIZE size = GetTextSize(dc, large, text);
    // Measuring with the large font must leave the small one selected.
    EXPECT_EQ(dc.Font(), small) << "the font the context had";
    EXPECT_GT(size.cx, smallSize.cx);
    EXPECT_GT(size.cy, smallSize.cy);

    // Drawn in that font, every dot of the text lies inside the size (the
    // smoothing of the last stroke may touch the pixel after it), and the
    // text reaches near its right end.
    dc.SelectFont(large);
    dc.SetBkMode(platform::ui::BkMode::Transparent);
    dc.TextOut(0, 0, text);
    // Stays -1 if nothing is drawn, which makes the last check fail instead of passing on a blank
    // image.
    int right = -1;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            if (Pixel(target, x, y) != 0xFFFFFF) {
                EXPECT_LE(x, size.cx);
                EXPECT_LT(y, size.cy);
                right = std::max(right, x);
            }
    EXPECT_GT(right, size.cx * 9 / 10);
}

} // namespace
