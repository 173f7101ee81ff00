// CMJTablePane: what the frame and the notice dispatcher ask of the table
// pane, whichever of the two tables it shows (the classic table view or
// this client's engine-hosted view): both run the one-second game timer
// under the same id that drives the turn clock.
#pragma once

#include "platform/base/Win32Types.h"

class CMJTablePane {
public:
    static constexpr UINT kGameTimerId = 10000;
    static constexpr UINT kGameTimerPeriodMs = 1000;

    virtual ~CMJTablePane() = default;
};
