/*
 * Starts the hall program or a second run of the client, and builds the argument text for the
 * latter. Paths are held in GBK, as the other hall texts are, and converted to UTF-8 only where a
 * system call needs them. The relaunch text is built separately from the start, which cuts it to
 * the room the program's path leaves.
 */
#include "client/hall/HallStart.h"

#include "client/hall/HallFiles.h"
#include "foundation/DailyLog.h"
#include "platform/base/GbkText.h"
#include "platform/base/Process.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxCommandLine = 1023;

bool IsExecutableFile(const std::string& gbkPath)
{
    const std::string path = platform::GbkToUtf8(gbkPath);
    // Following links, stat judges the file a link points to; a folder is refused although it may
    // carry the execute bit.
    struct stat info { };
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)
        && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

bool StartHall()
{
    const std::string exePath = GetHallExePath();
    if (!IsExecutableFile(exePath)) {
        WriteLog("CGameApp::StartHall: the hall's ExePath names no executable file");
        return false;
    }
    return platform::StartProgram(exePath, {});
}

std::string BuildRelaunchCommandLine(
    const HallCommandLine& launch, std::int32_t roomFlags, std::int32_t roomOptions, std::int32_t roomWord)
{
    char line[kMaxCommandLine + 1];
    // The order of the fields is the format the relaunched client reads, so a field cannot be
    // moved or left out. snprintf keeps the line within its 1023 characters and the zero.
    std::snprintf(line, sizeof line, "\"%d|%s|%d|%u|%d|%d|%d|%d|%d|%d|%s|%d|%d|%d|%d\"", launch.nGameId,
        launch.serverHost.c_str(), launch.nRoomId, launch.nHallWindow, launch.nHallValue, launch.nUserId,
        launch.nTableNo, launch.nChair, 0, 1, launch.title.c_str(), launch.nServerPort, roomFlags, roomOptions,
        roomWord);
    return line;
}

std::string OwnProgramPath()
{
    char path[4096];
    // readlink writes no closing zero, so the text is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    return platform::Utf8ToGbk(std::string(path, static_cast<std::size_t>(length)));
}

bool StartOwnProgram(const std::string& argumentText)
{
    const std::string program = OwnProgramPath();
    if (program.empty())
        return false;
    // A path of 22 bytes leaves 1023 - 22 - 1 = 1000 for the text. The comparison comes first
    // because the unsigned subtraction would wrap for a path of 1023 bytes or more.
    const std::size_t room = program.size() + 1 < kMaxCommandLine ? kMaxCommandLine - program.size() - 1 : 0;
    return platform::StartProgram(program, { program, platform::GbkTruncate(argumentText, room) });
}
