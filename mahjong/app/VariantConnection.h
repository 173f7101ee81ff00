// CVariantConnection: this game's connection to the game server, the
// framework's game connection with the game's requests.
#pragma once

#include "client/net/GameConnection.h"

class CVariantConnection : public CGameConnection {
public:
    using CGameConnection::CGameConnection;
};
