/*
 * Converts deciphered hall payloads to typed records and back, and judges whether a leave request
 * concerns this client. Each decoder checks the length before it reads and returns nullopt, after
 * logging, when a check fails. Fields are read and written one at a time, so the order of the
 * calls is the wire layout, and Decode and Encode of a record must change together.
 */
#include "client/hall/HallRecords.h"

#include "client/hall/HallRecordLog.h"
#include "client/hall/HallRecordTypes.h"
#include "client/records/RecordReader.h"
#include "client/records/RecordWriter.h"
#include "client/records/SeatTables.h"
#include "platform/base/GbkText.h"

namespace {

bool LongEnough(std::uint32_t type, std::span<const std::uint8_t> payload, std::size_t needed)
{
    // Longer payloads pass, because enciphered records arrive zero-padded to whole blocks.
    if (payload.size() >= needed)
        return true;
    LogBadHallRecord(type,
        "payload of " + std::to_string(payload.size()) + " bytes, at least " + std::to_string(needed) + " needed");
    return false;
}

} // namespace

std::optional<PlayerRecord> DecodePlayerRecordPayload(std::uint32_t recordType, std::span<const std::uint8_t> payload)
{
    if (!LongEnough(recordType, payload, PlayerRecord::kSize))
        return std::nullopt;
    CRecordReader reader(payload);
    PlayerRecord record = PlayerRecord::Read(reader);
    // Chairs 0 to 7 pass; -1 or 8 drops the record, so that whoever gets it can index a table of
    // kSeatCount seats with the chair.
    if (record.nChair < 0 || record.nChair >= kSeatCount) {
        LogBadHallRecord(recordType, "player record with chair " + std::to_string(record.nChair));
        return std::nullopt;
    }
    return record;
}

std::optional<LeaveRequestRecord> LeaveRequestRecord::Decode(std::span<const std::uint8_t> payload)
{
    if (!LongEnough(CD_LEAVE_REQUEST, payload, kSize))
        return std::nullopt;
    CRecordReader reader(payload);
    LeaveRequestRecord record;
    record.nHallWindow = reader.ReadUInt32();
    record.nUserId = reader.ReadInt32();
    record.nTableNo = reader.ReadInt32();
    record.nChair = reader.ReadInt32();
    // The same chair range as for player records; the user, table and window are not judged here
    // but left to ShouldActOnLeaveRequest or the caller.
    if (record.nChair < 0 || record.nChair >= kSeatCount) {
        LogBadHallRecord(CD_LEAVE_REQUEST, "leave request for chair " + std::to_string(record.nChair));
        return std::nullopt;
    }
    return record;
}

std::vector<std::uint8_t> LeaveRequestRecord::Encode() const
{
    CRecordWriter writer;
    writer.WriteUInt32(nHallWindow);
    writer.WriteInt32(nUserId);
    writer.WriteInt32(nTableNo);
    writer.WriteInt32(nChair);
    return writer.Take();
}

std::optional<WebSignRecord> WebSignRecord::Decode(std::span<const std::uint8_t> payload)
{
    if (!LongEnough(CD_WEB_SIGN, payload, kSize))
        return std::nullopt;
    CRecordReader reader(payload);
    WebSignRecord record;
    record.nUserId = reader.ReadInt32();
    // Kept although unused, so that the signature starts at byte 8 and Encode gives back the same
    // word.
    record.nUnused4 = reader.ReadInt32();
    // Takes the whole 260-byte field, which puts the request id at 8 + 260 = 268.
    reader.ReadTextField(record.szSignature);
    record.nRequestId = reader.ReadUInt32();
    return record;
}

std::vector<std::uint8_t> WebSignRecord::Encode() const
{
    CRecordWriter writer;
    writer.WriteInt32(nUserId);
    writer.WriteInt32(nUnused4);
    writer.WriteTextField(szSignature);
    writer.WriteUInt32(nRequestId);
    return writer.Take();
}

std::string WebSignRecord::Signature() const
{
    // The field could hold more than the 255 bytes allowed. If byte 255 is the first half of a
    // two-byte character, that half goes too and 254 bytes remain.
    return platform::GbkTruncate(platform::GbkFromField(szSignature, sizeof szSignature), kMaxSignatureLength);
}

bool ShouldActOnLeaveRequest(const LeaveRequestRecord& record, bool cameOverHallLink, bool tableOpen,
    std::int32_t ownTableNo, std::uint32_t hallWindow)
{
    if (!cameOverHallLink || !tableOpen)
        return false;
    // Both must match: the table alone could belong to another hall window, and the window alone
    // to another table.
    return record.nTableNo == ownTableNo && record.nHallWindow == hallWindow;
}
