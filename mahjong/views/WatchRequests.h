// The two watch requests of the panes: a looker-on asks the player he
// watches to see his hand, and a player allows or forbids a looker-on to.
// The mahjong connection sends them.
#pragma once

#include "mahjong/requests/RequestResult.h"

#include <cstdint>
#include <string>

class WatchRequests {
public:
    virtual ~WatchRequests() = default;

    // Sent as the result says; the server's text, if any, in text.
    virtual RequestResult RequestKanPaiAsk(std::string* text = nullptr) = 0;
    virtual RequestResult RequestKanPaiPermit(std::int32_t lookerUserId, int allow, std::string* text = nullptr) = 0;
};
