/*
 * Turns the hall's enter payload into a checked record and back. Both directions use the same
 * order: room, table, players, lookers-on and, if the room's flag is set, the level text. Decode
 * checks the fixed size first, then the counts, then the length they require, and each chair as
 * its record is read. A failed check logs its reason and drops the half-built record.
 */
#include "client/hall/EnterTableRecord.h"

#include "client/hall/HallRecordLog.h"
#include "client/hall/HallRecordTypes.h"
#include "client/records/RecordReader.h"
#include "client/records/RecordWriter.h"
#include "foundation/TextFields.h"
#include "platform/base/GbkText.h"

#include <string>

namespace {

bool ChairIsValid(std::int32_t chair)
{
    return chair >= 0 && chair < kSeatCount;
}

std::string Describe(const char* what, std::int64_t value)
{
    return std::string(what) + " " + std::to_string(value);
}

} // namespace

std::vector<std::string> ParseLevelNames(std::string_view levelText)
{
    // SplitBarList needs writable text and hands back pointers, so this copy must live until the
    // names have been copied out.
    std::string copy(levelText);
    char* fields[EnterTableRecord::kMaxLevelFields] = {};
    char* rest = nullptr;
    const int count = SplitBarList(copy.data(), fields, static_cast<int>(std::size(fields)), &rest);
    std::vector<std::string> names;
    // The index is the level code, so an empty field ends the list; skipping it would shift the
    // codes behind it. Of the fields A, empty and C only A is kept.
    for (int i = 0; i < count && fields[i][0] != '\0'; ++i)
        names.emplace_back(fields[i]);
    return names;
}

std::optional<EnterTableRecord> EnterTableRecord::Decode(std::span<const std::uint8_t> payload)
{
    auto reject = [](const std::string& reason) {
        LogBadHallRecord(CD_ENTER_TABLE, reason);
        return std::nullopt;
    };
    if (payload.size() < kPlayersOffset)
        return reject(Describe("enter record shorter than its room and table blocks:", payload.size()));

    CRecordReader reader(payload);
    EnterTableRecord record;
    record.room = RoomBlock::Read(reader);
    record.table = TableBlock::Read(reader);
    const std::int32_t playerCount = record.table.nPlayerCount;
    const std::int32_t lookerCount = record.table.nLookerCount;
    // Both counts are bounded before they enter the size sum below, where a negative one would
    // turn into a huge unsigned number.
    if (playerCount < 0 || playerCount > kSeatCount)
        return reject(Describe("player count out of range:", playerCount));
    if (lookerCount < 0 || lookerCount > kLookerCount)
        return reject(Describe("looker-on count out of range:", lookerCount));

    const bool hasLevels = record.room.nLevelListFlag != 0;
    // With no players or lookers-on this comes to 620 bytes, or 980 with the level text. A longer
    // payload passes, its tail unread.
    const std::size_t needed = kPlayersOffset
        + PlayerRecord::kSize * static_cast<std::size_t>(playerCount + lookerCount) + (hasLevels ? kLevelTextSize : 0);
    if (payload.size() < needed)
        return reject(Describe("enter record shorter than its counts require, bytes:", payload.size())
            + Describe(", needed", needed));

    for (std::int32_t i = 0; i < playerCount; ++i) {
        PlayerRecord player = PlayerRecord::Read(reader);
        if (!ChairIsValid(player.nChair))
            return reject(Describe("player record with chair out of range:", player.nChair));
        record.players.push_back(player);
    }
    for (std::int32_t i = 0; i < lookerCount; ++i) {
        PlayerRecord looker = PlayerRecord::Read(reader);
        if (!ChairIsValid(looker.nChair))
            return reject(Describe("looker-on record watching a chair out of range:", looker.nChair));
        record.lookers.push_back(looker);
    }
    if (hasLevels) {
        char levelText[kLevelTextSize];
        reader.ReadBytes(levelText, sizeof levelText);
        record.levelNames = ParseLevelNames(platform::GbkFromField(levelText, sizeof levelText));
    }
    if (!reader.Ok())
        return reject("enter record ended inside a field");
    return record;
}

std::vector<std::uint8_t> EnterTableRecord::Encode() const
{
    CRecordWriter writer;
    room.Write(writer);
    // The counts are taken from the vectors, in a copy of the table block, so a stale count in
    // table cannot disagree with the records that follow.
    TableBlock counted = table;
    counted.nPlayerCount = static_cast<std::int32_t>(players.size());
    counted.nLookerCount = static_cast<std::int32_t>(lookers.size());
    counted.Write(writer);
    for (const PlayerRecord& player : players)
        player.Write(writer);
    for (const PlayerRecord& looker : lookers)
        looker.Write(writer);
    // Decode expects the text exactly when this flag is set, so with the flag at 0 the names are
    // left out. Names A and B are written as "A|B".
    if (room.nLevelListFlag) {
        std::string text;
        for (const std::string& name : levelNames)
            text += (text.empty() ? "" : "|") + name;
        writer.WriteTextField(text, kLevelTextSize);
    }
    return writer.Take();
}
