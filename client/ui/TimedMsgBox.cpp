#include "client/ui/TimedMsgBox.h"

CTimedMsgBox::CTimedMsgBox(const TimedBoxSettings& settings, QWidget* parent, const platform::TickClock& clock)
    : CTimedBoxBase(settings, parent, clock)
{
}

int CTimedMsgBox::Run()
{
    // The buttons end the dialog with IDOK (1) and IDCANCEL (2): the numbers the callers expect.
    return RunModal() == platform::ui::IDCANCEL ? 2 : 1;
}
