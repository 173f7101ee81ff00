// test-hall: stands in for the game hall. It lays out a hall folder, starts
// the client with the hall's command line, serves the hall link and prints
// what the client tells it. Commands on standard input, one a line:
//   enter                 send the enter record again
//   looker <user>         a looker-on joins
//   leave <user> <chair>  that player leaves the table
//   vanish                the hall ends its link and stops listening
//   quit                  end the test hall
#include "platform/base/GbkText.h"
#include "tools/test-hall/HallFolder.h"
#include "tools/test-hall/TempFolder.h"
#include "tools/test-hall/TestHall.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace test_hall;

namespace {

// Every field but clientProgram has a default or counts as not given, so --client alone is enough
// to run. A negative second count means the option was not used, which leaves 0 free as a real
// value.
struct Options {
    std::string clientProgram;
    std::string keysFile;
    std::string folder; // empty: a temporary folder removed at the end
    std::string exitReportFile;
    std::string signature = "test-signature";
    std::string title; // UTF-8 from the command line; empty: the game's own title
    std::string serverHost = "127.0.0.1";
    // The hosts of the hall's allow-list; none given: the loopback names.
    std::vector<std::string> allowedHosts;
    int port = 0;
    int gameId = 1001;
    int roomId = 7;
    int userId = 10001;
    int tableNo = 3;
    int chair = 0;
    bool lookOn = false;
    // Negative: never by the clock. With 0 the hall vanishes on the first pass of the loop in
    // main, right after the launch.
    int vanishAfterSeconds = -1;
    std::vector<int> botChairs; // the test server's computer players sit here
    // The room's web host: the advert pages' base address and the notice
    // file's host (empty: the room's own), and how often the notice is fetched.
    std::string advertBase;
    std::string noticeHost;
    int noticeIntervalSeconds = -1;
    std::string faceFolder; // drawn face pictures for the hall's face folder; empty: stand-ins
    int roomFlags = 0; // the room's flag word: 4 a silver room, 0x4000 leaving locked
};

void Usage()
{
    std::fprintf(stderr,
        "usage: test-hall --client PROGRAM [--keys keys.ini] [--server HOST] [--port N] [--game-id N]\n"
        "                 [--room N] [--user N] [--table N] [--chair N] [--look-on] [--title TEXT]\n"
        "                 [--signature TEXT] [--folder DIR] [--exit-report FILE] [--vanish-after SECONDS]\n"
        "                 [--bots CHAIR,...] [--allow-host HOST]... [--advert-base URL] [--notice-host HOST[:PORT]]\n"
        "                 [--notice-interval SECONDS] [--faces DIR] [--room-flags N]\n");
}

// The whole word must be a decimal number: "12" passes, while "12x" and an empty word fail. On
// failure out keeps its old value. The lowest accepted value is -2147483647, one above the
// smallest 32-bit integer.
bool ParseNumber(const char* text, int& out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < -2147483647L || value > 2147483647L)
        return false;
    out = static_cast<int>(value);
    return true;
}

// Appends to chairs rather than replacing them, so a second --bots adds to the first. "1,3" gives
// chairs 1 and 3; "1,,2" fails because the empty item is no number, and so does a chair outside 0
// to 3.
bool ParseBots(const std::string& list, std::vector<int>& chairs)
{
    std::istringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        int chair = 0;
        if (!ParseNumber(item.c_str(), chair) || chair < 0 || chair > 3)
            return false;
        chairs.push_back(chair);
    }
    return !chairs.empty();
}

// Of a repeated option the last value counts, except for --allow-host and --bots, which collect.
// On false the options may be half filled, so the caller must not go on with them.
bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // The one option without a value; it has to be handled before the next word is taken as
        // one.
        if (name == "--look-on") {
            options.lookOn = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        // Steps over the value here, so that the loop's own increment lands on the next option
        // name.
        const char* value = argv[++i];
        bool ok = true;
        if (name == "--client")
            options.clientProgram = value;
        else if (name == "--keys")
            options.keysFile = value;
        else if (name == "--folder")
            options.folder = value;
        else if (name == "--faces")
            options.faceFolder = value;
        else if (name == "--exit-report")
            options.exitReportFile = value;
        else if (name == "--signature")
            options.signature = value;
        else if (name == "--title")
            options.title = value;
        else if (name == "--server")
            options.serverHost = value;
        else if (name == "--allow-host")
            options.allowedHosts.emplace_back(value);
        else if (name == "--advert-base")
            options.advertBase = value;
        else if (name == "--notice-host")
            options.noticeHost = value;
        else if (name == "--notice-interval")
            ok = ParseNumber(value, options.noticeIntervalSeconds) && options.noticeIntervalSeconds >= 0;
        else if (name == "--room-flags")
            ok = ParseNumber(value, options.roomFlags);
        else if (name == "--port")
            ok = ParseNumber(value, options.port);
        else if (name == "--game-id")
            ok = ParseNumber(value, options.gameId);
        else if (name == "--room")
            ok = ParseNumber(value, options.roomId);
        else if (name == "--user")
            ok = ParseNumber(value, options.userId);
        else if (name == "--table")
            ok = ParseNumber(value, options.tableNo);
        else if (name == "--chair")
            ok = ParseNumber(value, options.chair) && options.chair >= 0 && options.chair < 4;
        else if (name == "--vanish-after")
            ok = ParseNumber(value, options.vanishAfterSeconds);
        else if (name == "--bots")
            ok = ParseBots(value, options.botChairs);
        else
            ok = false;
        if (!ok)
            return false;
    }
    // Tested after the loop because --chair, --bots and --look-on may come in any order. A
    // looker-on does not occupy the chair he watches: "--chair 2 --bots 2" is refused, but passes
    // once --look-on is added.
    const bool ownChairIsABot = !options.lookOn
        && std::find(options.botChairs.begin(), options.botChairs.end(), options.chair) != options.botChairs.end();
    return !options.clientProgram.empty() && !ownChairIsABot;
}

// The folder of a program named on the command line: a UTF-8 path with
// '/' only, so not the GBK walk of the client's own paths; "./" when bare.
std::string ProgramFolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    // The slash stays in the result, so a file name can be appended directly: "build/client" gives
    // "build/", and from that "build/keys.ini".
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

void WriteExitReport(const std::string& file, const ReceivedExitReport& received)
{
    // A report left by an earlier run is overwritten, so the file holds one report in key=value
    // lines.
    std::ofstream out(file, std::ios::trunc);
    const ExitReport& report = received.report;
    out << "RecordType=" << received.recordType << "\nMainWindow=" << report.nMainWindow
        << "\nUserId=" << report.nUserId << "\nTableNo=" << report.nTableNo << "\nChair=" << report.nChair
        << "\nRequiredMajor=" << report.nRequiredMajor << "\nRequiredMinor=" << report.nRequiredMinor
        << "\nLookOn=" << report.nLookOn << "\nGameRanAtDisconnect=" << report.nGameRanAtDisconnect
        << "\nGameId=" << report.nGameId << "\n";
}

// One command from standard input; false ends the hall.
bool RunCommand(CTestHall& hall, const std::string& line, int tableNo)
{
    // Words are split at white space, and anything after the arguments a command needs is ignored.
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "quit")
        return false;
    if (command == "vanish") {
        // The function still returns true after this, so the loop in main goes on and can pick up
        // an exit report that has already come in.
        hall.Vanish();
    } else if (command == "enter") {
        hall.SendEnterRecord();
    } else if (command == "looker") {
        int user = 0;
        // A missing or unreadable number makes the command do nothing, without a message; the
        // leave command below behaves the same.
        if (words >> user)
            hall.SendAddLooker(HallTable::MakePlayer(user, tableNo, 0, true));
    } else if (command == "leave") {
        int user = 0;
        int chair = 0;
        if (words >> user >> chair)
            hall.SendLeaveRequest(user, chair);
    } else if (!command.empty()) {
        // A blank line leaves the command empty and is passed over in silence.
        std::fprintf(stderr, "test-hall: unknown command %s\n", command.c_str());
    }
    return true;
}

} // namespace

// Exit status: 0 when the client reported its exit, 3 when it ended or the hall vanished without a
// report, 1 when the folder, the hall or the launch failed, 2 for bad options or a key file
// without a hall key.
int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        Usage();
        return 2;
    }
    if (options.keysFile.empty())
        options.keysFile = ProgramFolderOf(options.clientProgram) + "keys.ini";
    const CKeySettings keys = CKeySettings::LoadFile(platform::Utf8ToGbk(options.keysFile));
    // Tested before any folder is made or client started; the key is dereferenced further down
    // without another test.
    if (keys.HallKey() == nullptr) {
        std::fprintf(stderr, "test-hall: %s holds no HallKey\n", options.keysFile.c_str());
        return 2;
    }

    QCoreApplication application(argc, argv);
    // The hall's texts are GBK; the terminal reads UTF-8.
    auto log
        = [](const std::string& text) { std::fprintf(stderr, "test-hall: %s\n", platform::GbkToUtf8(text).c_str()); };

    // Declared outside the try block so that the folder outlives it: the client works from it
    // while the loop runs. The hall is constructed later and therefore destroyed first, before the
    // folder goes.
    std::unique_ptr<TempFolder> temporary;
    std::string root = options.folder;
    try {
        if (root.empty()) {
            temporary = std::make_unique<TempFolder>();
            root = temporary->Path();
        } else if (root.back() != '/') {
            // File names are appended straight to the root, so "/tmp/hall" has to become
            // "/tmp/hall/". back() needs a non-empty string, which the branch above ensures.
            root += '/';
        }
        HallFolderContents contents;
        contents.userIds = { options.userId };
        contents.faceSource = options.faceFolder;
        contents.allowedHosts = options.allowedHosts.empty() ? std::vector<std::string> { "127.0.0.1", "localhost" }
                                                             : options.allowedHosts;
        CHallFolder folder(root, contents, keys.AllowListKey());
        folder.ExportSystemFolder();
        log("hall folder " + folder.HallFolder());
    } catch (const std::exception& error) {
        // Whatever setting up the folder throws ends the run here, before a hall listens or a
        // client starts.
        log(error.what());
        return 1;
    }

    TestHallSettings settings;
    settings.table = HallTable::FourPlayers(options.userId, options.tableNo, options.chair, options.lookOn);
    // Follows FourPlayers because it changes the table made there. ParseOptions has already kept
    // the player's own chair out of the list, unless he only looks on.
    settings.table.SeatBots(options.botChairs);
    RoomBlock& room = settings.table.room;
    // The advert base, notice host and interval are written only when given; otherwise the values
    // FourPlayers put into the room block stay.
    if (!options.advertBase.empty())
        platform::GbkCopyToField(room.szAdvertBase, sizeof room.szAdvertBase, platform::Utf8ToGbk(options.advertBase));
    if (!options.noticeHost.empty())
        platform::GbkCopyToField(room.szNoticeHost, sizeof room.szNoticeHost, platform::Utf8ToGbk(options.noticeHost));
    // An interval of 0 counts as given and is written.
    if (options.noticeIntervalSeconds >= 0)
        room.nNoticeInterval = options.noticeIntervalSeconds;
    // The same flag word goes into the room block here and into the launch fields below, so the
    // enter record and the command line agree. It is set even when no option was given, as 0.
    room.nRoomFlags = options.roomFlags;
    settings.hallKey = *keys.HallKey();
    settings.signature = options.signature;
    settings.launch.nGameId = options.gameId;
    settings.launch.serverHost = options.serverHost;
    settings.launch.nRoomId = options.roomId;
    settings.launch.nUserId = options.userId;
    settings.launch.nTableNo = options.tableNo;
    settings.launch.nChair = options.chair;
    settings.launch.nLookOn = options.lookOn ? 1 : 0;
    // The default title is a literal, GBK at run time like the name in BotName, so only a title
    // from the command line needs converting.
    settings.launch.title = options.title.empty() ? std::string("四人麻将") : platform::Utf8ToGbk(options.title);
    settings.launch.nServerPort = options.port;
    settings.launch.nRoomFlags = options.roomFlags;
    settings.log = log;
    // The hall takes its settings by value: everything must be filled in by now, and later changes
    // to this object do not reach it.
    CTestHall hall(settings);
    if (!hall.Ok()) {
        log(hall.Error());
        return 1;
    }
    // Only after the hall is up, since the command line carries the handle of its window.
    if (!hall.Launch(platform::Utf8ToGbk(options.clientProgram)))
        return 1;

    // Counted from the launch on the steady clock, so setting the system time does not shift
    // --vanish-after.
    const auto started = std::chrono::steady_clock::now();
    bool reported = false;
    bool vanished = false;
    bool readInput = true;
    for (;;) {
        pollfd input { STDIN_FILENO, POLLIN, 0 };
        // The wait for input also paces the loop: with no command typed, poll returns after 100 ms
        // and the checks below run about ten times a second.
        if (readInput && ::poll(&input, 1, 100) > 0) {
            std::string line;
            if (!std::getline(std::cin, line))
                readInput = false; // input ended: the hall goes on until the client is done
            else if (!RunCommand(hall, line, options.tableNo))
                break;
        } else if (!readInput) {
            ::usleep(100 * 1000);
        }
        if (!reported) {
            // A timeout of 0 asks without waiting. Only the first report is written to the file;
            // reported then stays true and decides the exit status. Since this comes before the
            // end test, a report already in still counts when the same pass finds the client gone.
            if (std::optional<ReceivedExitReport> report = hall.WaitForExitReport(0)) {
                reported = true;
                if (!options.exitReportFile.empty())
                    WriteExitReport(options.exitReportFile, *report);
            }
        }
        const auto elapsed = std::chrono::steady_clock::now() - started;
        if (!vanished && options.vanishAfterSeconds >= 0
            && elapsed >= std::chrono::seconds(options.vanishAfterSeconds)) {
            hall.Vanish();
            vanished = true;
        }
        // After a vanish by the clock the loop ends in the same pass, without waiting for the
        // client to notice that its link has closed.
        if (hall.WaitForClientGone(0) || vanished)
            break;
    }
    log(reported ? "done, the client reported its exit" : "done without an exit report");
    return reported ? 0 : 3;
}
