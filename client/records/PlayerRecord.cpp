/*
 * Converts a player record between its bytes and the struct, one field at a time in layout order.
 * Read and Write must list the same fields in the same order with the same widths; a field swapped
 * in one of them shifts or exchanges values without any error, because the header's assertions
 * check the struct and not these calls. ToBytes runs Write on a fresh writer and hands over its
 * buffer.
 */
#include "client/records/PlayerRecord.h"

#include "client/records/RecordReader.h"
#include "client/records/RecordWriter.h"

PlayerRecord PlayerRecord::Read(CRecordReader& reader)
{
    // Bytes missing at the end of a short record come out as zeros and nothing is reported here,
    // so the caller has to ask the reader's Ok(). With no bytes at all the user id is 0, and the
    // result looks like an empty seat.
    PlayerRecord r;
    r.nUserId = reader.ReadInt32();
    r.nHallWord4 = reader.ReadInt32();
    r.nHallWord8 = reader.ReadInt32();
    // The array's own size sets the count: 8 bytes from offset 12 bring the reader to 20, where
    // the user name starts.
    reader.ReadBytes(r.hallData12);
    reader.ReadTextField(r.szUserName);
    reader.ReadTextField(r.szNickName);
    r.nHallWord68 = reader.ReadInt32();
    r.nPortraitId = reader.ReadInt32();
    r.nHallWord76 = reader.ReadInt32();
    r.nSilver = reader.ReadInt32();
    r.nLevelCode = reader.ReadInt32();
    reader.ReadTextField(r.szLevelName);
    r.nScore = reader.ReadInt32();
    r.nExperience = reader.ReadInt32();
    r.nBreakCount = reader.ReadInt32();
    r.nNetSpeed = reader.ReadInt32();
    r.nWins = reader.ReadInt32();
    r.nLosses = reader.ReadInt32();
    r.nDraws = reader.ReadInt32();
    r.nWord132 = reader.ReadInt32();
    r.nPlaySeconds = reader.ReadInt32();
    r.nTableNo = reader.ReadInt32();
    r.nChair = reader.ReadInt32();
    r.nLookOn = reader.ReadInt32();
    reader.ReadBytes(r.hallData152);
    r.nFriend = reader.ReadInt32();
    r.nUnwelcome = reader.ReadInt32();
    r.nKnown = reader.ReadInt32();
    reader.ReadBytes(r.hallData172);
    reader.ReadTextField(r.szWatching);
    return r;
}

void PlayerRecord::Write(CRecordWriter& writer) const
{
    writer.WriteInt32(nUserId);
    writer.WriteInt32(nHallWord4);
    writer.WriteInt32(nHallWord8);
    writer.WriteBytes(hallData12);
    // Bytes behind a text's first zero are written as zeros, so a record read and written again
    // may differ there from what arrived.
    writer.WriteTextField(szUserName);
    writer.WriteTextField(szNickName);
    writer.WriteInt32(nHallWord68);
    writer.WriteInt32(nPortraitId);
    writer.WriteInt32(nHallWord76);
    writer.WriteInt32(nSilver);
    writer.WriteInt32(nLevelCode);
    writer.WriteTextField(szLevelName);
    writer.WriteInt32(nScore);
    writer.WriteInt32(nExperience);
    writer.WriteInt32(nBreakCount);
    writer.WriteInt32(nNetSpeed);
    writer.WriteInt32(nWins);
    writer.WriteInt32(nLosses);
    writer.WriteInt32(nDraws);
    writer.WriteInt32(nWord132);
    writer.WriteInt32(nPlaySeconds);
    writer.WriteInt32(nTableNo);
    writer.WriteInt32(nChair);
    writer.WriteInt32(nLookOn);
    writer.WriteBytes(hallData152);
    writer.WriteInt32(nFriend);
    writer.WriteInt32(nUnwelcome);
    writer.WriteInt32(nKnown);
    writer.WriteBytes(hallData172);
    writer.WriteTextField(szWatching);
}

std::vector<std::uint8_t> PlayerRecord::ToBytes() const
{
    CRecordWriter writer;
    Write(writer);
    return writer.Take();
}
