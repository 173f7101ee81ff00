// The game server's 136-byte user record (start records, the player-sat
// notice, the enter request of random-seat rooms) and its conversion to and
// from the hall's PlayerRecord.
#pragma once

#include "client/records/PlayerRecord.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct ServerUserRecord {
    std::int32_t nUserId = 0;
    std::int32_t nWord4 = 0;
    std::int32_t nWord8 = 0;
    std::int32_t nTableNo = 0;
    std::int32_t nChair = 0;
    std::int32_t nWord20 = 0;
    std::int32_t nPortraitId = 0;
    std::int32_t nNetSpeed = 0;
    std::int32_t nWord32 = 0;
    char szUserName[32] = {};
    char szNickName[16] = {};
    std::int32_t nSilver = 0;
    std::int32_t nLevelCode = 0;
    std::int32_t nScore = 0;
    std::int32_t nBreakCount = 0;
    std::int32_t nWins = 0;
    std::int32_t nLosses = 0;
    std::int32_t nDraws = 0;
    std::int32_t nWord112 = 0;
    std::int32_t nPlaySeconds = 0;
    std::uint8_t reserved120[16] = {}; // never filled by the conversion

    static constexpr std::size_t kSize = 136;

    static ServerUserRecord Read(CRecordReader& reader);
    void Write(CRecordWriter& writer) const;
    std::vector<std::uint8_t> ToBytes() const;
};

static_assert(sizeof(ServerUserRecord) == ServerUserRecord::kSize);
static_assert(offsetof(ServerUserRecord, nTableNo) == 12 && offsetof(ServerUserRecord, nChair) == 16);
static_assert(offsetof(ServerUserRecord, nWord20) == 20 && offsetof(ServerUserRecord, nPortraitId) == 24);
static_assert(offsetof(ServerUserRecord, nNetSpeed) == 28 && offsetof(ServerUserRecord, nWord32) == 32);
static_assert(offsetof(ServerUserRecord, szUserName) == 36 && offsetof(ServerUserRecord, szNickName) == 68);
static_assert(offsetof(ServerUserRecord, nSilver) == 84 && offsetof(ServerUserRecord, nLevelCode) == 88);
static_assert(offsetof(ServerUserRecord, nScore) == 92 && offsetof(ServerUserRecord, nBreakCount) == 96);
static_assert(offsetof(ServerUserRecord, nWins) == 100 && offsetof(ServerUserRecord, nLosses) == 104);
static_assert(offsetof(ServerUserRecord, nDraws) == 108 && offsetof(ServerUserRecord, nWord112) == 112);
static_assert(offsetof(ServerUserRecord, nPlaySeconds) == 116 && offsetof(ServerUserRecord, reserved120) == 120);

// Every mapped word and both texts; the level name given (the caller looks
// it up by the level code) and the experience as whole minutes of play time.
// Fields the server record does not carry keep their contents.
void FromServerUserRecord(PlayerRecord& player, const ServerUserRecord& server, std::string_view levelName);
// The reverse copy; the server record's last 16 bytes are left as they are.
void ToServerUserRecord(ServerUserRecord& server, const PlayerRecord& player);
