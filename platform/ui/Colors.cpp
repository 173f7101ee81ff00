#include "platform/ui/Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform::ui {

namespace {

// Each system colour is one role of the application's palette, so a palette
// set by the skin recolours every window the program draws; the fixed value
// stands where there is no GUI application (tools, plain tests).
struct SysColorRole {
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    COLORREF fallback;
};

constexpr SysColorRole kSysColors[] = {
    { COLOR_MENU, QPalette::Active, QPalette::Window, RGB(240, 240, 240) },
    { COLOR_WINDOW, QPalette::Active, QPalette::Base, RGB(255, 255, 255) },
    { COLOR_MENUTEXT, QPalette::Active, QPalette::WindowText, RGB(0, 0, 0) },
    { COLOR_WINDOWTEXT, QPalette::Active, QPalette::Text, RGB(0, 0, 0) },
    { COLOR_HIGHLIGHT, QPalette::Active, QPalette::Highlight, RGB(0, 120, 215) },
    { COLOR_HIGHLIGHTTEXT, QPalette::Active, QPalette::HighlightedText, RGB(255, 255, 255) },
    { COLOR_BTNFACE, QPalette::Active, QPalette::Button, RGB(240, 240, 240) },
    { COLOR_BTNSHADOW, QPalette::Active, QPalette::Mid, RGB(160, 160, 160) },
    { COLOR_GRAYTEXT, QPalette::Disabled, QPalette::WindowText, RGB(109, 109, 109) },
    { COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText, RGB(0, 0, 0) },
    { COLOR_BTNHIGHLIGHT, QPalette::Active, QPalette::Light, RGB(255, 255, 255) },
    { COLOR_3DDKSHADOW, QPalette::Active, QPalette::Shadow, RGB(105, 105, 105) },
    { COLOR_3DLIGHT, QPalette::Active, QPalette::Midlight, RGB(227, 227, 227) },
};

} // namespace

COLORREF GetSysColor(int index)
{
    for (const SysColorRole& entry : kSysColors) {
        if (entry.index != index)
            continue;
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
            return entry.fallback;
        return FromQColor(QGuiApplication::palette().color(entry.group, entry.role));
    }
    return RGB(0, 0, 0);
}

QPalette::ColorRole SysColorPaletteRole(int index)
{
    for (const SysColorRole& entry : kSysColors)
        if (entry.index == index)
            return entry.role;
    return QPalette::NoRole;
}

} // namespace platform::ui
