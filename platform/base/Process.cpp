#include "platform/base/Process.h"

#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"
#include "platform/base/TextHelpers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>

extern char** environ;

namespace platform {

namespace {

std::mutex& OpenerLock()
{
    static std::mutex lock;
    return lock;
}

std::string& OpenerProgram()
{
    static std::string program = "xdg-open";
    return program;
}

class SpawnActions {
public:
    SpawnActions() { m_ok = posix_spawn_file_actions_init(&m_actions) == 0; }
    ~SpawnActions()
    {
        if (m_ok)
            posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    bool Ok() const { return m_ok; }
    posix_spawn_file_actions_t* Get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
    bool m_ok = false;
};

class SpawnAttributes {
public:
    SpawnAttributes() { m_ok = posix_spawnattr_init(&m_attributes) == 0; }
    ~SpawnAttributes()
    {
        if (m_ok)
            posix_spawnattr_destroy(&m_attributes);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    bool Ok() const { return m_ok; }
    posix_spawnattr_t* Get() { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
    bool m_ok = false;
};

bool IsAsciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The part after "http://" or "https://", or nullopt for any other scheme.
std::optional<std::string_view> AfterWebScheme(std::string_view url)
{
    for (std::string_view scheme : { std::string_view("http://"), std::string_view("https://") }) {
        if (url.size() >= scheme.size() && GbkEqualsNoCase(url.substr(0, scheme.size()), scheme))
            return url.substr(scheme.size());
    }
    return std::nullopt;
}

bool IsValidPort(std::string_view port)
{
    if (port.empty())
        return true; // "host:" is allowed and means the scheme's port
    if (port.size() > 5)
        return false;
    unsigned value = 0;
    for (char c : port) {
        if (!IsDigit(c))
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value >= 1 && value <= 65535;
}

bool IsValidHost(std::string_view host)
{
    if (host.empty())
        return false;
    if (host.front() == '[') {
        // An IPv6 literal.
        if (host.back() != ']' || host.size() < 4)
            return false;
        for (char c : host.substr(1, host.size() - 2)) {
            if (!IsHexDigit(c) && c != ':' && c != '.')
                return false;
        }
        return true;
    }
    for (char c : host) {
        if (!IsAsciiAlpha(c) && !IsDigit(c) && c != '-' && c != '.' && c != '_')
            return false;
    }
    return host.front() != '.' && host.front() != '-';
}

bool IsValidAuthority(std::string_view authority)
{
    // A browser reads a backslash in an http address as a slash: the host of
    // "http://a.example\@b.example/" is a.example to it, not the b.example
    // after the '@'. An authority with one is refused rather than guessed.
    if (authority.find('\\') != std::string_view::npos)
        return false;
    std::size_t at = authority.rfind('@');
    std::string_view hostPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
    std::size_t colon = hostPort.rfind(':');
    std::size_t bracket = hostPort.rfind(']');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket))
        return IsValidHost(hostPort.substr(0, colon)) && IsValidPort(hostPort.substr(colon + 1));
    return IsValidHost(hostPort);
}

// The address as a browser takes it: UTF-8, with blanks and non-ASCII bytes
// percent-encoded so that the address is one plain ASCII word. A backslash is
// encoded too, so the browser never turns one into a slash of its own.
std::string EncodeForBrowser(std::string_view gbkUrl)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : GbkToUtf8(gbkUrl)) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '\\') {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0x0F];
        } else {
            encoded += c;
        }
    }
    return encoded;
}

// Starts the program; its process id, or nothing when it could not start.
std::optional<pid_t> SpawnProgram(const std::string& gbkPath, const std::vector<std::string>& gbkArgs)
{
    if (gbkPath.empty())
        return std::nullopt;
    // A bare name is looked for on PATH, as the Windows calls look on theirs.
    bool bareName = gbkPath.find_first_of("/\\") == std::string::npos;
    std::string program = bareName ? GbkToUtf8(gbkPath) : ResolvePath(gbkPath);

    std::vector<std::string> args;
    if (gbkArgs.empty())
        args.push_back(program);
    for (const auto& arg : gbkArgs)
        args.push_back(GbkToUtf8(arg)); // Linux programs take their arguments in UTF-8
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    SpawnActions actions;
    SpawnAttributes attributes;
    if (!actions.Ok() || !attributes.Ok())
        return std::nullopt;
    // The new program gets none of our sockets or files, and the plain
    // signal set up that every program expects.
    posix_spawn_file_actions_addclosefrom_np(actions.Get(), 3);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t allSignals;
    sigfillset(&allSignals);
    posix_spawnattr_setsigmask(attributes.Get(), &noSignals);
    posix_spawnattr_setsigdefault(attributes.Get(), &allSignals);
    posix_spawnattr_setflags(attributes.Get(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int result = bareName ? posix_spawnp(&pid, program.c_str(), actions.Get(), attributes.Get(), argv.data(), environ)
                          : posix_spawn(&pid, program.c_str(), actions.Get(), attributes.Get(), argv.data(), environ);
    if (result != 0)
        return std::nullopt;
    return pid;
}

// Nobody waits for the program, as nobody does on Windows; its exit status
// is collected so that it leaves no zombie behind.
void ReapInBackground(pid_t pid)
{
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    }).detach();
}

// The program's exit status once it ended within the wait, -1 when it ended
// by a signal; nothing while it still runs (it is then reaped later).
std::optional<int> WaitForExit(pid_t pid, int waitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (ended < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            ReapInBackground(pid);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::optional<pid_t> SpawnWebOpener(std::string_view url)
{
    if (!IsOpenableWebAddress(url))
        return std::nullopt;
    std::string opener;
    {
        std::lock_guard<std::mutex> guard(OpenerLock());
        opener = OpenerProgram();
    }
    return SpawnProgram(opener, { opener, EncodeForBrowser(TrimBlanks(url)) });
}

} // namespace

bool StartProgram(const std::string& gbkPath, const std::vector<std::string>& gbkArgs, bool maximised)
{
    (void)maximised; // window placement is the started program's own business here
    const std::optional<pid_t> pid = SpawnProgram(gbkPath, gbkArgs);
    if (!pid)
        return false;
    ReapInBackground(*pid);
    return true;
}

bool IsOpenableWebAddress(std::string_view url)
{
    url = TrimBlanks(url);
    for (char c : url) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    auto rest = AfterWebScheme(url);
    if (!rest)
        return false;
    std::string_view authority = rest->substr(0, rest->find_first_of("/?#"));
    return IsValidAuthority(authority);
}

bool OpenWebAddress(std::string_view url)
{
    const std::optional<pid_t> pid = SpawnWebOpener(url);
    if (!pid)
        return false;
    ReapInBackground(*pid);
    return true;
}

bool OpenWebAddressAndWait(std::string_view url, int waitMs)
{
    const std::optional<pid_t> pid = SpawnWebOpener(url);
    if (!pid)
        return false;
    const std::optional<int> status = WaitForExit(*pid, waitMs);
    return !status || *status == 0;
}

std::string SetWebOpenerForTesting(std::string gbkProgram)
{
    std::lock_guard<std::mutex> guard(OpenerLock());
    std::string previous
        = std::exchange(OpenerProgram(), gbkProgram.empty() ? std::string("xdg-open") : std::move(gbkProgram));
    return previous == "xdg-open" ? std::string() : previous;
}

} // namespace platform
