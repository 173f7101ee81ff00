// test-server: the test game server as a program, for the demo and for
// trying the client by hand. It serves 127.0.0.1 only.
//   test-server --keys <keys.ini> [--port <n>] [--faults <script>] [--version <major.minor>] [--quiet]
// It prints "listening on 127.0.0.1:<port>" once it accepts connections and
// runs until it is sent SIGINT or SIGTERM.
#include "foundation/KeySettings.h"
#include "platform/base/Paths.h"
#include "tools/test-server/GameTestServer.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr,
        "usage: test-server --keys <keys.ini> [--port <n>] [--faults <script>] [--version <major.minor>] [--quiet]\n");
    return 2;
}

bool ParseNumber(const char* text, int low, int high, int& value)
{
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, value);
    return result.ec == std::errc() && result.ptr == end && value >= low && value <= high;
}

bool ParseVersion(const std::string& text, int& major, int& minor)
{
    const auto dot = text.find('.');
    return dot != std::string::npos && ParseNumber(text.substr(0, dot).c_str(), 0, 1000000, major)
        && ParseNumber(text.substr(dot + 1).c_str(), 0, 1000000, minor);
}

} // namespace

int main(int argc, char** argv)
{
    std::string keysPath;
    std::string faultsPath;
    int port = 0;
    TestServerOptions options;
    options.verbose = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--keys" && hasValue)
            keysPath = argv[++i];
        else if (argument == "--faults" && hasValue)
            faultsPath = argv[++i];
        else if (argument == "--port" && hasValue) {
            if (!ParseNumber(argv[++i], 0, 65535, port))
                return Usage();
        } else if (argument == "--version" && hasValue) {
            if (!ParseVersion(argv[++i], options.versionMajor, options.versionMinor))
                return Usage();
        } else if (argument == "--quiet")
            options.verbose = false;
        else
            return Usage();
    }
    if (keysPath.empty())
        return Usage();
    const CKeySettings keys = CKeySettings::LoadFile(keysPath);
    if (!keys.GameKey() || !keys.Greeting()) {
        std::fprintf(stderr, "test-server: %s has no usable GameKey and Greeting\n", keysPath.c_str());
        return 1;
    }
    options.key = *keys.GameKey();
    options.greeting = *keys.Greeting();

    // Block the stop signals before any thread starts, so that only sigwait takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    CGameTestServer server(options);
    if (!faultsPath.empty()) {
        const auto script = platform::ReadFileBytes(faultsPath);
        std::string error;
        if (!script || !server.Faults().Parse(*script, error)) {
            std::fprintf(stderr, "test-server: %s\n", script ? error.c_str() : "cannot read the fault script");
            return 1;
        }
    }
    if (!server.Start(port)) {
        std::fprintf(stderr, "test-server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("listening on 127.0.0.1:%d\n", server.Port());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    return 0;
}
