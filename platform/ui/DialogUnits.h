// Dialog units: dialog templates give every size in quarters of the dialog
// font's average character width and eighths of its height.
#pragma once

#include "platform/base/Win32Types.h"

class QFont;

namespace platform::ui {

class DialogUnits {
public:
    constexpr DialogUnits(int baseX, int baseY)
        : m_baseX(baseX)
        , m_baseY(baseY)
    {
    }

    // The base units of a font as the system measures them: the average width
    // of the 52 Latin letters, rounded, and the font's full line height.
    static DialogUnits FromFont(const QFont& font);

    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }
    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    // A template rectangle (x, y, width, height in units) in client pixels.
    RECT ToPixels(int x, int y, int cx, int cy) const;

private:
    int m_baseX;
    int m_baseY;
};

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c);

} // namespace platform::ui
