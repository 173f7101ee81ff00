// CTimedMsgBox: the modal timed message box. It asks a question and returns
// the pressed button, or the one its countdown pressed.
#pragma once

#include "client/ui/TimedBoxBase.h"

class CTimedMsgBox : public CTimedBoxBase {
public:
    explicit CTimedMsgBox(const TimedBoxSettings& settings, QWidget* parent = nullptr,
        const platform::TickClock& clock = platform::SystemClock());

    // Runs the box; 1 for the first button, 2 for the second. Countdown() then
    // gives the seconds left.
    int Run();
};
