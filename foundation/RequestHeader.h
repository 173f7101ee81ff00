// The head of most request bodies of the game protocol: the sender's user
// id, room, table and chair, four little-endian words. The framework's
// requests, the mahjong requests and the rule engine's table all begin their
// bodies with it.
#pragma once

#include <cstdint>

struct RequestHeader {
    std::int32_t nUserId;
    std::int32_t nRoomId;
    std::int32_t nTable;
    std::int32_t nChair;
};
static_assert(sizeof(RequestHeader) == 16);
