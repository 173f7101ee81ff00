// The generic notification codes the game server pushes to every client of a table.
#pragma once

#include "client/net/GameRequestCodes.h" // GAME_CALL_PLAYER and GAME_CHAT: the same codes go both ways

#include <cstdint>

inline constexpr std::int32_t GAME_OVER = 211000;
inline constexpr std::int32_t GAME_PLAYER_LEFT = 211010;
inline constexpr std::int32_t GAME_PLAYER_SAT = 211011;
inline constexpr std::int32_t GAME_LOOKER_LEFT = 211020;
inline constexpr std::int32_t GAME_HALL_NOTICE = 211025;
inline constexpr std::int32_t GAME_SEATS_ASSIGNED = 211028;
inline constexpr std::int32_t GAME_SCORES = 211030;
inline constexpr std::int32_t GAME_SILVER_SHORT = 211110;
inline constexpr std::int32_t GAME_SCORE_SHORT = 211130;
inline constexpr std::int32_t GAME_SCORE_OVER = 211132;
inline constexpr std::int32_t GAME_PLAYER_ROUND_LIMIT = 211134;
inline constexpr std::int32_t GAME_TABLE_ROUND_LIMIT = 211136;
inline constexpr std::int32_t GAME_TIME_CLOSED = 211137;
inline constexpr std::int32_t GAME_SERVER_TEXT = 211138;
inline constexpr std::int32_t GAME_CHAT_NOTICE = 211200;
inline constexpr std::int32_t GAME_RESULTS_BOX = 211410;
