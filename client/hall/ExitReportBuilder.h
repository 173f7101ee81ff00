// The exit report as the application fills it from its launch values and
// the versions the version check saw.
#pragma once

#include "client/hall/ExitReport.h"
#include "client/hall/HallCommandLine.h"

struct VersionPair {
    int nMajor = 0;
    int nMinor = 0;
};

// window: the main window, 0 when start-up failed before it existed. The
// required versions are the server's where the client's is lower, else 0.
ExitReport BuildExitReport(std::uint32_t window, const HallCommandLine& launch, bool gameRanAtDisconnect,
    VersionPair client, VersionPair server);
