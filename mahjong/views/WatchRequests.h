// The two watch requests of the panes: a looker-on asks the player he
// watches to see his hand, and a player allows or forbids a looker-on to.
// The mahjong connection sends them.
#pragma once

#include <cstdint>
#include <string>

class WatchRequests {
public:
    virtual ~WatchRequests() = default;

    // Nonzero when sent; the server's text, if any, in text.
    virtual int RequestKanPaiAsk(std::string* text = nullptr) = 0;
    virtual int RequestKanPaiPermit(std::int32_t lookerUserId, int allow, std::string* text = nullptr) = 0;
};
