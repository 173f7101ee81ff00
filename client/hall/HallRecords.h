// The hall's smaller records: a looker-on who joined and a player's details
// (one PlayerRecord each), a player who leaves, and the web signature.
#pragma once

#include "client/records/PlayerRecord.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Type 4 (a looker-on joined) and type 7 (a player's details): one record,
// whose chair must name one of the eight seats.
std::optional<PlayerRecord> DecodePlayerRecordPayload(std::uint32_t recordType, std::span<const std::uint8_t> payload);

// Type 6: that player leaves the table.
struct LeaveRequestRecord {
    std::uint32_t nHallWindow = 0;
    std::int32_t nUserId = 0;
    std::int32_t nTableNo = 0;
    std::int32_t nChair = 0;

    static constexpr std::size_t kSize = 16;

    static std::optional<LeaveRequestRecord> Decode(std::span<const std::uint8_t> payload);
    std::vector<std::uint8_t> Encode() const;
};
static_assert(sizeof(LeaveRequestRecord) == LeaveRequestRecord::kSize);

// A leave record is acted on only while the table is open (not after the
// game-over notice), when it came over the hall link (not from inside the
// program) and names this table and the hall's own window. Whom it names is
// the hall's word: a looker-on is told to leave too, and so is a client
// whose enter record has not come yet.
bool ShouldActOnLeaveRequest(const LeaveRequestRecord& record, bool cameOverHallLink, bool tableOpen,
    std::int32_t ownTableNo, std::uint32_t hallWindow);
static_assert(offsetof(LeaveRequestRecord, nUserId) == 4 && offsetof(LeaveRequestRecord, nChair) == 12);

// Type 14: the hall's answer to a web-signature request.
struct WebSignRecord {
    std::int32_t nUserId = 0;
    std::int32_t nUnused4 = 0;
    char szSignature[260] = {}; // the client keeps at most 255 characters of it
    std::uint32_t nRequestId = 0; // the request's lParam, given back unchanged

    static constexpr std::size_t kSize = 272;
    static constexpr std::size_t kMaxSignatureLength = 255;

    static std::optional<WebSignRecord> Decode(std::span<const std::uint8_t> payload);
    std::vector<std::uint8_t> Encode() const;
    // The signature, at most 255 bytes, never a split character.
    std::string Signature() const;
};
static_assert(sizeof(WebSignRecord) == WebSignRecord::kSize);
static_assert(offsetof(WebSignRecord, szSignature) == 8 && offsetof(WebSignRecord, nRequestId) == 268);
