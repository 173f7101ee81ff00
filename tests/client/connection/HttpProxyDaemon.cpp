/*
 * Runs a tinyproxy process on a loopback port and ends it with its owner. Start checks the binary,
 * then gives each new object a freshly probed port. Launch writes the configuration, spawns the
 * process and polls both the port and the child until one of them gives an answer. The parts share
 * m_pid, which is positive only while a child still has to be reaped, and the destructor goes by
 * that alone.
 */
#include "tests/client/connection/HttpProxyDaemon.h"

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace connection_test {

namespace {

constexpr char kTinyproxy[] = "/usr/bin/tinyproxy";

bool Accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

} // namespace

int UnusedLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // sin_port stays 0, so bind lets the kernel pick a free port and getsockname reads it back; if
    // either call fails the result is 0.
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

std::unique_ptr<HttpProxyDaemon> HttpProxyDaemon::Start(std::string& error)
{
    if (access(kTinyproxy, X_OK) != 0) {
        error = std::string(kTinyproxy) + " is missing: install tinyproxy (scripts/install-deps)";
        return nullptr;
    }
    // The free port may be taken between the probe and the daemon's bind: try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A failed attempt destroys its daemon, which stops a child still running before the next
        // port is tried. Each failure overwrites error, so the caller sees the last one.
        std::unique_ptr<HttpProxyDaemon> daemon(new HttpProxyDaemon);
        if (daemon->Launch(UnusedLoopbackPort(), error))
            return daemon;
    }
    return nullptr;
}

bool HttpProxyDaemon::Launch(int port, std::string& error)
{
    m_port = port;
    const std::string config = m_dir.File("tinyproxy.conf");
    testing_support::WriteFile(config,
        "User nobody\nGroup nogroup\nPort " + std::to_string(port)
            + "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\nLogLevel Info\nLogFile \""
            + m_dir.File("tinyproxy.log") + "\"\nBasicAuth " + kProxyUser + " " + kProxyPassword + "\n");
    chmod(m_dir.Path().c_str(), 0755); // the daemon drops to "nobody" and still writes its log
    std::vector<std::string> args = { kTinyproxy, "-d", "-c", config };
    // argv points into the strings of args, so args must not change until posix_spawn has
    // returned.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a new group whose id is its own pid, which lets the
    // destructor signal -m_pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, m_dir.File("stdout.log").c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_addopen(&files, 2, m_dir.File("stderr.log").c_str(), O_WRONLY | O_CREAT, 0644);
    const int rc = posix_spawn(&m_pid, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        m_pid = -1;
        error = "cannot start tinyproxy";
        return false;
    }
    for (int i = 0; i < 100; ++i) {
        if (Accepts(port))
            return true;
        int status = 0;
        // The child is reaped here, so m_pid is cleared: the destructor must not signal a pid the
        // system may have reused.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            error = "tinyproxy ended at start: " + testing_support::ReadFile(m_dir.File("stderr.log"));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // m_pid stays set, because the child still runs and the destructor has to stop it.
    error = "tinyproxy did not listen within 5 s";
    return false;
}

HttpProxyDaemon::~HttpProxyDaemon()
{
    if (m_pid <= 0)
        return;
    kill(-m_pid, SIGTERM);
    // SIGTERM gets 100 polls of 20 ms, about 2 s, before SIGKILL; the last waitpid then blocks
    // until the child is reaped.
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}

} // namespace connection_test
