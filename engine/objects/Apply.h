// Timed actions (applies): a record with a step function that the object
// manager calls at a fixed step interval until it reports that it is
// finished. Applies chain on a key so that they run one after another, wait
// while held or while their group is being built, and end with a completion
// event. Requests are deferred commands on applies and groups that travel
// through the same pending list.
#pragma once

#include "engine/objects/HandlerEntry.h"

#include <array>
#include <vector>

class CEntity;
class CObjectManager;

// The block a step function works on.
struct ApplyParams {
    static constexpr int kWords = 17;
    static constexpr LONG kNoPosition = -100;

    // p0 step clock, p1 duration or count, p2 start time, p3 step interval,
    // p4 and p5 (-100 by default) and p6 to p16 belong to the kind.
    std::array<LONG, kWords> p {};
    EventData data;
    LONG ownsData = 0; // 1: the data goes when the apply ends
    // Posted when the apply ends: command = the event type (0: nothing).
    HandlerEntry completion;

    DWORD StepClock() const { return static_cast<DWORD>(p[0]); }
    void SetStepClock(DWORD t) { p[0] = static_cast<LONG>(t); }
    DWORD StartTime() const { return static_cast<DWORD>(p[2]); }
    void SetStartTime(DWORD t) { p[2] = static_cast<LONG>(t); }
    LONG Interval() const { return p[3]; }
};

// p0 = p2 = the given time (the engine time of the last clock read), the
// interval, p4 = p5 = -100, every other word 0, then the completion event.
void InitApplyParams(
    ApplyParams& params, DWORD lastTime, LONG interval, LONG completionType, EventData completionData, LONG target);

// Due when now >= step clock + interval (unsigned). When due the step clock
// jumps to now in clock mode 1, else it advances by exactly one interval.
int IsApplyStepDue(ApplyParams& params, DWORD now, DWORD clockMode);

// (target entity or null, parameters, object manager, now) -> nonzero when finished.
using ApplyStep = int (*)(CEntity* target, ApplyParams& params, CObjectManager& core, DWORD now);

// Apply flags.
inline constexpr LONG APPLY_DESTROY_TARGET = 0x1;
inline constexpr LONG APPLY_CHAIN_HEAD = 0x10;

// Stop levels: a stop of level L reaches the applies whose level is at most L.
inline constexpr LONG APPLY_LEVEL_GAME = 2;
inline constexpr LONG APPLY_LEVEL_DESTROY = 7;

// Stop modes (the lowest byte of a stop's mode).
inline constexpr int STOP_KEEP_EVENT = 0; // the event is posted when the apply ends
inline constexpr int STOP_DROP_EVENT = 1; // the event type cleared, its data let go
// Any other mode clears the event type and leaves the data.

struct CApply {
    LONG id = 0; // 0: stopped, ended at the next pass
    LONG flags = 0;
    ApplyParams params;
    // The target is looked up by its id whenever a step or the completion
    // needs it, so an apply outliving its entity never reaches freed memory.
    LONG targetId = 0;
    ApplyStep step = nullptr;
    LONG chainKey = 0; // 0 = no chain
    LONG group = 0; // the current group when the apply was promoted
    LONG holdValue = 0;
    LONG waiting = 0; // 1: not stepped
    LONG level = 0;
    LONG follower = 0; // the apply waiting behind this one on its chain
    // It changes only its target's look and never ends by itself (a looping
    // animation, a blink): while the target is not drawn no frame needs it.
    bool lookOnly = false;
};

// Request kinds.
inline constexpr LONG REQ_ENTER_GROUP = 1;
inline constexpr LONG REQ_NEXT_GROUP = 2;
inline constexpr LONG REQ_LEAVE_GROUP = 4;
inline constexpr LONG REQ_START_GROUP = 8;
inline constexpr LONG REQ_RESUME_CHAIN = 16;
inline constexpr LONG REQ_RESUME_TARGET = 64;
inline constexpr LONG REQ_STOP_APPLY = 256;
inline constexpr LONG REQ_STOP_TARGET = 512;
inline constexpr LONG REQ_HOLD_TARGET = 4096;
inline constexpr LONG REQ_HOLD_APPLY = 8192;

// A deferred command, carried out in order at the start of the next pass.
struct ApplyRequest {
    LONG kind = 0;
    LONG group = 0; // REQ_ENTER_GROUP, REQ_START_GROUP
    LONG chainKey = 0; // REQ_RESUME_CHAIN; REQ_STOP_APPLY without an apply id
    LONG value = 0; // the hold value of the holds (0: the apply's own id)
    int mode = 0; // the stop mode
    LONG level = 0; // the highest level a stop reaches
    LONG subject = 0; // an entity id or an apply id
};

struct ApplyGroup {
    LONG parent = 0;
    LONG members = 0;
    LONG previous = 0;
    LONG next = 0;
    // Acted on when the group finishes (nothing in the engine sets them).
    LONG resumeChain = 0;
    LONG resumeApply = 0;
    HandlerEntry completion;
};

// A set of applies released as one (nothing in the engine makes one; it
// only releases them at shut-down).
struct ApplySet {
    bool active = false;
    std::vector<LONG> applyIds;
    EventData data;
    LONG ownsData = 0;
    LONG completionType = 0;
    EventData completionData;
};
