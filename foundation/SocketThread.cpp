/*
 * Turns the readiness of one socket into window messages, which reach the owner's handlers on this
 * thread. InitInstance builds the window and both notifiers, and ExitInstance takes them down.
 * Reading goes on until the handler returns 0, while writing is reported once per ArmWritable call
 * that finds a window.
 */
#include "foundation/SocketThread.h"

#include "foundation/NetMessages.h"
#include "platform/messages/MessageTarget.h"
#include "platform/messages/Messages.h"

#include <QSocketNotifier>

namespace {

// Private to the socket window: a sender asks for one FD_WRITE.
constexpr UINT kArmWritable = WM_NET_SOCKET_EVENT + 0x100;

} // namespace

class CSocketThread::Window final : public platform::MessageTarget {
public:
    explicit Window(CSocketThread& owner)
        : m_owner(owner)
    {
    }

    LRESULT WindowProc(UINT message, WPARAM, LPARAM lParam) override
    {
        if (message == WM_NET_SOCKET_EVENT) {
            // OnReadable takes this 0 as the end of the stream and stops reading.
            if (!m_owner.m_handlers.onSocketEvent)
                return 0;
            return m_owner.m_handlers.onSocketEvent(
                LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
        }
        if (message == kArmWritable && m_owner.m_writeNotifier)
            m_owner.m_writeNotifier->setEnabled(true);
        return 0;
    }

private:
    CSocketThread& m_owner;
};

CSocketThread::CSocketThread(int socket, Handlers handlers)
    : m_socket(socket)
    , m_handlers(std::move(handlers))
{
}

CSocketThread::~CSocketThread()
{
    // The thread must have ended before the members it uses go.
    if (IsRunning())
        Quit(INFINITE);
}

bool CSocketThread::InitInstance()
{
    m_windowTarget = std::make_unique<Window>(*this);
    m_readNotifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Read);
    m_writeNotifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Write);
    // A socket can take data most of the time, so an enabled write notifier would fire without
    // pause.
    m_writeNotifier->setEnabled(false);
    QObject::connect(m_readNotifier.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
    QObject::connect(m_writeNotifier.get(), &QSocketNotifier::activated, [this] { OnWritable(); });
    // Published last: until then ArmWritable sees 0 and posts nothing.
    m_window = m_windowTarget->Handle();
    return true;
}

void CSocketThread::OnReadable()
{
    // The handler reads until the socket would block; at the end of the
    // stream (or on a hard error) reading stops for good.
    if (!::SendMessage(m_window.load(), WM_NET_SOCKET_EVENT, static_cast<WPARAM>(m_socket), MAKELONG(FD_READ, 0)))
        m_readNotifier->setEnabled(false);
}

void CSocketThread::OnWritable()
{
    // One shot: a handler that finds the socket full again must call ArmWritable again.
    m_writeNotifier->setEnabled(false);
    ::SendMessage(m_window.load(), WM_NET_SOCKET_EVENT, static_cast<WPARAM>(m_socket), MAKELONG(FD_WRITE, 0));
}

void CSocketThread::ArmWritable()
{
    // Posted rather than done here, because the notifier may be touched only on its own thread.
    if (const HWND window = m_window.load())
        ::PostMessage(window, kArmWritable, 0, 0);
}

void CSocketThread::OnThreadMessage(UINT message, WPARAM, LPARAM)
{
    if (message == WM_NET_THREAD_READY && m_handlers.onThreadReady)
        m_handlers.onThreadReady();
}

int CSocketThread::ExitInstance(int exitCode)
{
    // Cleared first so that other threads stop posting; the notifiers go before the window they
    // send to.
    m_window = 0;
    m_readNotifier.reset();
    m_writeNotifier.reset();
    m_windowTarget.reset();
    return exitCode;
}
