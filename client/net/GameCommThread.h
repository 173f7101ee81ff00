// CGameCommThread: the communication thread. It relays each connection's
// notices (WM_NET_NOTIFY) to the main frame, so that the socket threads never
// need the frame's window, and it drives the waiting dialog, whose widget it
// makes on the user-interface thread before it starts.
#pragma once

#include "client/ui/CommWaitDlg.h"
#include "platform/base/TickClock.h"
#include "platform/messages/MessageThread.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

class CGameCommThread : public platform::MessageThread {
public:
    // How long Stop waits for the thread to end.
    static constexpr DWORD kStopWaitMs = 1000;

    // skinIniPath: the skin the waiting dialog starts with. The clock drives
    // the dialog's auto-hide and wait-bar timers.
    explicit CGameCommThread(std::string skinIniPath, const platform::TickClock& clock = platform::SystemClock());
    ~CGameCommThread() override;

    // On the user-interface thread: makes the waiting dialog there (hidden),
    // then starts the thread. false when the thread could not start.
    bool StartThread();
    // Posts WM_COMM_QUIT and waits up to timeoutMs; true when the thread has
    // ended. A thread cannot be ended by force: on false it still runs this
    // object's code, and the owner must keep the object alive.
    bool Stop(DWORD timeoutMs = kStopWaitMs);

    CCommWaitDlg* WaitDialog() const { return m_waitDialog.get(); }
    HWND WaitDialogWindow() const { return m_waitDialog ? m_waitDialog->Handle() : 0; }
    HWND TargetWindow() const { return m_target.load(); }

    // From any thread: WM_COMM_WAIT_TEXT with a heap copy of the text and the
    // auto-hide seconds (0: none). false, with nothing left allocated, when the
    // thread does not take it.
    static bool PostWaitText(DWORD threadId, std::string_view gbk, int seconds);
    static bool PostHideWaitText(DWORD threadId);

protected:
    bool InitInstance() override;
    void OnThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int ExitInstance(int exitCode) override;

private:
    class HiddenWindow;

    void RelayNotice(WPARAM wParam, LPARAM lParam);
    void OnWaitText(WPARAM wParam, LPARAM lParam);

    std::unique_ptr<CCommWaitDlg> m_waitDialog; // lives on the user-interface thread
    std::unique_ptr<HiddenWindow> m_hiddenWindow; // the thread's own window, made and destroyed on it
    std::atomic<HWND> m_target { 0 };
    bool m_waitShown = false; // on the thread: whether the dialog is showing a text
};
