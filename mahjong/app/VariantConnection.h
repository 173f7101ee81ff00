// CVariantConnection: this game's connection to the game server, the
// mahjong connection with the game's two quit requests: asking the other
// players for leave, and answering such a request. Neither waits.
#pragma once

#include "mahjong/app/MJGameConnection.h"
#include "mahjong/dialogs/QuitRequests.h"

#include <cstdint>
#include <string_view>

class CVariantConnection : public CMJGameConnection, public QuitRequests {
public:
    using CMJGameConnection::CMJGameConnection;

    // The reason (GBK) cut to 63 bytes without splitting a character.
    RequestResult SendQuitRequest(std::string_view gbkReason) override;
    // The answer to the player of that user id: 1 agree, 0 refuse.
    RequestResult SendQuitReply(std::int32_t requesterUserId, int agree) override;

    int GetRequestTimeout(int code) override;
    void GetResultText(std::string& text, int code) override;
};
