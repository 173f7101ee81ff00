// One entry of a control's handler table: the event type to post when the
// input event of the entry's number comes, what it carries (none: the input
// manager sends a copy of its pointer state) and the control it goes to
// (0: through the queue to the game or the engine's own commands).
#pragma once

#include "engine/events/EventData.h"
#include "platform/base/Win32Types.h"

struct HandlerEntry {
    LONG command = 0;
    EventData data;
    LONG target = 0;
};
