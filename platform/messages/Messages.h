// Posted and sent messages, thread messages and timers with their Windows
// meaning, on top of Qt's event system. Each thread that uses them gets a
// message queue of its own the first time it does; the queue's messages are
// delivered by that thread's Qt event loop (a MessageThread, the application's
// loop, a modal wait) or by PumpMessages. A QCoreApplication must exist.
//
// Blocks travel in wParam and lParam: a posted block belongs to the receiver
// from the moment the post succeeds, and stays the sender's when it fails.
#pragma once

#include "platform/base/TickClock.h"
#include "platform/base/Win32Types.h"

#include <functional>

// The id of the calling thread's message queue (made on first use); never 0.
DWORD GetCurrentThreadId();

// Queues the message for the target's thread and returns at once. FALSE when
// the handle has gone or its thread's loop has ended. A post to handle 0 is a
// thread message to the calling thread.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the target's window procedure and returns its result: directly on the
// target's own thread; from another thread it waits until the target's thread
// has handled it, handling meanwhile the messages sent to the waiting thread
// so that two threads sending to each other do not lock. 0 when the handle has
// gone or its thread ends before handling the message.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message for the thread itself (no window). FALSE when no thread
// with that id has a queue, or its loop has ended.
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Posts WM_QUIT with the exit code to the calling thread. A message thread's
// loop ends on it; on the application's thread it ends the application's
// loop (QCoreApplication::exit).
void PostQuitMessage(int exitCode);
// Whether the handle names a target whose thread is still taking messages.
BOOL IsWindow(HWND window);

// Sends WM_TIMER (wParam = id) to the target every elapse ms (at least 1 ms),
// measured on the target thread's timer clock. Setting an id again restarts
// it with the new period. A timer that is due while its WM_TIMER still waits
// in the queue adds no second one. Non-zero on success (the id, 1 for id 0);
// 0 when the handle has gone.
UINT SetTimer(HWND window, UINT id, UINT elapseMs);
// Stops the timer and removes its WM_TIMER still waiting in the queue. FALSE
// when no such timer exists.
BOOL KillTimer(HWND window, UINT id);

namespace platform {

// Delivers the calling thread's pending messages and due timers, then Qt's
// pending events of the thread; returns without waiting. For code that waits
// in a loop of its own, and for tests that drive a fake clock.
void PumpMessages();

// The clock the calling thread's timers are measured on (the system clock
// unless told otherwise). Running timers keep their periods, counted from
// the new clock's present. A clock other than the system clock is looked at
// every few milliseconds while timers run, so a test may move it from any
// thread. The clock must outlive its use.
void SetThreadTimerClock(const TickClock& clock);

// Frees the blocks of a posted message that cannot be delivered: its target
// went after the post, or its thread's loop ended with it still queued, or a
// thread message found no handler. One per message number, process-wide;
// called on the thread that drops the message. nullptr removes it.
using MessageDiscarder = void (*)(UINT message, WPARAM wParam, LPARAM lParam);
void SetMessageDiscarder(UINT message, MessageDiscarder discarder);

// What a thread that is not a MessageThread does with its thread messages
// (without one they are discarded). Set on the thread itself.
using ThreadMessageHandler = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;
void SetThreadMessageHandler(ThreadMessageHandler handler);

} // namespace platform
