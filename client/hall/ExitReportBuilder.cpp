/*
 * Fills an exit report from the launch values and at most one required version number.
 */
#include "client/hall/ExitReportBuilder.h"

ExitReport BuildExitReport(std::uint32_t window, const HallCommandLine& launch, bool gameRanAtDisconnect,
    VersionPair client, VersionPair server)
{
    ExitReport report;
    report.nMainWindow = window;
    report.nUserId = launch.nUserId;
    report.nTableNo = launch.nTableNo;
    report.nChair = launch.nChair;
    report.nLookOn = launch.nLookOn;
    report.nGameRanAtDisconnect = gameRanAtDisconnect ? 1 : 0;
    report.nGameId = launch.nGameId;
    // Client 2.5 against server 3.1 reports major 3 and minor 0; 3.0 against 3.1 reports only
    // minor 1. A client ahead leaves both 0.
    if (client.nMajor < server.nMajor)
        report.nRequiredMajor = server.nMajor;
    else if (client.nMajor == server.nMajor && client.nMinor < server.nMinor)
        report.nRequiredMinor = server.nMinor;
    return report;
}
