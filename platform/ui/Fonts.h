// The program's fonts are named as on the system it was made for ("宋体" and
// its kin). Those faces are not on a Linux desktop; the installed CJK faces
// stand in for them, so that every dialog keeps the metrics it was laid out with.
#pragma once

#include <QFont>
#include <string_view>

namespace platform::ui {

// Maps the system's Chinese face names onto the installed CJK fonts. Call
// once at start, after the QApplication exists (MakeFont also does); calling again
// does nothing.
void InstallFontSubstitutes();

// A font by GBK face name and point size, sized in pixels as the system
// sizes it: an em of points x dpi / 72 (rounded), on the primary screen's dpi.
QFont MakeFont(std::string_view gbkFace, int points, bool bold = false);

// The font menus are drawn in, and the height of a menu line
// (SM_CYMENU): the font's height with room above and below.
QFont GetMenuFont();
int GetMenuItemHeight();

// The screen's logical dots per inch (96 on the offscreen platform).
int ScreenDpiY();

} // namespace platform::ui
