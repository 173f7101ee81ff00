// A thread with a message queue and a loop: the communication thread and each
// socket thread. The loop runs until the thread takes WM_QUIT. Nothing can end
// it by force: stopping is cooperative, and whoever stops it decides what to
// do when it does not end in time.
#pragma once

#include "platform/base/TickClock.h"
#include "platform/base/Win32Types.h"

#include <memory>

namespace platform {

class MessageThread {
public:
    // Timers of the thread run on the given clock (the system clock by default).
    explicit MessageThread(const TickClock& timerClock = SystemClock());
    MessageThread(const MessageThread&) = delete;
    MessageThread& operator=(const MessageThread&) = delete;
    // Ends a thread that still runs: WM_QUIT, then waits as long as it takes,
    // since the thread runs this object's code. A derived class whose
    // overrides the thread still calls stops it in its own destructor
    // (Quit(INFINITE)): by the time this one runs, they are gone.
    virtual ~MessageThread();

    // Starts the thread and returns when it is ready: its queue exists and
    // InitInstance has returned. false when it could not start or InitInstance
    // refused (the thread has then ended). A thread runs once.
    bool Start();
    // The thread's id for PostThreadMessage; 0 before Start.
    DWORD ThreadId() const;
    // Whether the thread has started and not yet ended.
    bool IsRunning() const;

    // Waits up to timeoutMs (INFINITE: for ever) for the thread to end; true
    // when it has ended (or never started).
    bool Join(DWORD timeoutMs);
    // Posts WM_QUIT and waits as Join does.
    bool Quit(DWORD timeoutMs);
    // The exit code: WM_QUIT's wParam, or ExitInstance's result once it ran.
    int ExitCode() const;

protected:
    // On the new thread, before the loop: make the thread's targets here so
    // that they belong to it. false ends the thread.
    virtual bool InitInstance() { return true; }
    // On the thread, for each thread message (no window) it takes.
    virtual void OnThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // On the thread, after the loop (also after a refused InitInstance):
    // destroy the thread's targets here. The result becomes the exit code.
    virtual int ExitInstance(int exitCode) { return exitCode; }

private:
    class Runner;
    friend class Runner;
    std::unique_ptr<Runner> m_runner;
};

} // namespace platform
