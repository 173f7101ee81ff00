// A TCP listener on 127.0.0.1 for the project's own servers (the test peers
// and the run's web host): bound to the port asked for (0: a free one) and
// listening; the socket closes with the object.
#pragma once

namespace platform {

class LoopbackListener {
public:
    LoopbackListener() = default;
    ~LoopbackListener() { Close(); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // False when the port is out of range or cannot be had.
    bool Open(int port);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    int Port() const { return m_port; }
    // A connection that waited up to timeoutMs, close-on-exec; -1 for none.
    int Accept(int timeoutMs) const;

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace platform
