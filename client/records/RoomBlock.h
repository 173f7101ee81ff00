// The hall's 444-byte room description at the head of the enter record.
#pragma once

#include <cstddef>
#include <cstdint>

class CRecordReader;
class CRecordWriter;

struct RoomBlock {
    std::uint8_t hallData0[12] = {};
    std::int32_t nRoomSerial = 0; // names the downloaded notice file
    std::int32_t nRoomFlags = 0; // kRoomFlag... bits
    char szRoomName[64] = {};
    char szAdvertBase[64] = {}; // base address of the advert page
    char szNoticeHost[64] = {};
    char szPlaceName[64] = {};
    std::int32_t nHallWord276 = 0;
    std::int32_t nNoticeInterval = 0; // seconds between notice downloads
    std::uint8_t hallData284[8] = {};
    std::int32_t nRoomOptions = 0; // kRoomOption... bits
    std::uint8_t hallData296[8] = {};
    std::int32_t nEnterWord = 0; // last word of the enter request's head
    std::int32_t nRoomWord = 0; // command-line field 14 until the enter record arrives
    std::uint8_t hallData312[8] = {};
    std::int32_t nLevelListFlag = 0; // the enter record ends with the level names
    std::uint8_t hallData324[120] = {};

    static constexpr std::size_t kSize = 444;

    static constexpr std::int32_t kRoomFlagSilver = 0x4;
    static constexpr std::int32_t kRoomFlagLeaveLocked = 0x4000;
    static constexpr std::int32_t kRoomOptionRandomSeat = 0x40;
    static constexpr std::int32_t kRoomOption2 = 0x2;

    static RoomBlock Read(CRecordReader& reader);
    void Write(CRecordWriter& writer) const;
};

static_assert(sizeof(RoomBlock) == RoomBlock::kSize);
static_assert(offsetof(RoomBlock, nRoomSerial) == 12 && offsetof(RoomBlock, nRoomFlags) == 16);
static_assert(offsetof(RoomBlock, szRoomName) == 20 && offsetof(RoomBlock, szAdvertBase) == 84);
static_assert(offsetof(RoomBlock, szNoticeHost) == 148 && offsetof(RoomBlock, szPlaceName) == 212);
static_assert(offsetof(RoomBlock, nHallWord276) == 276 && offsetof(RoomBlock, nNoticeInterval) == 280);
static_assert(offsetof(RoomBlock, hallData284) == 284 && offsetof(RoomBlock, nRoomOptions) == 292);
static_assert(offsetof(RoomBlock, hallData296) == 296 && offsetof(RoomBlock, nEnterWord) == 304);
static_assert(offsetof(RoomBlock, nRoomWord) == 308 && offsetof(RoomBlock, hallData312) == 312);
static_assert(offsetof(RoomBlock, nLevelListFlag) == 320 && offsetof(RoomBlock, hallData324) == 324);
