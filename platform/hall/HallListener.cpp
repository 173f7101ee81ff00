/*
 * Opens the hall's socket and turns each accepted connection into a CHallLink. Listen vets the
 * endpoint folder and leaves the rest to ListenPath, which makes, binds and listens on the socket.
 * Accept can be called again for further clients, as the listening socket stays open and a link
 * owns only its own connection.
 */
#include "platform/hall/HallListener.h"

#include "platform/hall/HallEndpoint.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

} // namespace

std::unique_ptr<CHallListener> CHallListener::Listen(std::uint32_t hallWindow, std::string* error)
{
    const std::string folder = HallEndpointFolder();
    // Comes before the socket is made, because bind does not create missing folders.
    if (!PrepareHallEndpointFolder(folder)) {
        SetError(error, "endpoint folder " + folder + " is not this user's private folder");
        return nullptr;
    }
    return ListenPath(HallEndpointPath(hallWindow), error);
}

std::unique_ptr<CHallListener> CHallListener::ListenPath(const std::string& socketPath, std::string* error)
{
    sockaddr_un address;
    SocketHandle socket = OpenEndpointSocket(socketPath, address, error);
    if (!socket.Valid())
        return nullptr;
    ::unlink(socketPath.c_str()); // a socket file left by a hall that ended
    // bind creates the socket file and fails while something exists at that path, which is why the
    // old file is removed first.
    if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(socket.Get(), 4) != 0) {
        SetError(error, "listen on " + socketPath + ": " + std::strerror(errno));
        return nullptr;
    }
    return std::unique_ptr<CHallListener>(new CHallListener(std::move(socket), socketPath));
}

CHallListener::~CHallListener()
{
    ::unlink(m_path.c_str());
}

std::unique_ptr<CHallLink> CHallListener::Accept(DWORD timeoutMs, std::uint32_t clientWindow, std::string* error)
{
    pollfd watched { m_socket.Get(), POLLIN, 0 };
    // INFINITE becomes poll's -1, a wait without end; 0 only looks whether a client is already
    // there.
    const int ready = ::poll(&watched, 1, timeoutMs == INFINITE ? -1 : static_cast<int>(timeoutMs));
    if (ready <= 0) {
        SetError(error, "no client within the time-out");
        return nullptr;
    }
    SocketHandle client(::accept4(m_socket.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client.Valid()) {
        SetError(error, std::string("accept: ") + std::strerror(errno));
        return nullptr;
    }
    // The same-user check happens in Adopt; a refused client's socket is closed there.
    return CHallLink::Adopt(std::move(client), clientWindow, error);
}

} // namespace platform
