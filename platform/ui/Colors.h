// COLORREF values (0x00BBGGRR) at the toolkit's edge, and the system colours
// the program's windows are drawn with.
#pragma once

#include "platform/base/Win32Types.h"

#include <QColor>
#include <QPalette>

namespace platform::ui {

inline QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline COLORREF FromQColor(const QColor& c)
{
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

// The system colour indices the program asks for.
enum SysColorIndex {
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
};

// The colour of the application's palette that stands for the index (one
// table, so a skin's palette recolours everything drawn in system colours);
// a fixed classic scheme where no GUI application runs; black for an index
// the program never asks for.
COLORREF GetSysColor(int index);
// The palette role an index reads (NoRole for others).
QPalette::ColorRole SysColorPaletteRole(int index);

} // namespace platform::ui
