// Owns one file descriptor and closes it when it goes.
#pragma once

#include <unistd.h>
#include <utility>

namespace platform {

class SocketHandle {
public:
    SocketHandle() = default;
    // Takes ownership; the -1 of a failed call simply gives an invalid handle.
    explicit SocketHandle(int fd)
        : m_fd(fd)
    {
    }
    SocketHandle(SocketHandle&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    SocketHandle& operator=(SocketHandle&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    // Two copies would close the same number twice, the second time perhaps another file's.
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;
    ~SocketHandle() { Reset(); }

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    // Must not be given the descriptor already held: it would be closed and then kept.
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

} // namespace platform
