// The thread of one packet socket: a message thread whose hidden socket
// window takes the socket's events (WM_NET_SOCKET_EVENT), raised from Qt
// socket notifiers over the non-blocking socket, and hands them to the
// socket's handler on this thread.
#pragma once

#include "platform/base/Win32Types.h"
#include "platform/messages/MessageThread.h"

#include <atomic>
#include <functional>
#include <memory>

class QSocketNotifier;

// The start-up and exit steps that register the hidden socket window's class
// elsewhere: here socket windows are message targets and need no class, so
// both succeed at once and are kept for the callers' sake.
inline BOOL RegisterSocketWindowClass()
{
    return TRUE;
}
inline BOOL UnregisterSocketWindowClass()
{
    return TRUE;
}

class CSocketThread : public platform::MessageThread {
public:
    struct Handlers {
        // WM_NET_SOCKET_EVENT; for FD_READ, 0 means the stream has ended and
        // reading stops for good.
        std::function<int(WORD event, WORD error)> onSocketEvent;
        std::function<void()> onThreadReady; // WM_NET_THREAD_READY
    };

    CSocketThread(int socket, Handlers handlers);
    ~CSocketThread() override;

    // The socket window's handle once the thread runs (0 before and after).
    HWND SocketWindow() const { return m_window.load(); }
    // From any thread: raise one FD_WRITE as soon as the socket can take
    // more data (a sender found it full).
    void ArmWritable();

protected:
    bool InitInstance() override;
    void OnThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int ExitInstance(int exitCode) override;

private:
    class Window;
    void OnReadable();
    void OnWritable();

    const int m_socket;
    Handlers m_handlers;
    std::atomic<HWND> m_window { 0 };
    // Made and destroyed on the thread itself.
    std::unique_ptr<Window> m_windowTarget;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
};
