// What the caller of a timed message box chooses: the texts, the type (icon
// and second button), the countdown, the sizes and the hooks into the
// application (its title, its sound player, its main window, its signed links).
#pragma once

#include "platform/base/Win32Types.h"

#include <functional>
#include <string>

struct TimedBoxSettings {
    std::string message; // GBK
    std::string firstCaption; // empty: the template's "确定"
    std::string secondCaption; // empty: the template's "取消"
    std::string title; // the window title: the game's title
    int countdown = 10; // seconds
    int type = 0; // 0, 16, 33, 48, 65 or any other (see CTimedBoxBase)
    int extraHeight = 0; // pixels
    int extraWidth = 0; // pixels
    bool singleButton = false;
    bool focusFirst = false;
    COLORREF messageColor = 0;
    // Plays a wave resource of the program (29014 as the box opens); may be empty.
    std::function<void(int resourceId)> playSound;
};

// What the modeless box needs besides.
struct ModelessBoxSettings : TimedBoxSettings {
    std::string linkAddress; // opened by the first button; empty: none
    bool signLink = false; // the address is signed by the application before it is opened
    HWND mainWindow = 0; // gets WM_CLOSE when the box goes; 0: none
    // Signs an address (the application's signed-URL builder); empty: the address as it is.
    std::function<std::string(const std::string& address, bool sign)> buildSignedUrl;
    // Opens an address outside the program; empty: the desktop's browser (http and https only).
    std::function<bool(const std::string& address)> openAddress;
};
