#include "foundation/SystemInfo.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

int GetOSVersionFlags(DWORD& flags)
{
    flags = OS_NT_ABOVE_6 | OS_WORKSTATION;
    return 1;
}

int GetConnectTime(int socket)
{
    if (socket == -1 || socket == 0)
        return -1;
    DWORD flags = 0;
    if (!GetOSVersionFlags(flags) || flags < 16)
        return 1;
    tcp_info info {};
    socklen_t length = sizeof info;
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) == 0) {
        // A connection the peer has half-closed is still connected here,
        // as it is until the socket is closed on the system this mirrors.
        return (info.tcpi_state == TCP_ESTABLISHED || info.tcpi_state == TCP_CLOSE_WAIT) ? 0 : -1;
    }
    // Not a TCP socket (a Unix stream, say): connected when it has a peer.
    sockaddr_storage peer {};
    socklen_t peerLength = sizeof peer;
    return getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0 ? 0 : -1;
}

int IsSocketAlive(int socket)
{
    return GetConnectTime(socket) != -1 ? 1 : 0;
}
