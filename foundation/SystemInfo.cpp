#include "foundation/SystemInfo.h"

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// A connection as the system names it: the socket's own and its peer's address.
struct ConnectionName {
    sockaddr_storage local {};
    sockaddr_storage peer {};
    socklen_t localLength = 0;
    socklen_t peerLength = 0;

    static bool Of(int socket, ConnectionName& name)
    {
        name.localLength = sizeof name.local;
        name.peerLength = sizeof name.peer;
        return getsockname(socket, reinterpret_cast<sockaddr*>(&name.local), &name.localLength) == 0
            && getpeername(socket, reinterpret_cast<sockaddr*>(&name.peer), &name.peerLength) == 0;
    }
    bool operator==(const ConnectionName& other) const
    {
        return localLength == other.localLength && peerLength == other.peerLength
            && std::memcmp(&local, &other.local, localLength) == 0 && std::memcmp(&peer, &other.peer, peerLength) == 0;
    }
};

struct NotedConnection {
    ConnectionName name;
    std::chrono::steady_clock::time_point madeAt;
};

struct ConnectionNotes {
    std::mutex lock;
    std::map<int, NotedConnection> bySocket;
};

ConnectionNotes& Notes()
{
    static ConnectionNotes notes;
    return notes;
}

// Whether the socket is connected: a TCP socket by its state (one the peer
// has half-closed still counts, as it does until the socket is closed on the
// system this mirrors), any other by whether it has a peer.
bool IsConnected(int socket)
{
    tcp_info info {};
    socklen_t length = sizeof info;
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) == 0)
        return info.tcpi_state == TCP_ESTABLISHED || info.tcpi_state == TCP_CLOSE_WAIT;
    sockaddr_storage peer {};
    socklen_t peerLength = sizeof peer;
    return getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0;
}

int SecondsSinceNoted(int socket)
{
    ConnectionName name;
    if (!ConnectionName::Of(socket, name))
        return 0;
    ConnectionNotes& notes = Notes();
    std::lock_guard guard(notes.lock);
    const auto found = notes.bySocket.find(socket);
    if (found == notes.bySocket.end() || !(found->second.name == name))
        return 0;
    const auto lasted = std::chrono::steady_clock::now() - found->second.madeAt;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(lasted).count());
}

} // namespace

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
    return IsConnected(socket) ? SecondsSinceNoted(socket) : -1;
}

int IsSocketAlive(int socket)
{
    // The same answer as GetConnectTime's, without the seconds: this runs on every send.
    if (socket == -1 || socket == 0)
        return 0;
    DWORD flags = 0;
    if (!GetOSVersionFlags(flags) || flags < 16)
        return 1;
    return IsConnected(socket) ? 1 : 0;
}

void NoteSocketConnected(int socket)
{
    NotedConnection noted;
    if (socket <= 0 || !ConnectionName::Of(socket, noted.name))
        return;
    noted.madeAt = std::chrono::steady_clock::now();
    ConnectionNotes& notes = Notes();
    std::lock_guard guard(notes.lock);
    notes.bySocket[socket] = noted;
}

void ForgetSocketConnection(int socket)
{
    ConnectionNotes& notes = Notes();
    std::lock_guard guard(notes.lock);
    notes.bySocket.erase(socket);
}
