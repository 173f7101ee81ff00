// Where the main frame comes back to when it is un-maximised: inside the
// work area with room around it for the window manager's title bar and
// edges, whatever the screen.
#include "client/app/FramePlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(FramePlacement, TheNormalFrameLiesCentredInsideTheWorkArea)
{
    struct Case {
        const char* name;
        QRect area;
        QSize least;
        QRect expected;
    };
    const Case cases[] = {
        { "a 1280 x 800 screen", QRect(0, 0, 1280, 800), QSize(900, 560), QRect(64, 40, 1152, 720) },
        { "1366 x 768 under a panel", QRect(0, 30, 1366, 738), QSize(900, 560), QRect(68, 67, 1229, 664) },
        { "a second screen on the right", QRect(1280, 0, 1920, 1080), QSize(900, 560), QRect(1376, 54, 1728, 972) },
        { "a least size above nine tenths", QRect(0, 0, 1000, 600), QSize(950, 560), QRect(25, 20, 950, 560) },
        { "a least size above the area", QRect(0, 0, 800, 600), QSize(900, 700), QRect(0, 0, 800, 600) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect place = NormalFrameRect(c.area, c.least);
        EXPECT_EQ(place, c.expected);
        EXPECT_TRUE(c.area.contains(place));
    }
}

} // namespace
