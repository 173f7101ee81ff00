// One input of the notices' fuzzing (NoticeRig reads it): what the server
// sends the table.
//   byte 0   bit 0: the input starts on a freshly dealt hand (the table's
//            start record at this chair, bits 1-2); bit 3: on the classic
//            table, else on the engine's
//   then notices, each: a code byte (one of kCodes, or above them a code
//   of four bytes that follow), a body length (two bytes, little-endian)
//   and the body. Two of the codes stand for the replies that carry the
//   table's image (the enter reply and GAME_RESYNC): the body becomes the
//   image and, when it holds together, the table is rebuilt from it.
#pragma once

#include "client/net/GameRequestCodes.h"
#include "client/net/NotifyCodes.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "mahjong/protocol/MJNoticeCodes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace fuzz_notices {

// Not notice codes: the replies whose data is the table's image.
inline constexpr std::int32_t kEnterReply = -1, kResyncReply = -2;

inline constexpr std::array kCodes {
    // The framework's.
    GAME_OVER,
    GAME_PLAYER_LEFT,
    GAME_PLAYER_SAT,
    GAME_LOOKER_LEFT,
    GAME_HALL_NOTICE,
    GAME_SEATS_ASSIGNED,
    GAME_SCORES,
    GAME_SILVER_SHORT,
    GAME_SCORE_SHORT,
    GAME_SCORE_OVER,
    GAME_PLAYER_ROUND_LIMIT,
    GAME_TABLE_ROUND_LIMIT,
    GAME_TIME_CLOSED,
    GAME_SERVER_TEXT,
    GAME_CHAT_NOTICE,
    GAME_RESULTS_BOX,
    // The mahjong game's.
    MJ_HAND_START,
    MJ_HAND_END,
    MJ_WAIT_TABLE,
    GAME_ADVERT_TEXT,
    MJ_KANPAI_PERMITTED,
    MJ_TILE_THROWN,
    MJ_HAND_REPLACED,
    MJ_TILE_CAUGHT,
    MJ_CLAIM_CLOSED,
    MJ_PENG_ANNOUNCED,
    MJ_CHI_ANNOUNCED,
    MJ_GANG_ANNOUNCED,
    MJ_PENG_PLACED,
    MJ_CHI_PLACED,
    MJ_GANG_PLACED_A,
    MJ_GANG_PLACED_B,
    MJ_GANG_PLACED_C,
    MJ_FLOWER_REPLACED,
    // The notices that carry the codes of their requests.
    GAME_READY,
    MJ_KANPAI_ASK,
    MJ_NET_BROKEN,
    MJ_PLAYER_PRESENCE,
    MJ_QUIT_ASK,
    MJ_QUIT_ANSWER,
    // The replies with the table's image.
    kEnterReply,
    kResyncReply,
};

// One notice as the input writes it.
inline std::vector<std::uint8_t> Notice(std::uint8_t codeIndex, std::span<const std::uint8_t> body)
{
    std::vector<std::uint8_t> bytes { codeIndex, static_cast<std::uint8_t>(body.size() & 0xFF),
        static_cast<std::uint8_t>(body.size() >> 8) };
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

inline std::uint8_t IndexOf(std::int32_t code)
{
    return static_cast<std::uint8_t>(std::find(kCodes.begin(), kCodes.end(), code) - kCodes.begin());
}

inline constexpr std::uint8_t kFreshHand = 1;
inline constexpr std::uint8_t kClassicTable = 8;

} // namespace fuzz_notices
