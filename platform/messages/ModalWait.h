// The user-interface thread's synchronous waits (a request awaiting its
// reply, a sleep, the start-up connect): the thread keeps its Qt loop turning
// so that windows keep painting, but user input, and the posted messages,
// sent messages from other threads and timers of every target that does not
// pass the modal wait (MessageTarget::SetPassesModalWait: the waiting dialog),
// are held and delivered in their order once the wait has ended. Game code is
// thus never re-entered while it waits. Works on any thread with a queue;
// waits may nest.
#pragma once

#include "platform/base/Sync.h"
#include "platform/base/Win32Types.h"

namespace platform {

enum class ModalWaitResult {
    Signalled, // the event was set (an auto-reset event is then consumed)
    TimedOut,
    // WM_QUIT arrived for the thread: the wait ends early and the quit stays
    // queued, so that the thread's own loop ends as well.
    Quit,
};

// Waits until the event is set or timeoutMs (INFINITE: for ever) has passed.
ModalWaitResult ModalWaitFor(Event& event, DWORD timeoutMs);
// Waits timeoutMs: TimedOut, or Quit.
ModalWaitResult ModalSleep(DWORD timeoutMs);
// Whether the calling thread is inside a modal wait.
bool InModalWait();

} // namespace platform
