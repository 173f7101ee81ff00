/*
 * Carries a user's record between the server's byte layout and the client's PlayerRecord. Read and
 * Write go through the fields one by one in the same order, so that order is the layout and the
 * two must change together. FromServerUserRecord and ToServerUserRecord then copy between the two
 * structures by field, since some of the same values go by other names there.
 */
#include "client/ServerUserRecord.h"

#include "client/RecordReader.h"
#include "client/RecordWriter.h"
#include "platform/base/GbkText.h"

#include <cstring>

// The number in an nWord name is the field's byte offset: nWord20 is the sixth int32, after five
// of four bytes each. A field added or moved here shifts everything read after it.
ServerUserRecord ServerUserRecord::Read(CRecordReader& reader)
{
    ServerUserRecord r;
    r.nUserId = reader.ReadInt32();
    r.nWord4 = reader.ReadInt32();
    r.nWord8 = reader.ReadInt32();
    r.nTableNo = reader.ReadInt32();
    r.nChair = reader.ReadInt32();
    r.nWord20 = reader.ReadInt32();
    r.nPortraitId = reader.ReadInt32();
    r.nNetSpeed = reader.ReadInt32();
    r.nWord32 = reader.ReadInt32();
    reader.ReadTextField(r.szUserName);
    reader.ReadTextField(r.szNickName);
    r.nSilver = reader.ReadInt32();
    r.nLevelCode = reader.ReadInt32();
    r.nScore = reader.ReadInt32();
    r.nBreakCount = reader.ReadInt32();
    r.nWins = reader.ReadInt32();
    r.nLosses = reader.ReadInt32();
    r.nDraws = reader.ReadInt32();
    r.nWord112 = reader.ReadInt32();
    r.nPlaySeconds = reader.ReadInt32();
    // Kept as they came, so that Write can put the same bytes back.
    reader.ReadBytes(r.reserved120);
    return r;
}

void ServerUserRecord::Write(CRecordWriter& writer) const
{
    writer.WriteInt32(nUserId);
    writer.WriteInt32(nWord4);
    writer.WriteInt32(nWord8);
    writer.WriteInt32(nTableNo);
    writer.WriteInt32(nChair);
    writer.WriteInt32(nWord20);
    writer.WriteInt32(nPortraitId);
    writer.WriteInt32(nNetSpeed);
    writer.WriteInt32(nWord32);
    writer.WriteTextField(szUserName);
    writer.WriteTextField(szNickName);
    writer.WriteInt32(nSilver);
    writer.WriteInt32(nLevelCode);
    writer.WriteInt32(nScore);
    writer.WriteInt32(nBreakCount);
    writer.WriteInt32(nWins);
    writer.WriteInt32(nLosses);
    writer.WriteInt32(nDraws);
    writer.WriteInt32(nWord112);
    writer.WriteInt32(nPlaySeconds);
    writer.WriteBytes(reserved120);
}

std::vector<std::uint8_t> ServerUserRecord::ToBytes() const
{
    CRecordWriter writer;
    Write(writer);
    return writer.Take();
}

namespace {

// Both sizes are taken from the array types, so the two fields may differ in length; a plain
// pointer does not compile here.
template <std::size_t To, std::size_t From> void CopyText(char (&to)[To], const char (&from)[From])
{
    platform::GbkCopyToField(to, To, platform::GbkFromField(from, From));
}

} // namespace

// Fills only the player fields named here and leaves the others as they were. The reserved bytes
// are not taken over, so a PlayerRecord alone cannot give them back.
void FromServerUserRecord(PlayerRecord& player, const ServerUserRecord& server, std::string_view levelName)
{
    player.nUserId = server.nUserId;
    player.nHallWord4 = server.nWord4;
    player.nHallWord8 = server.nWord8;
    player.nTableNo = server.nTableNo;
    player.nChair = server.nChair;
    player.nHallWord68 = server.nWord20;
    player.nPortraitId = server.nPortraitId;
    player.nNetSpeed = server.nNetSpeed;
    player.nHallWord76 = server.nWord32;
    CopyText(player.szUserName, server.szUserName);
    CopyText(player.szNickName, server.szNickName);
    player.nSilver = server.nSilver;
    player.nLevelCode = server.nLevelCode;
    // The server's record has only the level's code, so the caller supplies the name.
    platform::GbkCopyToField(player.szLevelName, sizeof player.szLevelName, levelName);
    player.nScore = server.nScore;
    player.nBreakCount = server.nBreakCount;
    player.nWins = server.nWins;
    player.nLosses = server.nLosses;
    player.nDraws = server.nDraws;
    player.nWord132 = server.nWord112;
    player.nPlaySeconds = server.nPlaySeconds;
    // Whole minutes of play, the rest dropped: 3599 seconds give 59.
    player.nExperience = server.nPlaySeconds / 60;
}

// The way back for the fields both structures share. The level name and nExperience have no place
// in the server's record; the play time goes back in seconds, from nPlaySeconds. reserved120 is
// not touched, so it keeps whatever the caller's record held.
void ToServerUserRecord(ServerUserRecord& server, const PlayerRecord& player)
{
    server.nUserId = player.nUserId;
    server.nWord4 = player.nHallWord4;
    server.nWord8 = player.nHallWord8;
    server.nTableNo = player.nTableNo;
    server.nChair = player.nChair;
    server.nWord20 = player.nHallWord68;
    server.nPortraitId = player.nPortraitId;
    server.nNetSpeed = player.nNetSpeed;
    server.nWord32 = player.nHallWord76;
    CopyText(server.szUserName, player.szUserName);
    CopyText(server.szNickName, player.szNickName);
    server.nSilver = player.nSilver;
    server.nLevelCode = player.nLevelCode;
    server.nScore = player.nScore;
    server.nBreakCount = player.nBreakCount;
    server.nWins = player.nWins;
    server.nLosses = player.nLosses;
    server.nDraws = player.nDraws;
    server.nWord112 = player.nWord132;
    server.nPlaySeconds = player.nPlaySeconds;
}
