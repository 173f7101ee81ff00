/*
 * Lays out the generic requests as byte arrays of fixed size. Each builder starts from a zeroed
 * array, points a wire writer at it, writes its words and text fields one after the other and
 * returns the array by value. The order of the writer calls is the format itself: moving or adding
 * one shifts the fields behind it.
 */
#include "client/net/RequestBodies.h"

#include "foundation/WireWriter.h"
#include "platform/base/GbkText.h"

namespace {

// A text into a fixed zero-terminated field: cut without splitting a
// double-byte character, zero-padded.
void WriteTextField(CWireWriter& writer, std::string_view gbk, std::size_t fieldSize)
{
    // The buffer limits fieldSize to 256; the callers here pass 62 and the machine id's 32.
    char field[256] = {};
    platform::GbkCopyToField(field, fieldSize, gbk);
    writer.Bytes(field, fieldSize);
}

// Fills the rest of a body with zeros.
void ZeroRest(CWireWriter& writer, std::size_t bodySize)
{
    // The test keeps the unsigned subtraction from wrapping should the position ever be past
    // bodySize.
    if (writer.Position() < bodySize)
        writer.Zeros(bodySize - writer.Position());
}

} // namespace

void WriteRequestHeader(CWireWriter& writer, const RequestHeader& header)
{
    writer.I32(header.nUserId);
    writer.I32(header.nRoomId);
    writer.I32(header.nTable);
    writer.I32(header.nChair);
}

// Has to follow the member order of the struct, whose offsets the header asserts: 24 bytes of
// words, 32 of machine id, then the remaining words and reserved bytes up to 108.
void EnterGameHead::Write(CWireWriter& writer) const
{
    for (std::int32_t word : { nUserId, nHallWord4, nGameId, nRoomId, nTableNo, nChair })
        writer.I32(word);
    writer.Bytes(szMachineId, sizeof szMachineId);
    writer.I32(nLookOn);
    writer.Bytes(reserved60, sizeof reserved60);
    writer.I32(nQuickCatch);
    writer.Bytes(reserved76, sizeof reserved76);
    writer.I32(nRoomEnterWord);
    writer.Bytes(reserved92, sizeof reserved92);
}

std::array<std::uint8_t, kHeaderBodySize> BuildHeaderBody(const RequestHeader& header)
{
    std::array<std::uint8_t, kHeaderBodySize> body {};
    CWireWriter writer(body.data(), body.size());
    WriteRequestHeader(writer, header);
    return body;
}

// The target's id and chair stand where the other bodies carry the sender's own; the sender's
// table, chair and id follow after the flag. Words and machine id take 64 of the 96 bytes.
std::array<std::uint8_t, kLeaveBodySize> BuildLeaveBody(
    const RequestHeader& own, const LeaveTarget& target, std::string_view machineId)
{
    std::array<std::uint8_t, kLeaveBodySize> body {};
    CWireWriter writer(body.data(), body.size());
    writer.I32(target.nUserId);
    writer.I32(own.nRoomId);
    writer.I32(own.nTable);
    writer.I32(target.nChair);
    // 1 when the target is another user, 0 when it is the sender: own id 7 and target id 9 give 1.
    writer.I32(target.nUserId != own.nUserId ? 1 : 0);
    writer.I32(own.nTable);
    writer.I32(own.nChair);
    writer.I32(own.nUserId);
    WriteTextField(writer, machineId, kMachineIdFieldSize);
    ZeroRest(writer, body.size());
    return body;
}

std::array<std::uint8_t, kChatBodySize> BuildChatBody(
    const RequestHeader& own, std::string_view machineId, std::string_view gbkText)
{
    std::array<std::uint8_t, kChatBodySize> body {};
    CWireWriter writer(body.data(), body.size());
    WriteRequestHeader(writer, own);
    WriteTextField(writer, machineId, kMachineIdFieldSize);
    WriteTextField(writer, gbkText, kChatTextField);
    // By now 16 + 32 + 62 = 110 bytes are written, which leaves 18 to fill.
    ZeroRest(writer, body.size());
    return body;
}

std::array<std::uint8_t, kCallPlayerBodySize> BuildCallPlayerBody(
    const RequestHeader& own, std::int32_t calledUserId, std::int32_t calledChair)
{
    std::array<std::uint8_t, kCallPlayerBodySize> body {};
    CWireWriter writer(body.data(), body.size());
    WriteRequestHeader(writer, own);
    writer.I32(calledUserId);
    // Ends at byte 24; the last 16 bytes keep the zeros of the initialiser.
    writer.I32(calledChair);
    return body;
}

std::array<std::uint8_t, kRequest201180BodySize> BuildRequest201180Body(const RequestHeader& own, std::int32_t argument)
{
    std::array<std::uint8_t, kRequest201180BodySize> body {};
    CWireWriter writer(body.data(), body.size());
    WriteRequestHeader(writer, own);
    writer.I32(argument);
    return body;
}

// Carries only the user id ahead of the figures, with no room, table or chair.
std::array<std::uint8_t, kNetStatsBodySize> BuildNetStatsBody(
    std::int32_t ownUserId, std::uint32_t meanMs, std::uint32_t longestMs)
{
    std::array<std::uint8_t, kNetStatsBodySize> body {};
    CWireWriter writer(body.data(), body.size());
    writer.I32(ownUserId);
    writer.U32(meanMs);
    writer.U32(longestMs);
    writer.I32(0);
    return body;
}
