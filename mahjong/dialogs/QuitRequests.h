// The two quit requests of the dialogs: asking the other players for leave,
// and answering such a request. The game's connection sends them.
#pragma once

#include "mahjong/requests/RequestResult.h"

#include <cstdint>
#include <string_view>

class QuitRequests {
public:
    virtual ~QuitRequests() = default;

    // The reason (GBK) cut to 63 bytes without splitting a character.
    virtual RequestResult SendQuitRequest(std::string_view gbkReason) = 0;
    // The answer to the player of that user id: 1 agree, 0 refuse.
    virtual RequestResult SendQuitReply(std::int32_t requesterUserId, int agree) = 0;
};
