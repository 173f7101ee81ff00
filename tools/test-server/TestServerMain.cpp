// test-server: the test game server as a program, for the demo and for
// trying the client by hand. It serves 127.0.0.1 only.
//   test-server --keys <keys.ini> [--port <n>] [--faults <script>] [--version <major.minor>] [--quiet]
//               [--stamp-lines]
//               [--table <n>] [--bots <chair,...>] [--auto-ready] [--seed <n>] [--deck <test.ini>]
//               [--throw-seconds <n>] [--claim-seconds <n>] [--deal-pause <seconds>] [--bot-delay <ms>]
//               [--throw-grace <ms>] [--next-hand-pause <seconds>]
//               [--bot-quit-answer agree|refuse|none] [--bot-quit-delay <ms>]
// It prints "listening on 127.0.0.1:<port>" once it accepts connections, a
// line per step of every hand ("hand 1 ended winner 3") on standard error,
// each led by the milliseconds of the boot-time clock when it was logged with
// --stamp-lines ("test-server: 5123.407 chair 2 threw 17"),
// and runs until it is sent SIGINT or SIGTERM. The table's clocks default
// to 15 s to throw and 8 s to claim; the computer players agree to a quit
// request two seconds after it, unless told otherwise. A deck file is the table's
// test file: section [Card] with Made=1, Total= the wall's 136 tile ids
// joined by '|', and optionally Die1, Die2 and Banker.
#include "foundation/KeySettings.h"
#include "platform/base/Paths.h"
#include "platform/base/StopSignals.h"
#include "tools/test-server/GameTestServer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr,
        "usage: test-server --keys <keys.ini> [--port <n>] [--faults <script>] [--version <major.minor>] [--quiet]\n"
        "                   [--stamp-lines]\n"
        "                   [--table <n>] [--bots <chair,...>] [--auto-ready] [--seed <n>] [--deck <test.ini>]\n"
        "                   [--throw-seconds <n>] [--claim-seconds <n>] [--deal-pause <seconds>] [--bot-delay <ms>]\n"
        "                   [--throw-grace <ms>] [--next-hand-pause <seconds>]\n"
        "                   [--bot-quit-answer agree|refuse|none] [--bot-quit-delay <ms>] [--room-flags <n>]\n");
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

bool ParseChairs(const std::string& text, std::vector<int>& chairs)
{
    std::istringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        int chair = 0;
        if (!ParseNumber(item.c_str(), 0, 3, chair))
            return false;
        if (std::find(chairs.begin(), chairs.end(), chair) == chairs.end())
            chairs.push_back(chair);
    }
    return !chairs.empty();
}

// The deck file as the table's own test file, in a private folder of this run.
class DeckFolder {
public:
    ~DeckFolder()
    {
        if (!m_path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    bool Copy(const std::string& file)
    {
        const auto bytes = platform::ReadFileBytes(file);
        char pattern[] = "/tmp/test-server-deck.XXXXXX";
        if (!bytes || !mkdtemp(pattern))
            return false;
        m_path = pattern;
        return platform::WriteFileBytes(m_path + "/test.ini", *bytes);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace

int main(int argc, char** argv)
{
    std::string keysPath;
    std::string faultsPath;
    std::string deckPath;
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
        else if (argument == "--stamp-lines")
            options.stampLines = true;
        else if (argument == "--auto-ready")
            options.table.autoReady = true;
        else if (argument == "--bots" && hasValue) {
            if (!ParseChairs(argv[++i], options.table.botChairs))
                return Usage();
        } else if (argument == "--seed" && hasValue) {
            int seed = 0;
            if (!ParseNumber(argv[++i], 0, 0x7FFFFFFF, seed))
                return Usage();
            options.table.seed = static_cast<std::uint64_t>(seed);
        } else if (argument == "--deck" && hasValue)
            deckPath = argv[++i];
        else if (argument == "--table" && hasValue) {
            if (!ParseNumber(argv[++i], 0, 100000, options.table.tableNo))
                return Usage();
        } else if (argument == "--throw-seconds" && hasValue) {
            if (!ParseNumber(argv[++i], 1, 3600, options.table.throwSeconds))
                return Usage();
        } else if (argument == "--claim-seconds" && hasValue) {
            if (!ParseNumber(argv[++i], 1, 3600, options.table.claimSeconds))
                return Usage();
        } else if (argument == "--deal-pause" && hasValue) {
            int seconds = 0;
            if (!ParseNumber(argv[++i], 0, 3600, seconds))
                return Usage();
            options.table.dealPauseMs = seconds * 1000;
        } else if (argument == "--bot-delay" && hasValue) {
            if (!ParseNumber(argv[++i], 0, 600000, options.table.botDelayMs))
                return Usage();
        } else if (argument == "--throw-grace" && hasValue) {
            if (!ParseNumber(argv[++i], 0, 600000, options.table.throwGraceMs))
                return Usage();
        } else if (argument == "--bot-quit-answer" && hasValue) {
            const std::string answer = argv[++i];
            if (answer == "agree")
                options.table.botQuitAnswer = BotQuitAnswer::Agree;
            else if (answer == "refuse")
                options.table.botQuitAnswer = BotQuitAnswer::Refuse;
            else if (answer == "none")
                options.table.botQuitAnswer = BotQuitAnswer::Ignore;
            else
                return Usage();
        } else if (argument == "--bot-quit-delay" && hasValue) {
            if (!ParseNumber(argv[++i], 0, 600000, options.table.botQuitAnswerMs))
                return Usage();
        } else if (argument == "--next-hand-pause" && hasValue) {
            int seconds = 0;
            if (!ParseNumber(argv[++i], 0, 3600, seconds))
                return Usage();
            options.table.nextHandPauseMs = seconds * 1000;
        } else if (argument == "--room-flags" && hasValue) {
            if (!ParseNumber(argv[++i], 0, 0x7FFFFFFF, options.roomFlags))
                return Usage();
        } else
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

    DeckFolder deck;
    if (!deckPath.empty()) {
        if (!deck.Copy(deckPath)) {
            std::fprintf(stderr, "test-server: cannot read the deck %s\n", deckPath.c_str());
            return 1;
        }
        options.table.deckFolder = deck.Path();
    }

    // Before any thread starts, so that only the wait below takes them.
    platform::StopSignals stopSignals;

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
    stopSignals.Wait();
    server.Stop();
    return 0;
}
