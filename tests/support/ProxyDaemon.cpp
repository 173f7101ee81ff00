/*
 * Runs a real SOCKS or HTTP proxy on a loopback port for as long as a ProxyDaemon object lives.
 * Start checks that the program is installed, then lets Launch try up to three ports from
 * UnusedLoopbackPort. Launch writes a configuration into the object's own folder, spawns the
 * program and returns once the port accepts a connection. m_pid ties the steps together: it is
 * positive while there is a child to stop, and the destructor ends that child's whole process
 * group.
 */
#include "tests/support/ProxyDaemon.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testing_support {

namespace {

constexpr char kDante[] = "/usr/sbin/danted";
constexpr char kTinyproxy[] = "/usr/bin/tinyproxy";
// crypt(3) SHA-512 of kProxyPassword.
constexpr char kPasswordHash[]
    = "$6$mjtestsalt$UxSU0wx6i29/8lIDGUU6jnoNWFWoM9o4KYd4KR2XuEHK2Unbl6tNCjj0b2L8JMs9Sk9kNkhxUwZUKhvjSH7sI1";


// A completed connect is the sign that the daemon listens; the connection is closed again without
// sending anything.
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

namespace {

// Whether nothing holds the loopback port now.
bool LoopbackPortIsFree(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    // The bind is only a probe: the socket is closed at once, so the port is free again but not
    // reserved.
    const bool free = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return free;
}

// The lowest port the system hands out by itself (to bind(0) and to every
// outgoing connection); 32768 when it cannot be read.
int FirstEphemeralPort()
{
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    int low = 0;
    int high = 0;
    // A first number of 2048 or less is treated like an unreadable file.
    return range >> low >> high && low > 2048 ? low : 32768;
}

} // namespace

// With a system range starting at 32768 the candidates are 10000 to 32767, tried at random up to
// 64 times so that parallel tests seldom pick the same one. If none is free, or the system range
// starts at 10000 or lower, the system chooses the port; 0 means that this failed too.
int UnusedLoopbackPort()
{
    // A port below the system's own range: between the probe and the
    // daemon's bind, no other test's bind(0) or outgoing connection on the
    // machine can take it, as one from that range could.
    const int low = 10000;
    const int high = FirstEphemeralPort();
    if (high > low) {
        std::random_device seed;
        std::mt19937 random(seed());
        std::uniform_int_distribution<int> pick(low, high - 1);
        for (int attempt = 0; attempt < 64; ++attempt) {
            const int port = pick(random);
            if (LoopbackPortIsFree(port))
                return port;
        }
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system for one; getsockname then
    // tells which it gave.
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

std::unique_ptr<ProxyDaemon> ProxyDaemon::Start(Kind kind, std::string& error)
{
    const char* binary = (kind == Kind::Dante || kind == Kind::DanteWithPassword) ? kDante : kTinyproxy;
    if (access(binary, X_OK) != 0) {
        error = std::string(binary) + " is missing: install dante-server and tinyproxy (scripts/install-deps)";
        return nullptr;
    }
    // The free port may be taken between the probe and the daemon's bind: try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt gets a new object, so the destructor of a failed one stops its process
        // before the next starts. The error text left at the end is that of the last attempt.
        std::unique_ptr<ProxyDaemon> daemon(new ProxyDaemon);
        if (daemon->Launch(kind, UnusedLoopbackPort(), error))
            return daemon;
    }
    return nullptr;
}

bool ProxyDaemon::Launch(Kind kind, int port, std::string& error)
{
    m_port = port;
    const bool dante = kind == Kind::Dante || kind == Kind::DanteWithPassword;
    const bool password = kind == Kind::DanteWithPassword || kind == Kind::TinyproxyWithPassword;
    const std::string config = m_dir.File(dante ? "danted.conf" : "tinyproxy.conf");
    std::string text;
    if (dante) {
        text = "logoutput: " + m_dir.File("danted.log") + "\n" + "internal: 127.0.0.1 port = " + std::to_string(port)
            + "\nexternal: 127.0.0.1\n" + "socksmethod: " + (password ? "username" : "none")
            + "\nclientmethod: none\nuser.privileged: root\nuser.unprivileged: nobody\n"
              "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
              "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n";
    } else {
        text = "User nobody\nGroup nogroup\nPort " + std::to_string(port)
            + "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\nLogLevel Info\n" + "LogFile \""
            + m_dir.File("tinyproxy.log") + "\"\n";
        if (password)
            text += std::string("BasicAuth ") + kProxyUser + " " + kProxyPassword + "\n";
    }
    WriteFile(config, text);
    chmod(m_dir.Path().c_str(), 0755); // the daemons drop to "nobody" and still write their logs
    std::vector<std::string> args;
    if (dante)
        args = { kDante, "-f", config, "-N", "1", "-p", m_dir.File("danted.pid") };
    else
        args = { kTinyproxy, "-d", "-c", config };
    // The environment is copied, so the additions below reach only the child and not the test
    // process.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    // Tinyproxy reads its user and password from the configuration above; for Dante they go to a
    // preloaded library, as a user name and a password hash.
    if (dante && password) {
        env.push_back(std::string("LD_PRELOAD=") + MJ_PASSWORD_SHIM);
        env.push_back(std::string("MJ_SHIM_USER=") + kProxyUser);
        env.push_back(std::string("MJ_SHIM_HASH=") + kPasswordHash);
    }
    // These arrays point into the strings of args and env, so neither vector may change from here
    // until the spawn. The closing null pointers mark the ends of the lists.
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 makes the child the leader of a new process group whose number is its own pid, which
    // is what lets the destructor signal -m_pid without hitting the test itself.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, m_dir.File("stdout.log").c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_addopen(&files, 2, m_dir.File("stderr.log").c_str(), O_WRONLY | O_CREAT, 0644);
    const int rc = posix_spawn(&m_pid, argv[0], &files, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        // posix_spawn reports failure by its return value. Without a child, -1 keeps the
        // destructor from signalling or waiting.
        m_pid = -1;
        error = "cannot start " + args[0];
        return false;
    }
    for (int i = 0; i < 100; ++i) {
        if (Accepts(port))
            return true;
        int status = 0;
        // A daemon that quits early, for example because its port was taken, is noticed here
        // without waiting out the 100 rounds of 50 ms. This call also reaps it, so the pid must be
        // forgotten: the system may reuse it.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            error = args[0] + " ended at start: " + ReadFile(m_dir.File("stderr.log"));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // m_pid stays set here, so the destructor still stops the process that runs but does not
    // listen.
    error = args[0] + " did not listen within 5 s";
    return false;
}

// Asks the group to end, polls for up to 100 x 20 ms = 2 s, then kills it. Both ways reap the
// child, so no zombie is left, and the member m_dir is destroyed only after this body.
ProxyDaemon::~ProxyDaemon()
{
    if (m_pid <= 0)
        return;
    kill(-m_pid, SIGTERM); // the daemon and the children it forked: its own process group
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}

} // namespace testing_support
