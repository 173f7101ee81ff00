/*
 * Checks the six-colour band of the wait bar: how it is built from two colours, how ticks rotate
 * it, how it is painted, and how a timer drives it. SetColors comes first, since it fixes the
 * steps and the band that Tick then shifts and Paint spreads over the width.
 */
#include "client/ui/WaitBar.h"

#include "tests/client/ui/ClientUiTestSupport.h"

#include <gtest/gtest.h>

using client_test::PixelAt;

TEST(WaitBarTest, BuildsABandThatFadesIntoTheBackground)
{
    CWaitBar bar;
    bar.SetColors(RGB(0, 0, 255), RGB(255, 255, 255));
    // A step is a third of the way from background to highlight, per channel: (0 - 255) / 3 = -85
    // for red and green, and 0 for blue.
    EXPECT_EQ(bar.Steps(), (std::array<int, 3> { -85, -85, 0 }));
    const std::array<COLORREF, 6> expected { RGB(255, 255, 255), RGB(170, 170, 255), RGB(85, 85, 255), RGB(0, 0, 255),
        RGB(85, 85, 255), RGB(170, 170, 255) };
    EXPECT_EQ(bar.Colors(), expected);
}

TEST(WaitBarTest, StepsRoundHalvesAwayFromZeroAndStopAtTheBackground)
{
    struct Case {
        BYTE highlight, background;
        int step;
    };
    // Rounded steps can overshoot: -101 / 3 becomes -34, and three of those cover 102. Counted
    // from the highlight, they would pass the background by one, which no colour may do.
    for (const Case& c : { Case { 0, 100, -33 }, Case { 0, 101, -34 }, Case { 200, 50, 50 }, Case { 55, 50, 2 } }) {
        CWaitBar bar;
        bar.SetColors(RGB(c.highlight, 0, 0), RGB(c.background, 0, 0));
        EXPECT_EQ(bar.Steps()[0], c.step) << int(c.highlight) << " on " << int(c.background);
        for (COLORREF colour : bar.Colors()) {
            const int red = GetRValue(colour);
            EXPECT_TRUE(c.step >= 0 ? red >= c.background : red <= c.background) << red;
        }
    }
}

TEST(WaitBarTest, TicksRotateTheBandTowardsTheEndAndSixTicksComeBack)
{
    CWaitBar bar;
    bar.SetColors(RGB(0, 0, 255), RGB(255, 255, 255));
    const auto first = bar.Colors();
    bar.Tick();
    // Each colour moves up one index and the last wraps to the front.
    EXPECT_EQ(bar.Colors()[0], first[5]);
    EXPECT_EQ(bar.Colors()[4], first[3]);
    for (int i = 0; i < 5; ++i)
        bar.Tick();
    EXPECT_EQ(bar.Colors(), first);
}

TEST(WaitBarTest, AHundredPixelBarHasSixteenPixelStripesAndALastOfTwenty)
{
    CWaitBar bar;
    bar.SetColors(RGB(0, 0, 255), RGB(255, 255, 255));
    QImage image(100, 10, QImage::Format_RGB32);
    {
        platform::ui::DrawContext dc(image);
        // 100 / 6 gives stripes of 16; the last starts at 80 and takes the remaining 20.
        bar.Paint(dc, 100, 10);
    }
    const auto& colours = bar.Colors();
    EXPECT_EQ(PixelAt(image, 15, 5), colours[0]);
    EXPECT_EQ(PixelAt(image, 16, 5), colours[1]);
    EXPECT_EQ(PixelAt(image, 79, 5), colours[4]);
    EXPECT_EQ(PixelAt(image, 80, 5), colours[5]);
    EXPECT_EQ(PixelAt(image, 99, 9), colours[5]);
}

TEST(WaitBarTest, TheTimerAnimatesOnItsClockUntilStopped)
{
    platform::FakeTickClock clock;
    CWaitBar bar(clock);
    bar.SetColors(RGB(0, 0, 255), RGB(255, 255, 255));
    const auto first = bar.Colors();
    bar.Start(200);
    EXPECT_TRUE(bar.IsRunning());
    clock.Advance(200);
    ASSERT_TRUE(client_test::PumpUntil([&] { return bar.Colors() != first; }));
    bar.Stop();
    const auto stopped = bar.Colors();
    // Five intervals' worth of time. Six ticks would bring back the same colours and hide a timer
    // that was still running.
    clock.Advance(1000);
    client_test::PumpFor(30);
    EXPECT_EQ(bar.Colors(), stopped);
}
