/*
 * Manages one IPv4 listening socket. Open sets the descriptor and port together and resets both on
 * failure; Accept waits on that socket and returns a new descriptor, which the caller must close.
 */
#include "platform/base/LoopbackListener.h"

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

bool LoopbackListener::Open(int port)
{
    // Opening again drops the previous socket first, even if the new port is then refused.
    Close();
    if (port < 0 || port > 65535)
        return false;
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    const int on = 1;
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof address;
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_fd, 16) != 0
        || getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        Close();
        return false;
    }
    // For port 0 the system picks the number, so it is read back through getsockname.
    m_port = ntohs(address.sin_port);
    return true;
}

void LoopbackListener::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_port = 0;
}

int LoopbackListener::Accept(int timeoutMs) const
{
    pollfd p { m_fd, POLLIN, 0 };
    // A timeout, a closed listener and a failed poll all give -1.
    if (m_fd < 0 || poll(&p, 1, timeoutMs) != 1)
        return -1;
    return ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
}

} // namespace platform
