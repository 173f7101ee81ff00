// The mahjong game's notice codes, as the server sends them to the table.
// The look-on request, the network-broken report and the presence carry the
// codes of their requests (MJRequestCodes.h); the ready notice carries the
// code of the framework's start request (client/net/GameRequestCodes.h).
#pragma once

#include "mahjong/protocol/MJRequestCodes.h"

#include <cstdint>

inline constexpr std::int32_t MJ_HAND_START = 211040;
inline constexpr std::int32_t MJ_HAND_END = 211080;
inline constexpr std::int32_t MJ_WAIT_TABLE = 211300;
inline constexpr std::int32_t GAME_ADVERT_TEXT = 211400;
inline constexpr std::int32_t MJ_KANPAI_PERMITTED = 221160;
inline constexpr std::int32_t MJ_TILE_THROWN = 221170;
inline constexpr std::int32_t MJ_HAND_REPLACED = 221200;
inline constexpr std::int32_t MJ_TILE_CAUGHT = 229160;
inline constexpr std::int32_t MJ_CLAIM_CLOSED = 229165;
inline constexpr std::int32_t MJ_PENG_ANNOUNCED = 229170;
inline constexpr std::int32_t MJ_CHI_ANNOUNCED = 229175;
inline constexpr std::int32_t MJ_GANG_ANNOUNCED = 229180;
inline constexpr std::int32_t MJ_PENG_PLACED = 229185;
inline constexpr std::int32_t MJ_CHI_PLACED = 229190;
inline constexpr std::int32_t MJ_GANG_PLACED_A = 229195;
inline constexpr std::int32_t MJ_GANG_PLACED_B = 229197;
inline constexpr std::int32_t MJ_GANG_PLACED_C = 229199;
inline constexpr std::int32_t MJ_FLOWER_REPLACED = 229210;

namespace mjwire {

// The tile id a notice carries in place of a tile its receiver may not see.
inline constexpr std::int32_t kHiddenTile = 200;

} // namespace mjwire
