/*
 * Turns the readiness of a POSIX socket into virtual callbacks through two Qt socket notifiers.
 * Create makes the socket with both notifiers off and must precede ConnectAddress, which arms the
 * write notifier. Its first firing settles the connect, reports it and starts read watching; after
 * that, Send arms it again when the socket is full. Close and Detach both stop the watching before
 * they give up the descriptor.
 */
#include "foundation/AsyncSocket.h"

#include <QSocketNotifier>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

CAsyncSocket::CAsyncSocket() = default;

CAsyncSocket::~CAsyncSocket()
{
    m_readNotifier.reset();
    m_writeNotifier.reset();
    if (m_socket >= 0)
        ::close(m_socket);
}

bool CAsyncSocket::Create()
{
    Close();
    m_readNotifier.reset();
    m_writeNotifier.reset();
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_socket < 0) {
        m_lastError = errno;
        return false;
    }
    const int on = 1;
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_readNotifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Read);
    m_writeNotifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Write);
    // A new QSocketNotifier starts enabled; both stay off until there is a connect to wait for.
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    QObject::connect(m_readNotifier.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
    QObject::connect(m_writeNotifier.get(), &QSocketNotifier::activated, [this] { OnWritable(); });
    return true;
}

bool CAsyncSocket::ConnectAddress(const sockaddr_in& address)
{
    m_lastError = 0;
    if (m_socket < 0) {
        m_lastError = EBADF;
        return false;
    }
    if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        WatchConnect(); // OnConnect and OnSend still follow, as for a pending connect
        return true;
    }
    // A pending connect is reported as EWOULDBLOCK, so callers test one code for "not yet" here
    // and in Send and Receive.
    m_lastError = errno == EINPROGRESS ? EWOULDBLOCK : errno;
    if (m_lastError == EWOULDBLOCK)
        WatchConnect();
    return false;
}

void CAsyncSocket::WatchConnect()
{
    m_connecting = true;
    m_writeNotifier->setEnabled(true);
}

void CAsyncSocket::OnWritable()
{
    // One shot: a socket with room in its buffer stays writable, so a notifier left on would fire
    // on every pass of the event loop.
    m_writeNotifier->setEnabled(false);
    if (m_connecting) {
        m_connecting = false;
        int error = 0;
        socklen_t length = sizeof error;
        // SO_ERROR holds the outcome of the pending connect, 0 when it succeeded.
        if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            error = errno;
        OnConnect(error);
        // OnConnect may have closed or detached the socket, so the handle is tested again before
        // it is watched.
        if (error || m_socket < 0)
            return;
        m_readNotifier->setEnabled(true);
    }
    OnSend(0);
}

void CAsyncSocket::OnReadable()
{
    // Drops an activation that arrives after watching was stopped.
    if (m_socket < 0 || !m_readNotifier->isEnabled())
        return;
    OnReceive(0);
}

int CAsyncSocket::Send(const void* data, int length)
{
    m_lastError = 0;
    if (m_socket < 0 || length < 0) {
        m_lastError = EBADF;
        return -1;
    }
    // May take fewer bytes than asked; the caller keeps the rest. OnSend is armed only by a full
    // socket, so a sender waiting for it must first send until it gets -1. MSG_NOSIGNAL makes a
    // broken connection an EPIPE error instead of a SIGPIPE that would end the process.
    const ssize_t n = ::send(m_socket, data, static_cast<std::size_t>(length), MSG_NOSIGNAL);
    if (n < 0) {
        m_lastError = errno == EAGAIN ? EWOULDBLOCK : errno;
        if (m_lastError == EWOULDBLOCK && m_writeNotifier)
            m_writeNotifier->setEnabled(true);
        return -1;
    }
    return static_cast<int>(n);
}

int CAsyncSocket::Receive(void* buffer, int length)
{
    m_lastError = 0;
    if (m_socket < 0 || length < 0) {
        m_lastError = EBADF;
        return -1;
    }
    const ssize_t n = ::recv(m_socket, buffer, static_cast<std::size_t>(length), 0);
    if (n < 0) {
        m_lastError = errno == EAGAIN ? EWOULDBLOCK : errno;
        return -1;
    }
    if (n == 0 && m_readNotifier)
        m_readNotifier->setEnabled(false); // the stream has ended: no more read events
    return static_cast<int>(n);
}

void CAsyncSocket::StopWatching()
{
    // Only disabled: a callback may be closing the socket from inside the
    // notifier's own signal. They go with the next Create or the object.
    if (m_readNotifier)
        m_readNotifier->setEnabled(false);
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
    m_connecting = false;
}

void CAsyncSocket::Close()
{
    // Watching stops first, because the system may give the closed descriptor's number to another
    // file.
    StopWatching();
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

int CAsyncSocket::Detach()
{
    // The caller now owns the descriptor, which is still non-blocking, and must close it; -1 when
    // there was none.
    StopWatching();
    const int fd = m_socket;
    m_socket = -1;
    return fd;
}
