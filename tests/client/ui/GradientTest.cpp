/*
 * Checks how CGradient turns a list of colours into bands, runs of one colour with a length in
 * pixels, and how it paints them. SetColors splits the length into segments between neighbouring
 * colours, BuildRangeBands cuts a range of it into bands, and BuildBands does the same after
 * shifting the gradient by a phase. The list checks need no image; the painting checks draw into a
 * QImage and read pixels back.
 */
#include "client/ui/Gradient.h"

#include "platform/ui/DrawContext.h"
#include "tests/client/ui/ClientUiTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

using client_test::PixelAt;

namespace {

// The band lengths must add up to the range asked for, neither leaving a gap nor running over, and
// the tests compare this total with it.
int Sum(const GradientBandList& bands)
{
    int total = 0;
    for (const GradientBand& band : bands)
        total += band.length;
    return total;
}

} // namespace

// Five colours have four segments between them, 25 percent each. A single colour has no neighbour
// and so no segment, but it is still a colour; only the empty list leaves nothing to paint.
TEST(Gradient, SetColorsSharesTheLengthAndNoColourLeavesNoSegment)
{
    CGradient gradient;
    gradient.SetColors({ 1, 2, 3, 4, 5 });
    ASSERT_EQ(gradient.Percentages().size(), 4u);
    EXPECT_DOUBLE_EQ(gradient.Percentages()[0], 25.0);
    gradient.SetColors({ 7 });
    EXPECT_TRUE(gradient.Percentages().empty());
    gradient.SetColors({});
    EXPECT_TRUE(gradient.Colors().empty());
    EXPECT_TRUE(gradient.Percentages().empty());
    GradientBandList bands;
    gradient.BuildRangeBands(bands, 100, 0, -1, CGradient::kUnlimitedSteps);
    EXPECT_TRUE(bands.empty()) << "no colour paints nothing";
    gradient.BuildBands(bands, 30, 100, 0, -1, CGradient::kUnlimitedSteps);
    EXPECT_TRUE(bands.empty());
}

TEST(Gradient, BandsCoverTheRangeAndStepsNeverExceedTheLengthOrTheLimit)
{
    // maxBands is the upper bound on the bands, and an end of -1 stands for the whole length.
    struct Case {
        COLORREF a, b;
        int total, start, end;
        unsigned maxSteps;
        std::size_t maxBands;
    };
    // The smallest of three bounds decides: pixels, colour steps and the limit. Red from 0 to 10
    // has 10 steps over 100 pixels, so at most 10 bands; black to white over 300 pixels is held to
    // 20 by the limit.
    const Case cases[] = {
        { RGB(0, 0, 0), RGB(255, 0, 0), 100, 0, -1, CGradient::kUnlimitedSteps, 100 }, // capped by length
        { RGB(0, 0, 0), RGB(10, 0, 0), 100, 0, -1, CGradient::kUnlimitedSteps, 10 }, // by the colour steps
        { RGB(0, 0, 0), RGB(255, 255, 255), 300, 0, -1, 20, 20 }, // by the limit
        { RGB(9, 9, 9), RGB(9, 9, 9), 50, 0, -1, CGradient::kUnlimitedSteps, 1 }, // equal colours: one band
        { RGB(0, 0, 0), RGB(200, 0, 0), 1, 0, -1, CGradient::kUnlimitedSteps, 1 }, // one pixel
        { RGB(0, 0, 0), RGB(200, 0, 0), 100, 30, 70, CGradient::kUnlimitedSteps, 40 }, // a part
    };
    for (const Case& c : cases) {
        CGradient gradient;
        gradient.SetColors({ c.a, c.b });
        GradientBandList bands;
        gradient.BuildRangeBands(bands, c.total, c.start, c.end, c.maxSteps);
        const int end = c.end == -1 ? c.total : c.end;
        EXPECT_EQ(Sum(bands), end - c.start) << c.total << " " << c.start;
        EXPECT_LE(bands.size(), c.maxBands) << c.total;
        ASSERT_FALSE(bands.empty());
        // A range that starts further in, such as 30 to 70, begins part of the way through the
        // fade, so its first colour is not checked.
        if (c.start == 0) {
            EXPECT_EQ(bands.front().color, c.a);
        }
    }
    // Zero steps in a segment never divide by zero: a zero limit still makes one band.
    CGradient gradient;
    gradient.SetColors({ RGB(0, 0, 0), RGB(100, 0, 0) });
    GradientBandList bands;
    gradient.BuildRangeBands(bands, 40, 0, -1, 0);
    EXPECT_EQ(bands.size(), 1u);
    EXPECT_EQ(Sum(bands), 40);
}

TEST(Gradient, APhaseMovesTheTailInFrontAndKeepsTheLength)
{
    CGradient gradient;
    gradient.SetColors({ RGB(0, 0, 0), RGB(100, 0, 0) });
    GradientBandList plain;
    gradient.BuildRangeBands(plain, 100, 0, -1, CGradient::kUnlimitedSteps);
    for (int phase : { 25, -75, 125, 1 }) {
        GradientBandList turned;
        gradient.BuildBands(turned, phase, 100, 0, -1, CGradient::kUnlimitedSteps);
        EXPECT_EQ(Sum(turned), 100) << phase;
        // The first pixel now has the colour the plain gradient had `phase` pixels before its end.
        const int wanted = ((100 - phase) % 100 + 100) % 100;
        // Walks the plain bands to the one that contains the wanted pixel. Phases 25, -75 and 125
        // all give 75, and 1 gives 99. The + 100 is needed because the C++ remainder keeps the
        // sign: for 125, -25 % 100 is -25 and becomes 75.
        int position = 0;
        COLORREF colorThere = 0;
        for (const GradientBand& band : plain) {
            if (wanted < position + band.length) {
                colorThere = band.color;
                break;
            }
            position += band.length;
        }
        EXPECT_EQ(turned.front().color, colorThere) << phase;
    }
    GradientBandList part;
    // A phase must not change the length of a partial range either: 10 to 60 stays 50 pixels.
    gradient.BuildBands(part, 25, 100, 10, 60, CGradient::kUnlimitedSteps);
    EXPECT_EQ(Sum(part), 50);
}

// Three colours make two segments of 60 pixels on a length of 120. The first runs between equal
// colours and collapses into one band; only the second has a fade to divide.
TEST(Gradient, ThePopUpBackgroundIsPlainAboveTheMiddleAndFadesBelowIt)
{
    const COLORREF top = RGB(0x00, 0x80, 0x80);
    const COLORREF bottom = RGB(0xFF, 0xFF, 0xFF);
    CGradient gradient;
    gradient.SetDirection(CGradient::kTopToBottom);
    gradient.SetColors({ top, top, bottom });
    GradientBandList bands;
    gradient.BuildBands(bands, 0, 120, 0, -1, CGradient::kUnlimitedSteps);
    ASSERT_GE(bands.size(), 2u);
    EXPECT_EQ(bands.front().color, top);
    EXPECT_EQ(bands.front().length, 60);
    EXPECT_LE(bands.size() - 1, 60u) << "the fading half in at most 60 bands";

    QImage image(30, 120, QImage::Format_RGB32);
    // Black differs from both gradient colours, so a row left unpainted would fail the comparison.
    image.fill(Qt::black);
    {
        platform::ui::DrawContext dc(image);
        gradient.Paint(dc, RECT { 0, 0, 30, 120 }, 0, -1, 0);
    }
    for (int y = 0; y < 60; ++y)
        ASSERT_EQ(PixelAt(image, 15, y), top) << y;
    // Red has the longest way to go, from 0 to 255, so it is the channel watched for a step
    // backwards.
    int lastRed = GetRValue(top);
    for (int y = 60; y < 120; ++y) {
        const int red = GetRValue(PixelAt(image, 15, y));
        EXPECT_GE(red, lastRed) << y;
        lastRed = red;
    }
    // With 60 bands the last one has gone 59 of 60 steps: 255 * 59 / 60 is about 250, above 0xF0
    // yet below the end colour's 255.
    EXPECT_GT(lastRed, 0xF0);
    EXPECT_NE(PixelAt(image, 15, 119), bottom) << "the last step is one short of the end colour";
    image.save(QStringLiteral(MJ_TEST_IMAGE_FOLDER) + "popup-gradient.png");
}

// The offsets 5 and 30 count from the edge where the gradient begins. From the right edge at 110
// they give 110 - 30 = 80 and 110 - 5 = 105; from the bottom at 70 they give 40 and 65.
TEST(Gradient, BandRectanglesFollowTheDirection)
{
    const RECT r { 10, 20, 110, 70 };
    struct Case {
        int direction;
        RECT expected;
    };
    const Case cases[] = {
        { CGradient::kLeftToRight, { 15, 20, 40, 70 } },
        { CGradient::kRightToLeft, { 80, 20, 105, 70 } },
        { CGradient::kTopToBottom, { 10, 25, 110, 50 } },
        { CGradient::kBottomToTop, { 10, 40, 110, 65 } },
    };
    for (const Case& c : cases) {
        CGradient gradient;
        gradient.SetDirection(c.direction);
        const RECT band = gradient.GetBandRect(r, 5, 30);
        EXPECT_EQ(band.left, c.expected.left) << c.direction;
        EXPECT_EQ(band.top, c.expected.top) << c.direction;
        EXPECT_EQ(band.right, c.expected.right) << c.direction;
        EXPECT_EQ(band.bottom, c.expected.bottom) << c.direction;
    }
}

TEST(Gradient, ATargetOfFewerThanEightBitsGetsTheFirstColourOnly)
{
    QImage mono(20, 20, QImage::Format_Mono);
    mono.fill(0);
    CGradient gradient;
    gradient.SetColors({ RGB(255, 255, 255), RGB(0, 0, 0) });
    {
        platform::ui::DrawContext dc(mono);
        gradient.Paint(dc, RECT { 0, 0, 20, 20 }, 0, -1, 0);
    }
    // This column is at the far end, where a fade would be nearly black; white there means the
    // first colour filled the whole width.
    EXPECT_EQ(PixelAt(mono.convertToFormat(QImage::Format_RGB32), 19, 10), RGB(255, 255, 255));
}
