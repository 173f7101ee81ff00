// Blocking work (a name look-up, a connect) that must not freeze the
// windows: on the user-interface thread it runs on a thread of its own while
// the user-interface thread waits in the modal wait, so that the waiting
// dialog keeps painting however long it takes; on any other thread it runs
// at once.
#pragma once

#include <atomic>
#include <functional>

// The work's cancel flag is raised when a quit ends the wait; the work still
// runs to its end before this returns. false when a quit came.
// Whether the calling thread is the user-interface thread (the thread of the
// application object).
bool OnUserInterfaceThread();

using BlockingWork = std::function<void(const std::atomic<bool>& cancel)>;
bool RunBesideModalWait(const BlockingWork& work);
