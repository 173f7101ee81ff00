// The hall's side of the link: listens on the hall's endpoint and takes the
// client's connection. The test hall and the tests stand in for the hall with it.
#pragma once

#include "platform/base/Win32Types.h"
#include "platform/hall/HallLink.h"
#include "platform/hall/SocketHandle.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class CHallListener {
public:
    // Listens as the endpoint of this hall window, in the endpoint folder
    // (made when missing, refused when it is not this user's private folder).
    static std::unique_ptr<CHallListener> Listen(std::uint32_t hallWindow, std::string* error = nullptr);
    // Listens on a given socket path (its folder must exist).
    static std::unique_ptr<CHallListener> ListenPath(const std::string& socketPath, std::string* error = nullptr);

    CHallListener(const CHallListener&) = delete;
    CHallListener& operator=(const CHallListener&) = delete;
    // Stops listening and removes the socket file.
    ~CHallListener();

    const std::string& Path() const { return m_path; }
    // Waits up to timeoutMs for a client and links it; null on time-out or
    // when the client runs as another user (which is refused and logged).
    std::unique_ptr<CHallLink> Accept(DWORD timeoutMs, std::uint32_t clientWindow, std::string* error = nullptr);

private:
    CHallListener(SocketHandle socket, std::string path)
        : m_socket(std::move(socket))
        , m_path(std::move(path))
    {
    }

    SocketHandle m_socket;
    std::string m_path;
};

} // namespace platform
