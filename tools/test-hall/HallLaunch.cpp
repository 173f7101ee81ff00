#include "tools/test-hall/HallLaunch.h"

#include "platform/base/GbkText.h"
#include "platform/base/Process.h"

namespace test_hall {

std::string BuildHallCommandLine(const HallLaunchFields& fields)
{
    const auto n = [](auto value) { return std::to_string(value); };
    // A '|' or a quote in the title would shift the fields after it. A '|'
    // byte can also be the second byte of a GBK character, so only whole
    // single-byte characters are replaced.
    std::string title = fields.title;
    for (std::size_t at = 0; at < title.size(); at += platform::GbkCharLength(title, at))
        if (title[at] == '|' || title[at] == '"')
            title[at] = ' ';
    return "\"" + n(fields.nGameId) + "|" + fields.serverHost + "|" + n(fields.nRoomId) + "|" + n(fields.nHallWindow)
        + "|" + n(fields.nHallValue) + "|" + n(fields.nUserId) + "|" + n(fields.nTableNo) + "|" + n(fields.nChair) + "|"
        + n(fields.nLookOn) + "|0|" + title + "|" + n(fields.nServerPort) + "|" + n(fields.nRoomFlags) + "|"
        + n(fields.nRoomOptions) + "|" + n(fields.nRoomWord) + "\"";
}

bool LaunchClient(const std::string& program, const std::string& commandLine)
{
    return platform::StartProgram(program, { program, commandLine });
}

} // namespace test_hall
