// The bodies of the generic requests, byte for byte. Every body is written
// through the checked wire writer into a buffer of its exact size; most
// begin with the RequestHeader (own user id, room id, table, own chair).
#pragma once

#include "client/hall/MachineId.h"
#include "foundation/RequestHeader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class CWireWriter;

void WriteRequestHeader(CWireWriter& writer, const RequestHeader& header);

struct EnterGameHead {
    std::int32_t nUserId = 0;
    std::int32_t nHallWord4 = 0; // the second word of the own PlayerRecord
    std::int32_t nGameId = 0;
    std::int32_t nRoomId = 0;
    std::int32_t nTableNo = 0;
    std::int32_t nChair = 0;
    char szMachineId[kMachineIdFieldSize] = {};
    std::int32_t nLookOn = 0;
    std::uint8_t reserved60[12] = {};
    std::int32_t nQuickCatch = 0;
    std::uint8_t reserved76[12] = {};
    std::int32_t nRoomEnterWord = 0;
    std::uint8_t reserved92[16] = {};

    static constexpr std::size_t kSize = 108;

    void Write(CWireWriter& writer) const;
};
static_assert(sizeof(EnterGameHead) == EnterGameHead::kSize);
static_assert(offsetof(EnterGameHead, szMachineId) == 24 && offsetof(EnterGameHead, nLookOn) == 56);
static_assert(offsetof(EnterGameHead, nQuickCatch) == 72 && offsetof(EnterGameHead, nRoomEnterWord) == 88);

inline constexpr std::size_t kHeaderBodySize = 32; // header and 16 zero bytes
inline constexpr std::size_t kLeaveBodySize = 96;
inline constexpr std::size_t kChatBodySize = 128;
inline constexpr std::size_t kChatTextField = 62; // at most 61 bytes and a zero
inline constexpr std::size_t kCallPlayerBodySize = 40;
inline constexpr std::size_t kRequest201180BodySize = 36;
inline constexpr std::size_t kNetStatsBodySize = 16;

struct LeaveTarget {
    std::int32_t nUserId = 0;
    std::int32_t nChair = 0;
};

std::array<std::uint8_t, kHeaderBodySize> BuildHeaderBody(const RequestHeader& header);
std::array<std::uint8_t, kLeaveBodySize> BuildLeaveBody(
    const RequestHeader& own, const LeaveTarget& target, std::string_view machineId);
std::array<std::uint8_t, kChatBodySize> BuildChatBody(
    const RequestHeader& own, std::string_view machineId, std::string_view gbkText);
std::array<std::uint8_t, kCallPlayerBodySize> BuildCallPlayerBody(
    const RequestHeader& own, std::int32_t calledUserId, std::int32_t calledChair);
std::array<std::uint8_t, kRequest201180BodySize> BuildRequest201180Body(
    const RequestHeader& own, std::int32_t argument);
std::array<std::uint8_t, kNetStatsBodySize> BuildNetStatsBody(
    std::int32_t ownUserId, std::uint32_t meanMs, std::uint32_t longestMs);
