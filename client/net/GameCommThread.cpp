#include "client/net/GameCommThread.h"

#include "client/net/CommMessages.h"
#include "platform/messages/MessageDiscard.h"
#include "platform/messages/MessageTarget.h"
#include "platform/messages/Messages.h"
#include "platform/messages/WindowMessages.h"

namespace {

// A heap text travelling in wParam that is never delivered is freed where it is dropped.
void DiscardHeapText(UINT, WPARAM wParam, LPARAM)
{
    delete reinterpret_cast<std::string*>(wParam);
}

void RegisterDiscarders()
{
    platform::SetMessageDiscarder(WM_COMM_WAIT_TEXT, &DiscardHeapText);
    // WM_SKIN_COMMAND gets none: the frame posts it to itself with a command
    // number, and the skin path goes to the dialog by a send, never queued.
}

} // namespace

// The thread's main window: nothing is sent to it; it is the thread's own handle.
class CGameCommThread::HiddenWindow final : public platform::MessageTarget {
public:
    LRESULT WindowProc(UINT, WPARAM, LPARAM) override { return 0; }
};

CGameCommThread::CGameCommThread(std::string skinIniPath, const platform::TickClock& clock)
    : MessageThread(clock)
    , m_waitDialog(std::make_unique<CCommWaitDlg>(std::move(skinIniPath), clock))
{
    RegisterDiscarders();
}

CGameCommThread::~CGameCommThread()
{
    // The thread must be gone before the dialog it posts to.
    if (IsRunning())
        Quit(INFINITE);
}

bool CGameCommThread::StartThread()
{
    m_waitDialog->CreateModeless();
    return Start();
}

bool CGameCommThread::Stop(DWORD timeoutMs)
{
    if (!IsRunning())
        return true;
    PostThreadMessage(ThreadId(), WM_COMM_QUIT, 0, 0);
    return Join(timeoutMs);
}

bool CGameCommThread::InitInstance()
{
    m_hiddenWindow = std::make_unique<HiddenWindow>();
    return true;
}

int CGameCommThread::ExitInstance(int exitCode)
{
    m_hiddenWindow.reset();
    return exitCode;
}

void CGameCommThread::OnThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NET_NOTIFY:
        RelayNotice(wParam, lParam);
        break;
    case WM_COMM_SET_TARGET:
        m_target = static_cast<HWND>(wParam);
        break;
    case WM_COMM_QUIT:
        if (m_waitShown)
            PostMessage(WaitDialogWindow(), WM_COMM_WAIT_TEXT, 0, 0);
        m_waitShown = false;
        PostQuitMessage(0);
        break;
    case WM_COMM_WAIT_TEXT:
        OnWaitText(wParam, lParam);
        break;
    default:
        platform::DiscardMessage(message, wParam, lParam);
        break;
    }
}

void CGameCommThread::RelayNotice(WPARAM wParam, LPARAM lParam)
{
    const HWND target = m_target.load();
    if (target != 0 && IsWindow(target) && PostMessage(target, WM_NET_NOTIFY, wParam, lParam))
        return;
    // Before the frame is known, or after it has gone, the notice is lost; its blocks are freed here.
    platform::DiscardMessage(WM_NET_NOTIFY, wParam, lParam);
}

void CGameCommThread::OnWaitText(WPARAM wParam, LPARAM lParam)
{
    std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(wParam));
    if (!text) {
        if (!m_waitShown)
            return; // hiding a hidden dialog changes nothing
        m_waitShown = false;
        PostMessage(WaitDialogWindow(), WM_COMM_WAIT_TEXT, 0, 0);
        return;
    }
    // The dialog takes a copy of its own; the thread's copy ends here.
    auto copy = std::make_unique<std::string>(*text);
    if (PostMessage(WaitDialogWindow(), WM_COMM_WAIT_TEXT, reinterpret_cast<WPARAM>(copy.get()), lParam)) {
        copy.release();
        m_waitShown = true;
    }
}

bool CGameCommThread::PostWaitText(DWORD threadId, std::string_view gbk, int seconds)
{
    auto text = std::make_unique<std::string>(gbk);
    if (!PostThreadMessage(threadId, WM_COMM_WAIT_TEXT, reinterpret_cast<WPARAM>(text.get()), seconds))
        return false;
    text.release(); // the thread's now
    return true;
}

bool CGameCommThread::PostHideWaitText(DWORD threadId)
{
    return PostThreadMessage(threadId, WM_COMM_WAIT_TEXT, 0, 0) != FALSE;
}
