/*
 * Makes up the people and the room of a test table. FourPlayers fills the lists through
 * MakePlayer, which derives a user's details from the user id, so the same id gives the same
 * made-up names and portrait. SeatBots may then replace some seats, before EnterRecord and Find
 * read the result.
 */
#include "tools/test-hall/HallTable.h"

#include "platform/base/GbkText.h"
#include "tools/test-server/BotSeats.h"
#include "tools/test-server/PlatformAccounts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace test_hall {

namespace {

// Clears the whole field, then copies at most N - 1 bytes, so the text stays zero-terminated and
// longer text is cut.
template <std::size_t N> void SetText(char (&field)[N], const std::string& gbk)
{
    std::memset(field, 0, N);
    std::memcpy(field, gbk.data(), std::min(gbk.size(), N - 1));
}

} // namespace

// Replaces the whole record, so an own user seated at such a chair is no longer found by Find. A
// chair that has no player is ignored.
void HallTable::SeatBots(const std::vector<int>& chairs)
{
    for (int chair : chairs) {
        for (PlayerRecord& player : players) {
            if (player.nChair != chair)
                continue;
            player = MakePlayer(BotUserId(chair), nTableNo, chair, false);
            SetText(player.szUserName, BotName(chair));
            SetText(player.szNickName, "");
        }
    }
}

PlayerRecord HallTable::MakePlayer(std::int32_t userId, std::int32_t tableNo, std::int32_t chair, bool lookOn)
{
    PlayerRecord player;
    player.nUserId = userId;
    SetText(player.szUserName, "玩家" + std::to_string(userId));
    SetText(player.szNickName, "雀友" + std::to_string(userId % 100));
    // Gives 1 to 8: user 1007 gets portrait 8, user 1008 portrait 1.
    player.nPortraitId = userId % 8 + 1;
    // The figures of the player's account, as the game server sees them too.
    const PlatformAccount account = AccountOf(userId);
    player.nSilver = account.nSilver;
    player.nLevelCode = account.nLevelCode;
    SetText(player.szLevelName, account.levelName);
    player.nScore = account.nScore;
    player.nExperience = 60;
    player.nWins = 3;
    player.nLosses = 2;
    player.nDraws = 1;
    player.nTableNo = tableNo;
    player.nChair = chair;
    player.nLookOn = lookOn ? 1 : 0;
    return player;
}

HallTable HallTable::FourPlayers(std::int32_t ownUserId, std::int32_t tableNo, std::int32_t ownChair, bool lookOn)
{
    HallTable table;
    table.nTableNo = tableNo;
    RoomBlock& room = table.room;
    room.nRoomSerial = 1;
    SetText(room.szRoomName, "测试房间");
    SetText(room.szAdvertBase, "http://127.0.0.1");
    SetText(room.szNoticeHost, "127.0.0.1");
    SetText(room.szPlaceName, "测试大厅");
    room.nNoticeInterval = 0; // no notice download unless a test asks for one
    room.nLevelListFlag = 1;
    table.levelNames = PlatformLevelNames();

    // Own user 1001 at chair 2 gives 1002, 1003, 1001, 1004 by chair; as a looker-on, the chairs
    // hold 1002 to 1005.
    std::int32_t nextUser = ownUserId + 1;
    for (std::int32_t chair = 0; chair < 4; ++chair) {
        const bool own = chair == ownChair && !lookOn;
        table.players.push_back(MakePlayer(own ? ownUserId : nextUser++, tableNo, chair, false));
    }
    if (lookOn)
        table.lookers.push_back(MakePlayer(ownUserId, tableNo, ownChair, true));
    return table;
}

EnterTableRecord HallTable::EnterRecord() const
{
    EnterTableRecord record;
    record.room = room;
    record.table.nTableNo = nTableNo;
    record.players = players;
    record.lookers = lookers;
    record.levelNames = levelNames;
    return record;
}

// The pointer leads into this table's own lists, so it must not be kept across a change to them.
const PlayerRecord* HallTable::Find(std::int32_t userId) const
{
    for (const auto* list : { &players, &lookers })
        for (const PlayerRecord& record : *list)
            if (record.nUserId == userId)
                return &record;
    return nullptr;
}

} // namespace test_hall
