/*
 * Runs one TCP connection on a non-blocking descriptor, so a thread sleeps on the socket only in
 * WaitFor's poll. Connect resolves the host and passes its addresses in turn to ConnectTo, which
 * replaces the descriptor; SendAll and Receive then use the one the successful attempt left, so
 * Connect must have returned None first. One absolute deadline covers the whole exchange instead
 * of starting afresh with each call. The name look-up is the exception: getaddrinfo blocks, and
 * neither the deadline nor a stop request shortens it.
 */
#include "client/notice/HttpGetSocket.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Waits are cut into slices this long so that a stop request is seen soon.
constexpr std::chrono::milliseconds kWaitSlice { 20 };

struct AddressListDeleter {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};

} // namespace

CHttpGetSocket::CHttpGetSocket(Clock::time_point deadline, std::stop_token stop)
    : m_deadline(deadline)
    , m_stop(std::move(stop))
{
}

CHttpGetSocket::~CHttpGetSocket()
{
    Close();
}

void CHttpGetSocket::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // The reset makes a second Close do nothing; otherwise the destructor could close a number the
    // process has since reused.
    m_fd = -1;
}

HttpGetError CHttpGetSocket::WaitFor(short events) const
{
    // Stop is tested before the deadline, so a call that meets both reports Stopped. With 50 ms
    // left the polls last about 20, 20 and 10 ms; a zero result or EINTR just goes round again.
    for (;;) {
        if (m_stop.stop_requested())
            return HttpGetError::Stopped;
        const Clock::time_point now = Clock::now();
        if (now >= m_deadline)
            return HttpGetError::TimedOut;
        // Rounded up, so the wait never ends before the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - now);
        pollfd watched { m_fd, events, 0 };
        const int ready = ::poll(&watched, 1, static_cast<int>(std::min(left, kWaitSlice).count()));
        // Poll also returns above zero for an error or hang-up nobody asked about, so None means
        // "make the call now", not that it will succeed.
        if (ready > 0)
            return HttpGetError::None;
        if (ready < 0 && errno != EINTR)
            return HttpGetError::None; // the call that follows reports the socket's error
    }
}

HttpGetError CHttpGetSocket::Connect(const std::string& host, std::uint16_t port)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int failed = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    // The list is owned only when the look-up succeeded; the deleter then frees it on each return
    // below.
    std::unique_ptr<addrinfo, AddressListDeleter> addresses(failed == 0 ? found : nullptr);
    if (m_stop.stop_requested())
        return HttpGetError::Stopped;
    if (!addresses)
        return HttpGetError::ResolveFailed;

    HttpGetError last = HttpGetError::ConnectFailed;
    for (const addrinfo* address = addresses.get(); address; address = address->ai_next) {
        last = ConnectTo(address->ai_addr, address->ai_addrlen, address->ai_family);
        // The deadline is shared, so after TimedOut the next address would fail at once. Only
        // ConnectFailed moves on to another address.
        if (last == HttpGetError::None || last == HttpGetError::TimedOut || last == HttpGetError::Stopped)
            return last;
    }
    return last;
}

HttpGetError CHttpGetSocket::ConnectTo(const void* address, unsigned addressLength, int family)
{
    // Drops the descriptor left by the previous address's failed attempt, which would leak when
    // m_fd is overwritten.
    Close();
    m_fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0)
        return HttpGetError::ConnectFailed;
    if (::connect(m_fd, static_cast<const sockaddr*>(address), addressLength) == 0)
        return HttpGetError::None;
    if (errno != EINPROGRESS)
        return HttpGetError::ConnectFailed;
    if (const HttpGetError waited = WaitFor(POLLOUT); waited != HttpGetError::None)
        return waited;
    // Writable only says that the attempt has ended; SO_ERROR says how, with 0 for connected.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return HttpGetError::ConnectFailed;
    return HttpGetError::None;
}

HttpGetError CHttpGetSocket::SendAll(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        if (const HttpGetError waited = WaitFor(POLLOUT); waited != HttpGetError::None)
            return waited;
        // MSG_NOSIGNAL: a peer that has gone must not raise SIGPIPE in the whole process.
        const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            return HttpGetError::SendFailed;
        }
        // The kernel may take only part: of 300 bytes with 120 accepted, the next round offers the
        // other 180.
        bytes = bytes.subspan(static_cast<std::size_t>(sent));
    }
    return HttpGetError::None;
}

HttpGetError CHttpGetSocket::Receive(std::span<std::uint8_t> buffer, std::size_t& received)
{
    received = 0;
    for (;;) {
        if (const HttpGetError waited = WaitFor(POLLIN); waited != HttpGetError::None)
            return waited;
        const ssize_t got = ::recv(m_fd, buffer.data(), buffer.size(), 0);
        if (got < 0) {
            // Readiness is only a hint, so a call that finds nothing goes back to waiting under
            // the same deadline.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            return HttpGetError::ReceiveFailed;
        }
        received = static_cast<std::size_t>(got);
        return HttpGetError::None;
    }
}
