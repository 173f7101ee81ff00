// How the world maps onto the view: the view's size and halves, the view
// centre in world coordinates and the world's size.
#pragma once

#include "platform/base/Win32Types.h"

struct ViewportRecord {
    LONG halfWidth = 0;
    LONG halfHeight = 0;
    LONG viewWidth = 0;
    LONG viewHeight = 0;
    LONG centreX = 0; // world coordinates
    LONG centreY = 0;
    LONG worldWidth = 0;
    LONG worldHeight = 0;
};
