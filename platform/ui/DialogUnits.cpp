/*
 * Measures a font to get the two base units of a dialog, then scales template coordinates by them,
 * horizontally in quarters and vertically in eighths. Both directions go through MulDiv, so they
 * round alike.
 */
#include "platform/ui/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <cstdint>

namespace platform::ui {

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The 64-bit product can't overflow. Rounding works on magnitudes: -5 * 1 / 2 gives (5 + 1) /
    // 2 = 3, then -3.
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = (c > 0 ? c : -c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = ((product < 0 ? -product : product) + half) / (c > 0 ? c : -c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

DialogUnits DialogUnits::FromFont(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters
        = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int baseX = (letters / 26 + 1) / 2;
    const int baseY = metrics.height();
    return DialogUnits(baseX > 0 ? baseX : 1, baseY > 0 ? baseY : 1);
}

int DialogUnits::ToPixelsX(int units) const
{
    return MulDiv(units, m_baseX, 4);
}
int DialogUnits::ToPixelsY(int units) const
{
    return MulDiv(units, m_baseY, 8);
}

RECT DialogUnits::ToPixels(int x, int y, int cx, int cy) const
{
    // Position and size round separately, so a width never depends on x: with base 7, x 3 and cx 3
    // give 5 and 10, though 6 units alone give 11.
    const LONG left = ToPixelsX(x);
    const LONG top = ToPixelsY(y);
    return RECT { left, top, left + ToPixelsX(cx), top + ToPixelsY(cy) };
}

} // namespace platform::ui
