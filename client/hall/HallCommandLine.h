// The command line the hall starts the client with: one '|'-separated list
// of at least 9 fields (the whole line may be enclosed in double quotes).
#pragma once

#include "client/records/RoomBlock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct HallCommandLine {
    static constexpr std::size_t kMinFields = 9;
    static constexpr std::size_t kMaxSplitFields = 30;
    static constexpr std::size_t kUsedFields = 15;
    static constexpr std::size_t kMaxHostLength = 31;
    static constexpr std::size_t kMaxTitleLength = 127;

    std::int32_t nGameId = 0;
    std::string serverHost; // name or dotted address
    std::int32_t nRoomId = 0;
    std::uint32_t nHallWindow = 0; // the hall's endpoint id
    std::int32_t nHallValue = 0; // only given back on relaunch
    std::int32_t nUserId = 0;
    std::int32_t nTableNo = 0;
    std::int32_t nChair = 0; // for a looker-on, the chair being watched
    std::int32_t nLookOn = 0;
    std::int32_t nRelaunched = 0;
    std::string title; // caption of the main window and of the timed boxes
    std::int32_t nServerPort = 0; // the default port when missing or 0
    std::optional<std::int32_t> roomFlags;
    std::optional<std::int32_t> roomOptions;
    std::optional<std::int32_t> roomWord; // the room block's word at offset 308

    // Fields 12 to 14, where present, into the room block's flag word,
    // option word and the word at offset 308.
    void ApplyRoomWords(RoomBlock& room) const;

    // nullopt with fewer than 9 fields: the client was not started by the hall.
    static std::optional<HallCommandLine> Parse(std::string_view commandLine, std::int32_t defaultPort);
};

// The process's command line after the program's own name, as one GBK text
// (the arguments arrive in the system's UTF-8).
std::string JoinCommandLineArguments(int argc, const char* const* argv);
