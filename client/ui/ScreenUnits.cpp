/*
 * Turns lengths in 96-per-inch units into screen pixels and places windows by them. ScreenDpi
 * supplies the factor and ScaleByDpi applies it; the point converters cache theirs, while
 * MoveWindowInPoints asks again.
 */
#include "client/ui/ScreenUnits.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int kLogicalDpi = 96;

int ScreenDpi(bool horizontal)
{
    // Without a GUI application object the screen is not asked for, and 96 leaves lengths
    // unchanged.
    const QScreen* screen
        = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return kLogicalDpi;
    return static_cast<int>(horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY());
}

} // namespace

int ScaleByDpi(int value, int dotsPerInch)
{
    // The product is formed in 64 bits so it cannot overflow; 10 at 120 dots gives 12.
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

int MoveWindowInPoints(QWidget* window, int x, int y, int width, int height, bool repaint)
{
    if (!window)
        return 0;
    const int dpiX = ScreenDpi(true);
    const int dpiY = ScreenDpi(false);
    window->setGeometry(ScaleByDpi(x, dpiX), ScaleByDpi(y, dpiY), ScaleByDpi(width, dpiX), ScaleByDpi(height, dpiY));
    if (repaint)
        window->update();
    return 1;
}
