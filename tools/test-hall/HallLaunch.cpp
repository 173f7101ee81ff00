#include "tools/test-hall/HallLaunch.h"

#include "platform/base/Process.h"

namespace test_hall {

std::string BuildHallCommandLine(const HallLaunchFields& fields)
{
    const auto n = [](auto value) { return std::to_string(value); };
    return "\"" + n(fields.nGameId) + "|" + fields.serverHost + "|" + n(fields.nRoomId) + "|" + n(fields.nHallWindow)
        + "|" + n(fields.nHallValue) + "|" + n(fields.nUserId) + "|" + n(fields.nTableNo) + "|" + n(fields.nChair) + "|"
        + n(fields.nLookOn) + "|0|" + fields.title + "|" + n(fields.nServerPort) + "|" + n(fields.nRoomFlags) + "|"
        + n(fields.nRoomOptions) + "|" + n(fields.nRoomWord) + "\"";
}

bool LaunchClient(const std::string& program, const std::string& commandLine)
{
    return platform::StartProgram(program, { program, commandLine });
}

} // namespace test_hall
