// The margin the engine shows around its logical screen: pictures that lie
// partly off the logical screen's edges stay in sight, and the surface the
// frame is drawn on takes the window's shape, so that the stretch to the
// window scales both ways alike.
#pragma once

#include "platform/base/Win32Types.h"

// The margin on each side for a logical screen shown in a window of the
// device size: at least the minimum, and with keepAspect the surface
// (logical + 2 x margin) as near the window's shape as whole pixels allow.
// A window of no size keeps the minimum; the surface grows to at most three
// times the logical screen each way.
SIZE FitViewMargin(SIZE logical, SIZE minimum, SIZE device, bool keepAspect);
