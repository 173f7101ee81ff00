// Real proxies for the proxy tests: dante-server (SOCKS4, SOCKS5, with or
// without user and password) and tinyproxy (HTTP CONNECT, with or without
// Basic authentication), each started on a free loopback port with its own
// configuration in a temporary folder, and stopped (its own process group)
// when the object goes. A missing binary is a failure, not a skip.
#pragma once

#include "tests/support/TempDir.h"

#include <memory>
#include <string>
#include <sys/types.h>

namespace testing_support {

inline constexpr char kProxyUser[] = "mjproxyuser";
inline constexpr char kProxyPassword[] = "s3cret";

class ProxyDaemon {
public:
    enum class Kind { Dante, DanteWithPassword, Tinyproxy, TinyproxyWithPassword };

    // Null (with the reason in error) when the daemon cannot be started.
    static std::unique_ptr<ProxyDaemon> Start(Kind kind, std::string& error);
    ~ProxyDaemon();

    int Port() const { return m_port; }

private:
    ProxyDaemon() = default;
    bool Launch(Kind kind, int port, std::string& error);

    TempDir m_dir;
    pid_t m_pid = -1;
    int m_port = 0;
};

// A loopback port nobody listens on, below the range the system hands out
// by itself, so that no other program takes it before the caller binds it.
int UnusedLoopbackPort();

} // namespace testing_support
