/*
 * Reads and writes the game server's user record field by field and converts it to and from
 * PlayerRecord. Read and Write follow the same order, which is the byte layout itself: 9 words,
 * the two names, 9 more words and 16 reserved bytes, or 36 + 48 + 36 + 16 = 136. The two
 * conversions share one table of member pairs, so a word listed there is copied in both
 * directions. What has no plain counterpart, the texts and the experience, is handled outside the
 * table.
 */
#include "client/records/ServerUserRecord.h"

#include "client/records/RecordReader.h"
#include "client/records/RecordWriter.h"
#include "platform/base/GbkText.h"

#include <cstring>

// Nothing here tests whether the reader ran short; the caller has to check the length before or
// the reader's state after. LoadSeatsFromStart does the former.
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
    reader.ReadBytes(r.reserved120);
    return r;
}

// Any change of order or width here must be made in Read too, or every later field shifts.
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

// Both sizes are deduced from the arrays, so the two fields may differ in length and a bare
// pointer does not compile.
template <std::size_t To, std::size_t From> void CopyText(char (&to)[To], const char (&from)[From])
{
    platform::GbkCopyToField(to, To, platform::GbkFromField(from, From));
}

// The words both layouts carry, as the server record pairs them with the
// hall's record.
struct SharedWord {
    // Pointers to members: they name a field of the type, and a record is joined to them only in
    // the copy loops.
    std::int32_t ServerUserRecord::*server;
    std::int32_t PlayerRecord::*player;
};

// Some words stand under different names on the two sides, such as nWord20 and nHallWord68, so the
// pairs must be kept by this table and not by matching names. A new shared word needs one row here
// and is then copied both ways.
constexpr SharedWord kSharedWords[] = {
    { &ServerUserRecord::nUserId, &PlayerRecord::nUserId },
    { &ServerUserRecord::nWord4, &PlayerRecord::nHallWord4 },
    { &ServerUserRecord::nWord8, &PlayerRecord::nHallWord8 },
    { &ServerUserRecord::nTableNo, &PlayerRecord::nTableNo },
    { &ServerUserRecord::nChair, &PlayerRecord::nChair },
    { &ServerUserRecord::nWord20, &PlayerRecord::nHallWord68 },
    { &ServerUserRecord::nPortraitId, &PlayerRecord::nPortraitId },
    { &ServerUserRecord::nNetSpeed, &PlayerRecord::nNetSpeed },
    { &ServerUserRecord::nWord32, &PlayerRecord::nHallWord76 },
    { &ServerUserRecord::nSilver, &PlayerRecord::nSilver },
    { &ServerUserRecord::nLevelCode, &PlayerRecord::nLevelCode },
    { &ServerUserRecord::nScore, &PlayerRecord::nScore },
    { &ServerUserRecord::nBreakCount, &PlayerRecord::nBreakCount },
    { &ServerUserRecord::nWins, &PlayerRecord::nWins },
    { &ServerUserRecord::nLosses, &PlayerRecord::nLosses },
    { &ServerUserRecord::nDraws, &PlayerRecord::nDraws },
    { &ServerUserRecord::nWord112, &PlayerRecord::nWord132 },
    { &ServerUserRecord::nPlaySeconds, &PlayerRecord::nPlaySeconds },
};

} // namespace

void FromServerUserRecord(PlayerRecord& player, const ServerUserRecord& server, std::string_view levelName)
{
    for (const SharedWord& word : kSharedWords) {
        player.*word.player = server.*word.server;
    }
    CopyText(player.szUserName, server.szUserName);
    CopyText(player.szNickName, server.szNickName);
    // The name is written even when it is empty, so a code without a known name does not keep the
    // name of an earlier level.
    platform::GbkCopyToField(player.szLevelName, sizeof player.szLevelName, levelName);
    // The division drops the started minute: 3599 seconds give 59. The seconds themselves were
    // copied by the table above.
    player.nExperience = server.nPlaySeconds / 60;
}

// The level name and the experience have no field to go to. Play time goes back in seconds from
// nPlaySeconds, so the rounding of the experience does not touch it.
void ToServerUserRecord(ServerUserRecord& server, const PlayerRecord& player)
{
    for (const SharedWord& word : kSharedWords) {
        server.*word.server = player.*word.player;
    }
    CopyText(server.szUserName, player.szUserName);
    CopyText(server.szNickName, player.szNickName);
}
