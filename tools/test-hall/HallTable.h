// The table the hall seats the client at: the room, the table, the seated
// players and lookers-on, and the level names, from which the hall builds
// its enter record and answers the client's requests for a player's details.
#pragma once

#include "client/hall/EnterTableRecord.h"
#include "client/records/PlayerRecord.h"
#include "client/records/RoomBlock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test_hall {

struct HallTable {
    RoomBlock room;
    std::int32_t nTableNo = 0;
    std::vector<PlayerRecord> players; // each in the seat its chair names
    std::vector<PlayerRecord> lookers;
    std::vector<std::string> levelNames; // sent when the room's level-list flag is set

    // Four players, the client's own user at ownChair and users ownUserId + 1,
    // + 2, + 3 at the other chairs; a looker-on flag puts the own user among
    // the lookers-on instead, watching ownChair, and seats another user there.
    static HallTable FourPlayers(std::int32_t ownUserId, std::int32_t tableNo, std::int32_t ownChair, bool lookOn);
    // The test server's computer players seated at these chairs instead.
    void SeatBots(const std::vector<int>& chairs);

    EnterTableRecord EnterRecord() const;
    // The record of a seated player or looker-on; null when the user is not at the table.
    const PlayerRecord* Find(std::int32_t userId) const;

    static PlayerRecord MakePlayer(std::int32_t userId, std::int32_t tableNo, std::int32_t chair, bool lookOn);
};

} // namespace test_hall
