// Where the engine's host window shows a point of the logical screen, as the
// engine maps it: the margin around the logical screen, then the stretch of
// the frame's surface to the window.
#pragma once

#include "engine/objects/GameBase.h"

#include <QPointF>

namespace testing_support {

inline QPointF WindowPointOf(const CGameBase& game, double x, double y)
{
    const SIZE margin = game.GetViewMargin();
    return QPointF((x + margin.cx) * game.GetDeviceWidth() / game.GetSurfaceWidth(),
        (y + margin.cy) * game.GetDeviceHeight() / game.GetSurfaceHeight());
}

} // namespace testing_support
