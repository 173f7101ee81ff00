// The command line the hall starts the client with, and the start itself.
#pragma once

#include <cstdint>
#include <string>

namespace test_hall {

struct HallLaunchFields {
    std::int32_t nGameId = 0;
    std::string serverHost = "127.0.0.1";
    std::int32_t nRoomId = 0;
    std::uint32_t nHallWindow = 0;
    std::int32_t nHallValue = 0;
    std::int32_t nUserId = 0;
    std::int32_t nTableNo = 0;
    std::int32_t nChair = 0;
    std::int32_t nLookOn = 0;
    std::string title; // GBK
    std::int32_t nServerPort = 0; // 0: the client's default port
    std::int32_t nRoomFlags = 0;
    std::int32_t nRoomOptions = 0;
    std::int32_t nRoomWord = 0;
};

// All 15 fields joined with '|', the whole line in double quotes as the
// hall writes it.
std::string BuildHallCommandLine(const HallLaunchFields& fields);

// Starts the program (GBK path) with the command line as its one argument,
// without a shell. True when it started.
bool LaunchClient(const std::string& program, const std::string& commandLine);

} // namespace test_hall
