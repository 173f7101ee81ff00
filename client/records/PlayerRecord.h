// The 320-byte record of one person at the table, in the hall's own layout:
// the hall's enter, looker-on and player-detail records carry it as it
// stands, so every offset is part of the contract with the hall.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CRecordReader;
class CRecordWriter;

struct PlayerRecord {
    std::int32_t nUserId = 0; // 0 = an empty seat or slot
    std::int32_t nHallWord4 = 0; // second word of the enter request's head
    std::int32_t nHallWord8 = 0;
    std::uint8_t hallData12[8] = {};
    char szUserName[32] = {};
    char szNickName[16] = {}; // shown in square brackets after the user name
    std::int32_t nHallWord68 = 0;
    std::int32_t nPortraitId = 0;
    std::int32_t nHallWord76 = 0;
    std::int32_t nSilver = 0;
    std::int32_t nLevelCode = 0;
    char szLevelName[16] = {};
    std::int32_t nScore = 0;
    std::int32_t nExperience = 0; // play time in minutes
    std::int32_t nBreakCount = 0; // broken connections
    std::int32_t nNetSpeed = 0;
    std::int32_t nWins = 0;
    std::int32_t nLosses = 0;
    std::int32_t nDraws = 0;
    std::int32_t nWord132 = 0;
    std::int32_t nPlaySeconds = 0;
    std::int32_t nTableNo = 0;
    std::int32_t nChair = 0; // for a looker-on, the chair being watched
    std::int32_t nLookOn = 0;
    std::uint8_t hallData152[8] = {};
    std::int32_t nFriend = 0;
    std::int32_t nUnwelcome = 0;
    std::int32_t nKnown = 0;
    std::uint8_t hallData172[20] = {};
    char szWatching[128] = {}; // whom the player watches, for the details dialog

    static constexpr std::size_t kSize = 320;

    bool IsEmpty() const { return nUserId == 0; }

    // Reads one record; texts come out bounded and terminated.
    static PlayerRecord Read(CRecordReader& reader);
    void Write(CRecordWriter& writer) const;
    // The record as the hall lays it out.
    std::vector<std::uint8_t> ToBytes() const;
};

static_assert(sizeof(PlayerRecord) == PlayerRecord::kSize);
static_assert(offsetof(PlayerRecord, nHallWord4) == 4 && offsetof(PlayerRecord, hallData12) == 12);
static_assert(offsetof(PlayerRecord, szUserName) == 20 && offsetof(PlayerRecord, szNickName) == 52);
static_assert(offsetof(PlayerRecord, nHallWord68) == 68 && offsetof(PlayerRecord, nPortraitId) == 72);
static_assert(offsetof(PlayerRecord, nHallWord76) == 76 && offsetof(PlayerRecord, nSilver) == 80);
static_assert(offsetof(PlayerRecord, nLevelCode) == 84 && offsetof(PlayerRecord, szLevelName) == 88);
static_assert(offsetof(PlayerRecord, nScore) == 104 && offsetof(PlayerRecord, nExperience) == 108);
static_assert(offsetof(PlayerRecord, nBreakCount) == 112 && offsetof(PlayerRecord, nNetSpeed) == 116);
static_assert(offsetof(PlayerRecord, nWins) == 120 && offsetof(PlayerRecord, nLosses) == 124);
static_assert(offsetof(PlayerRecord, nDraws) == 128 && offsetof(PlayerRecord, nWord132) == 132);
static_assert(offsetof(PlayerRecord, nPlaySeconds) == 136 && offsetof(PlayerRecord, nTableNo) == 140);
static_assert(offsetof(PlayerRecord, nChair) == 144 && offsetof(PlayerRecord, nLookOn) == 148);
static_assert(offsetof(PlayerRecord, hallData152) == 152 && offsetof(PlayerRecord, nFriend) == 160);
static_assert(offsetof(PlayerRecord, nUnwelcome) == 164 && offsetof(PlayerRecord, nKnown) == 168);
static_assert(offsetof(PlayerRecord, hallData172) == 172 && offsetof(PlayerRecord, szWatching) == 192);
