/*
 * Checks that a window's position and size given in points are scaled by the screen's horizontal
 * and vertical DPI separately, and that a null window gives 0.
 */
#include "client/ui/ScreenUnits.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

TEST(MoveWindowInPoints, ScalesEachSideByItsOwnFactor)
{
    QWidget window;
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Cut to whole numbers, because the expected rectangle is computed from integer DPI values.
    const int dpiX = static_cast<int>(screen->logicalDotsPerInchX());
    const int dpiY = static_cast<int>(screen->logicalDotsPerInchY());

    EXPECT_EQ(MoveWindowInPoints(&window, 10, 20, 300, 200, true), 1);
    EXPECT_EQ(window.geometry(),
        QRect(ScaleByDpi(10, dpiX), ScaleByDpi(20, dpiY), ScaleByDpi(300, dpiX), ScaleByDpi(200, dpiY)));
    EXPECT_EQ(MoveWindowInPoints(nullptr, 0, 0, 1, 1, false), 0);
}
