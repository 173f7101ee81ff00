// web-server: the run's web host. It serves the files under a folder on
// 127.0.0.1 only.
//   web-server --root <folder> [--port <n>] [--quiet]
// It prints "listening on 127.0.0.1:<port>" once it accepts connections, a
// line per request on standard error ("GET /rules/Korvo.html 200"), and
// runs until it is sent SIGINT or SIGTERM.
#include "platform/base/StopSignals.h"
#include "tools/web-server/StaticWebServer.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: web-server --root <folder> [--port <n>] [--quiet]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string root;
    int port = 0;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else if (argument == "--port" && i + 1 < argc) {
            const char* text = argv[++i];
            const char* end = text + std::strlen(text);
            const auto parsed = std::from_chars(text, end, port);
            if (parsed.ec != std::errc() || parsed.ptr != end || port < 0 || port > 65535)
                return Usage();
        } else if (argument == "--quiet") {
            quiet = true;
        } else {
            return Usage();
        }
    }
    if (root.empty())
        return Usage();

    // Before any thread starts, so that only the wait below takes them.
    platform::StopSignals stopSignals;

    CStaticWebServer server(root, [quiet](const std::string& line) {
        if (!quiet)
            std::fprintf(stderr, "web-server: %s\n", line.c_str());
    });
    if (!server.Start(port)) {
        std::fprintf(stderr, "web-server: cannot serve %s on 127.0.0.1:%d\n", root.c_str(), port);
        return 1;
    }
    std::printf("listening on 127.0.0.1:%d\n", server.Port());
    std::fflush(stdout);
    stopSignals.Wait();
    server.Stop();
    return 0;
}
