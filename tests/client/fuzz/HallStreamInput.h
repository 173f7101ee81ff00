// One input of the hall link's fuzzing: two bytes of split seed, then what
// the hall sends over the link. The stream goes to the link's frame parser
// in pieces of the seed's lengths; every record frame is opened as the
// frame opens it (deciphered with the test hall key for the types the hall
// enciphers, the exit reports as they come) and read by its type's decoder
// into the seat tables, as the frame and the application do.
#pragma once

#include "client/hall/EnterTableRecord.h"
#include "client/hall/HallRecordCipher.h"
#include "client/hall/HallRecordTypes.h"
#include "client/hall/HallRecords.h"
#include "client/records/SeatTables.h"
#include "platform/hall/HallFrame.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_hall {

inline constexpr std::size_t kSetupBytes = 2;
inline constexpr CKeySettings::Key kTestHallKey
    = { 0x48, 0x61, 0x6C, 0x6C, 0x4B, 0x65, 0x79, 0x46, 0x6F, 0x72, 0x46, 0x75, 0x7A, 0x7A, 0x69, 0x6E };
inline constexpr std::int32_t kOwnUserId = 11, kOwnTable = 7, kOwnChair = 3;
inline constexpr std::uint32_t kHallWindow = 0x1234;

inline void ReadRecord(std::uint32_t type, std::span<const std::uint8_t> payload, CSeatTables& seats)
{
    const std::optional<std::vector<std::uint8_t>> opened = OpenHallRecord(type, payload, &kTestHallKey);
    if (!opened)
        return;
    switch (type) {
    case CD_ENTER_TABLE:
        if (const auto record = EnterTableRecord::Decode(*opened)) {
            seats.LoadEnterTable(*record);
            (void)seats.HasOwnRecord(kOwnUserId, 0, kOwnChair);
        }
        break;
    case CD_ADD_LOOKER:
    case CD_PLAYER_DETAIL:
        if (const auto player = DecodePlayerRecordPayload(type, *opened); player && type == CD_ADD_LOOKER)
            (void)seats.AddLooker(*player);
        break;
    case CD_LEAVE_REQUEST:
        if (const auto leave = LeaveRequestRecord::Decode(*opened))
            (void)ShouldActOnLeaveRequest(*leave, true, true, kOwnTable, kHallWindow);
        break;
    case CD_WEB_SIGN:
        if (const auto answer = WebSignRecord::Decode(*opened))
            (void)answer->Signature();
        break;
    default:
        break;
    }
}

inline void FeedHallStream(const std::uint8_t* data, std::size_t size)
{
    if (size < kSetupBytes)
        return;
    std::uint32_t split = static_cast<std::uint32_t>(data[0] | (data[1] << 8));
    data += kSetupBytes;
    size -= kSetupBytes;
    CSeatTables seats;
    platform::HallFrameParser parser;
    while (size > 0) {
        split = split * 1103515245u + 12345u;
        const std::size_t piece = std::min<std::size_t>(size, 1 + (split >> 16) % 300);
        parser.Append(data, piece);
        data += piece;
        size -= piece;
        for (;;) {
            platform::HallFrame frame;
            std::string reason;
            const platform::HallFrameParser::Status status = parser.Next(frame, reason);
            if (status == platform::HallFrameParser::Status::Broken)
                return; // the link closes
            if (status == platform::HallFrameParser::Status::NeedMore)
                break;
            if (status == platform::HallFrameParser::Status::Frame && frame.kind == platform::HallFrameKind::CopyData)
                ReadRecord(frame.recordType, frame.record, seats);
        }
    }
}

} // namespace fuzz_hall
