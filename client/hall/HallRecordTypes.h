// The copy-data record types and window messages exchanged with the hall.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t CD_ENTER_TABLE = 1;
inline constexpr std::uint32_t CD_EXIT_REPORT = 2;
inline constexpr std::uint32_t CD_ADD_LOOKER = 4;
inline constexpr std::uint32_t CD_EXIT_REPORT_RUNNING = 5;
inline constexpr std::uint32_t CD_LEAVE_REQUEST = 6;
inline constexpr std::uint32_t CD_PLAYER_DETAIL = 7;
inline constexpr std::uint32_t CD_FRAME_HOOK = 13;
inline constexpr std::uint32_t CD_WEB_SIGN = 14;

inline constexpr unsigned WM_HALL_GAME_WINDOW = 0x9105;
inline constexpr unsigned WM_HALL_NOTICE = 0x9107;
inline constexpr unsigned WM_HALL_PLAYER_INFO = 0x9108;
inline constexpr unsigned WM_HALL_WEB_SIGN = 0x910C;

// The hall's records are enciphered; the client's exit report is not.
constexpr bool IsEncipheredHallRecord(std::uint32_t type)
{
    return type == CD_ENTER_TABLE || type == CD_ADD_LOOKER || type == CD_LEAVE_REQUEST || type == CD_PLAYER_DETAIL
        || type == CD_FRAME_HOOK || type == CD_WEB_SIGN;
}

// Sizes of the tables the hall's records fill.
inline constexpr int kSeatCount = 8;
inline constexpr int kLookerCount = 64;
