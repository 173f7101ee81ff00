// A real HTTP CONNECT proxy for the connection tests: Debian's tinyproxy
// with Basic authentication, on a free loopback port with its own
// configuration in a temporary folder, stopped (its process group) when the
// object goes. A missing binary is a failure, not a skip.
#pragma once

#include "tests/support/TempDir.h"

#include <memory>
#include <string>
#include <sys/types.h>

namespace connection_test {

inline constexpr char kProxyUser[] = "mjconnuser";
inline constexpr char kProxyPassword[] = "Pr0xyS3cret";

class HttpProxyDaemon {
public:
    // Null (with the reason in error) when tinyproxy cannot be started.
    static std::unique_ptr<HttpProxyDaemon> Start(std::string& error);
    ~HttpProxyDaemon();
    int Port() const { return m_port; }

private:
    HttpProxyDaemon() = default;
    bool Launch(int port, std::string& error);

    testing_support::TempDir m_dir;
    pid_t m_pid = -1;
    int m_port = 0;
};

// A loopback port nobody listens on (taken and given back at once).
int UnusedLoopbackPort();

} // namespace connection_test
