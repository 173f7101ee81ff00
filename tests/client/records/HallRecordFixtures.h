// Hall records built byte by byte for the decoding tests.
#pragma once

#include "client/hall/EnterTableRecord.h"
#include "client/records/PlayerRecord.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace records_test {

inline PlayerRecord Player(std::int32_t userId, std::int32_t chair, const char* name, std::int32_t lookOn = 0)
{
    PlayerRecord r;
    r.nUserId = userId;
    r.nChair = chair;
    r.nLookOn = lookOn;
    std::strncpy(r.szUserName, name, sizeof r.szUserName - 1);
    return r;
}

inline void PutWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// Table 7 with two players (chairs 3 and 1) and one looker-on watching chair 1.
inline EnterTableRecord SmallTable()
{
    EnterTableRecord record;
    std::strcpy(record.room.szRoomName, "新手房");
    record.room.nRoomFlags = 0x4;
    record.table.nTableNo = 7;
    record.players = { Player(11, 3, "甲"), Player(12, 1, "乙") };
    record.lookers = { Player(13, 1, "丙", 1) };
    return record;
}

} // namespace records_test
