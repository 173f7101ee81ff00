// The menu resources and the commands of their items.
#pragma once

namespace resources {

inline constexpr unsigned IDR_PLAYERLIST_MENU = 130;
inline constexpr unsigned IDR_SKIN_MENU = 131;

// The player list's context menu.
inline constexpr unsigned ID_PLAYER_HELLO = 1900;
inline constexpr unsigned ID_PLAYER_DETAILS = 1901;
inline constexpr unsigned ID_PLAYER_LEVEL = 1902;
inline constexpr unsigned ID_PLAYER_SCORE = 1903;
inline constexpr unsigned ID_PLAYER_SILVER = 1904;
inline constexpr unsigned ID_PLAYER_CALL = 1905;
inline constexpr unsigned ID_PLAYER_ALLOW_LOOK = 1906;

// The skin menu's one item, which the skins take the place of.
inline constexpr unsigned ID_SKIN_PLACEHOLDER = 20000;

} // namespace resources
