/*
 * Runs an Xvfb server as a child process and learns its display number through a pipe, and holds
 * environment variables changed for a scope. The constructor blocks until the child has written a
 * whole line, gives up, or closes the pipe, and leaves either a name or an error behind. The
 * destructor ends and reaps a started child even when it named no display.
 */
#include "tests/mahjong/restore/XvfbDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace restore_test {

namespace {

// A failsafe only: a loaded machine starts the server slowly.
constexpr int kStartMs = 60000;
constexpr int kDisplayFd = 3;

} // namespace

XvfbDisplay::XvfbDisplay()
{
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the child; only the copy made on descriptor 3
    // survives the exec.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        m_error = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server writes its display number to descriptor 3, and has no other of ours.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], kDisplayFd);
    posix_spawn_file_actions_addclosefrom_np(&actions, kDisplayFd + 1);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string fd = std::to_string(kDisplayFd);
    std::string program = "Xvfb";
    std::string displayFd = "-displayfd";
    std::string screen = "-screen";
    std::string zero = "0";
    std::string geometry = "1280x800x24";
    std::string noListen = "-nolisten";
    std::string tcp = "tcp";
    char* argv[] = { program.data(), displayFd.data(), fd.data(), screen.data(), zero.data(), geometry.data(),
        noListen.data(), tcp.data(), nullptr };
    const int spawned = ::posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        // posix_spawnp returns the error number instead of setting errno, and -1 here keeps the
        // destructor from signalling a process that never started.
        m_pid = -1;
        m_error = std::string("Xvfb could not start: ") + std::strerror(spawned);
        return;
    }
    std::string number;
    pollfd readable { pipeFds[0], POLLIN, 0 };
    // The limit holds for each wait, not the whole loop. With our write end closed, a child that
    // dies gives end of file and ends the loop at once.
    while (number.find('\n') == std::string::npos && ::poll(&readable, 1, kStartMs) == 1) {
        char bytes[16];
        const ssize_t n = ::read(pipeFds[0], bytes, sizeof bytes);
        if (n <= 0)
            break;
        number.append(bytes, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    const std::size_t end = number.find('\n');
    // The first non-digit must be the newline itself: "12\n" gives 2 for both and becomes ":12",
    // while "1a\n" gives 1 against 2 and is refused.
    if (end == std::string::npos || end == 0 || number.find_first_not_of("0123456789") != end) {
        m_error = "Xvfb named no display";
        return;
    }
    m_name = ":" + number.substr(0, end);
}

XvfbDisplay::~XvfbDisplay()
{
    // kill() takes zero or a negative id as a whole group of processes, so only a real child may
    // pass.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
}

void ScopedEnvironment::Set(const char* name, const std::string& value)
{
    m_variables.push_back(std::make_unique<testing_support::ScopedEnvironmentVariable>(name, value));
}

ScopedEnvironment::~ScopedEnvironment()
{
    // A vector's own destructor promises no order for its elements, so they are popped from the
    // back.
    while (!m_variables.empty())
        m_variables.pop_back();
}

} // namespace restore_test
