// The people at the table: 8 seats indexed by chair and 64 looker-on slots
// in arrival order, with the level names of the room. Lookups by user id
// search the seats in chair order first, then the looker-on slots, and take
// the first match.
#pragma once

#include "client/hall/EnterTableRecord.h"
#include "client/hall/HallRecordTypes.h"
#include "client/records/PlayerRecord.h"
#include "client/records/ServerUserRecord.h"
#include "client/records/TableBlock.h"

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>

class CSeatTables {
public:
    // The seat of a chair, or null for a chair outside 0 to 7.
    PlayerRecord* Seat(int chair);
    const PlayerRecord* Seat(int chair) const;
    PlayerRecord* Looker(int slot);
    const PlayerRecord* Looker(int slot) const;

    // Null for user id 0, which marks an empty seat rather than a person.
    PlayerRecord* FindPlayer(std::int32_t userId);
    const PlayerRecord* FindPlayer(std::int32_t userId) const;
    int IsLookerUser(std::int32_t userId) const;
    std::int32_t GetSeatUserId(int chair) const;
    std::int32_t GetPortraitId(std::int32_t userId) const;
    int GetChairOfUser(std::int32_t userId) const;
    int IsFriend(std::int32_t userId) const;
    int IsUnwelcome(std::int32_t userId) const;
    int IsKnown(std::int32_t userId) const;
    // 1 when that user holds the seat of that chair.
    bool IsSeatedAt(std::int32_t userId, int chair) const;

    std::string GetSeatName(int chair) const;
    std::string GetSeatDisplayName(int chair) const; // "name[nickname]", or the bare name
    std::string GetUserName(std::int32_t userId) const;
    std::string GetUserDisplayName(std::int32_t userId) const;

    std::string GetLevelName(std::int32_t levelCode) const;
    void SetLevelName(std::int32_t levelCode, std::string name);

    // The server's record into a player record, the level name looked up here.
    void FromServerUserRecord(PlayerRecord& player, const ServerUserRecord& server) const;

    // The seats, lookers-on and level names of the hall's enter record; seats
    // that no record names and slots beyond its lookers-on keep their contents.
    void LoadEnterTable(const EnterTableRecord& record);
    // 1 when the own record is there with the command line's looker-on flag and chair.
    int HasOwnRecord(std::int32_t userId, std::int32_t lookOn, std::int32_t chair) const;
    // A joining looker-on takes the first free slot; -1 (record dropped) when all 64 are taken.
    int AddLooker(const PlayerRecord& record);

    // The start record of a random seat assignment replaces the seats; the
    // own chair, the table number and the table block follow it. 0, with
    // nothing changed, for a record shorter than its count or with more
    // than 8 players.
    int LoadSeatsFromStart(std::span<const std::uint8_t> startRecord, std::int32_t ownUserId, std::int32_t& ownChair,
        std::int32_t& tableNo, TableBlock& table);

private:
    static std::string DisplayName(const PlayerRecord& record);

    std::array<PlayerRecord, kSeatCount> m_seats {};
    std::array<PlayerRecord, kLookerCount> m_lookers {};
    std::map<std::int32_t, std::string> m_levelNames;
};
