/*
 * Fills a timed action's parameter block and decides from its step clock whether the next step is
 * due.
 */
#include "engine/objects/Apply.h"

void InitApplyParams(
    ApplyParams& params, DWORD lastTime, LONG interval, LONG completionType, EventData completionData, LONG target)
{
    params = ApplyParams {};
    params.SetStepClock(lastTime);
    params.SetStartTime(lastTime);
    params.p[3] = interval;
    params.p[4] = ApplyParams::kNoPosition;
    params.p[5] = ApplyParams::kNoPosition;
    params.completion = HandlerEntry { completionType, std::move(completionData), target };
}

int IsApplyStepDue(ApplyParams& params, DWORD now, DWORD clockMode)
{
    const DWORD interval = static_cast<DWORD>(params.Interval());
    // Unsigned differences, so the test holds across the clock's wrap.
    if (now - params.StepClock() < interval)
        return 0;
    // Interval 100, clock 1000, now 1250: mode 1 sets 1250, otherwise 1100, so steps missed are
    // still due until the clock catches up.
    params.SetStepClock(clockMode == 1 ? now : params.StepClock() + interval);
    return 1;
}
