// A window in the Windows sense: something with a handle that messages are
// posted and sent to. The handle is registered when the target is made and
// withdrawn when it goes; from then on every post and send to it fails.
//
// A target belongs to the thread that made it: its window procedure runs on
// that thread only, and it must be destroyed there (or after that thread's
// message loop has ended), so that no message is being handled while it goes.
#pragma once

#include "platform/base/Win32Types.h"

namespace platform {

class MessageTarget {
public:
    MessageTarget();
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;
    virtual ~MessageTarget();

    // The target's handle; never 0 and never reused within a run.
    HWND Handle() const { return m_handle; }
    // The id of the thread whose messages the target takes.
    DWORD ThreadId() const { return m_threadId; }

    // A target that passes the modal wait (the waiting dialog) keeps taking
    // its posted messages and timers while its thread waits; every other
    // target's are held until the wait ends.
    void SetPassesModalWait(bool passes);
    bool PassesModalWait() const;

    // Every posted, sent and timer message of the target.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;

private:
    HWND m_handle = 0;
    DWORD m_threadId = 0;
};

} // namespace platform
