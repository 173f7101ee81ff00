// What the panes ask of the application's settings: the colour the panes
// are painted in, and the player's settings dialog.
#pragma once

#include "platform/base/Win32Types.h"

class PaneSettings {
public:
    virtual ~PaneSettings() = default;

    virtual COLORREF GetPaneBackColor() = 0;
    // The settings dialog over the main window, its values kept on OK.
    virtual void ShowSettings() = 0;
};
