// One engine event: its type (0 means none), what it carries, and the
// control it is aimed at (0: nobody in particular; the dispatcher hands it
// to the game or to the engine's own commands by its type).
#pragma once

#include "engine/events/EventData.h"
#include "platform/base/Win32Types.h"

struct EngineEvent {
    LONG type = 0;
    EventData data;
    LONG target = 0;
};
