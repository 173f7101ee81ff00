/*
 * Scales lengths from the 96-dot unit to the primary screen's dots, each axis with its own factor.
 */
#include "client/ScreenUnits.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr int kLogicalDpi = 96;

int ScreenDpi(bool horizontal)
{
    // Without a GUI application the cast gives null, and the screen is not asked for.
    const QScreen* screen
        = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return kLogicalDpi;
    return static_cast<int>(horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY());
}

} // namespace

int ScaleByDpi(int value, int dotsPerInch)
{
    // Multiplied first, in 64 bits: 10 at 120 dots gives 1200 / 96 = 12.
    return static_cast<int>(static_cast<long long>(value) * dotsPerInch / kLogicalDpi);
}

int PointsToPixelsX(int value)
{
    static const int dpi = ScreenDpi(true);
    return ScaleByDpi(value, dpi);
}

int PointsToPixelsY(int value)
{
    static const int dpi = ScreenDpi(false);
    return ScaleByDpi(value, dpi);
}
