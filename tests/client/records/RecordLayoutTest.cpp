/*
 * Pins down the byte layout of the records and blocks, and how the reader treats text and short
 * input. For the larger layouts a table gives each field's offset and value: Fill sets the fields
 * from it, the record is written out, and ExpectAtOffsets looks at the raw bytes. As the record's
 * own reader is not used for that, a writer and a reader that are wrong in the same way cannot
 * hide each other. The last test converts a server user record to a player record and back.
 */
#include "client/hall/ExitReport.h"
#include "client/records/PlayerRecord.h"
#include "client/records/RecordReader.h"
#include "client/records/RecordWriter.h"
#include "client/records/RoomBlock.h"
#include "client/records/ServerUserRecord.h"
#include "client/records/TableBlock.h"
#include "tests/support/GbkPrint.h"

#include <cstring>
#include <gtest/gtest.h>
#include <span>

using testing_support::Gbk;

namespace {

// Puts a word together with its lowest byte first. The top byte is made unsigned before the shift
// so that its high bit does not land in the sign of an int; the sign appears in the final cast. B0
// FF FF FF gives -80.
std::int32_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return static_cast<std::int32_t>(bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16)
        | (static_cast<std::uint32_t>(bytes[offset + 3]) << 24));
}

std::string TextAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    // Reads up to the first zero byte, so the field must have its terminator inside the vector.
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset));
}

// One field of a record, the offset it must land at and a value to put there.
template <typename Record> struct WordAtOffset {
    // A pointer to member is tied to no object, so the table does not depend on the record that
    // Fill is given.
    std::int32_t Record::*field;
    std::size_t offset;
    std::int32_t value;
};
struct TextAtOffset {
    // Unlike the word fields this points into one particular record, so the record must exist
    // before the table and outlive its use in Fill.
    char* field; // in the record under test
    std::size_t offset;
    const char* value;
};

// The copy of the texts is unbounded, so each value must fit its field with the terminator.
// Callers name Record explicitly, since it cannot be deduced from a plain array passed as a span.
template <typename Record>
void Fill(Record& record, std::span<const WordAtOffset<Record>> words, std::span<const TextAtOffset> texts)
{
    for (const auto& word : words)
        record.*word.field = word.value;
    for (const TextAtOffset& text : texts)
        std::strcpy(text.field, text.value);
}

// Uses only offsets and values, never the field pointers, so it tests the bytes and not the record
// they came from.
template <typename Record>
void ExpectAtOffsets(const std::vector<std::uint8_t>& bytes, std::span<const WordAtOffset<Record>> words,
    std::span<const TextAtOffset> texts)
{
    for (const auto& word : words)
        EXPECT_EQ(WordAt(bytes, word.offset), word.value) << "offset " << word.offset;
    for (const TextAtOffset& text : texts)
        EXPECT_EQ(Gbk(TextAt(bytes, text.offset)), Gbk(text.value)) << "offset " << text.offset;
}

} // namespace

TEST(RecordLayout, PlayerRecordFieldsLandAtTheHallsOffsets)
{
    PlayerRecord r;
    // Most values repeat their offset, so a word found in the wrong place tells which field it
    // belongs to. The negative silver covers the sign.
    const WordAtOffset<PlayerRecord> words[] = {
        { &PlayerRecord::nUserId, 0, 1001 },
        { &PlayerRecord::nHallWord4, 4, 4 },
        { &PlayerRecord::nPortraitId, 72, 72 },
        { &PlayerRecord::nSilver, 80, -80 },
        { &PlayerRecord::nLevelCode, 84, 84 },
        { &PlayerRecord::nScore, 104, 104 },
        { &PlayerRecord::nPlaySeconds, 136, 136 },
        { &PlayerRecord::nTableNo, 140, 140 },
        { &PlayerRecord::nChair, 144, 3 },
        { &PlayerRecord::nLookOn, 148, 1 },
        { &PlayerRecord::nFriend, 160, 160 },
        { &PlayerRecord::nUnwelcome, 164, 164 },
        { &PlayerRecord::nKnown, 168, 168 },
    };
    const TextAtOffset texts[] = {
        { r.szUserName, 20, "张三" },
        { r.szNickName, 52, "nick" },
        { r.szLevelName, 88, "新手" },
        { r.szWatching, 192, "李四" },
    };
    Fill<PlayerRecord>(r, words, texts);

    const std::vector<std::uint8_t> bytes = r.ToBytes();
    ASSERT_EQ(bytes.size(), 320u);
    ExpectAtOffsets<PlayerRecord>(bytes, words, texts);

    CRecordReader reader(bytes);
    const PlayerRecord back = PlayerRecord::Read(reader);
    EXPECT_TRUE(reader.Ok());
    // Writing the record again and comparing all 320 bytes also covers the fields that the tables
    // leave out.
    EXPECT_EQ(back.ToBytes(), bytes);
}

TEST(RecordLayout, BlocksAndExitReportHaveTheirSizesAndOffsets)
{
    RoomBlock room;
    const WordAtOffset<RoomBlock> roomWords[] = {
        { &RoomBlock::nRoomSerial, 12, 12 },
        { &RoomBlock::nRoomFlags, 16, 0x4004 },
        { &RoomBlock::nNoticeInterval, 280, 280 },
        { &RoomBlock::nRoomOptions, 292, 0x42 },
        { &RoomBlock::nEnterWord, 304, 304 },
        { &RoomBlock::nRoomWord, 308, 308 },
        { &RoomBlock::nLevelListFlag, 320, 1 },
    };
    const TextAtOffset roomTexts[] = {
        { room.szRoomName, 20, "房间" },
        { room.szAdvertBase, 84, "http://ad" },
        { room.szNoticeHost, 148, "notice" },
        { room.szPlaceName, 212, "地方" },
    };
    Fill<RoomBlock>(room, roomWords, roomTexts);
    // A block is written into a writer supplied by the caller, and Take then hands over the bytes.
    CRecordWriter writer;
    room.Write(writer);
    const std::vector<std::uint8_t> bytes = writer.Take();
    ASSERT_EQ(bytes.size(), 444u);
    ExpectAtOffsets<RoomBlock>(bytes, roomWords, roomTexts);

    TableBlock table;
    table.nTableNo = 7;
    table.nPlayerCount = 4;
    table.nLookerCount = 2;
    CRecordWriter tableWriter;
    table.Write(tableWriter);
    const std::vector<std::uint8_t> tableBytes = tableWriter.Take();
    ASSERT_EQ(tableBytes.size(), 176u);
    EXPECT_EQ(WordAt(tableBytes, 0), 7);
    EXPECT_EQ(WordAt(tableBytes, 8), 4);
    EXPECT_EQ(WordAt(tableBytes, 12), 2);

    ExitReport report;
    report.nMainWindow = 0x10002;
    report.nUserId = 5;
    report.nTableNo = 6;
    report.nChair = 2;
    report.nRequiredMajor = 5;
    report.nLookOn = 1;
    report.nGameRanAtDisconnect = 1;
    report.nGameId = 28;
    report.nRequiredMinor = 3;
    const std::vector<std::uint8_t> reportBytes = report.ToBytes();
    ASSERT_EQ(reportBytes.size(), 188u);
    // The words in the order they take in the record, four bytes apart: word 7, the game id, is at
    // offset 28.
    const std::int32_t expected[] = { 0x10002, 5, 6, 2, 5, 1, 1, 28, 3 };
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(WordAt(reportBytes, 4 * i), expected[i]) << "word " << i;
    // The nine words above end at 36. The other 38 words, up to 188, must go out as zero.
    for (std::size_t offset = 36; offset < 188; offset += 4)
        EXPECT_EQ(WordAt(reportBytes, offset), 0) << "offset " << offset;
    // The record type follows from nGameRanAtDisconnect: 5 when it is set, 2 when it is 0.
    EXPECT_EQ(report.RecordType(), 5u);
    report.nGameRanAtDisconnect = 0;
    EXPECT_EQ(report.RecordType(), 2u);
}

TEST(RecordLayout, TextFieldsAreReadBoundedAndTerminatedWithoutSplittingACharacter)
{
    // A user name of 32 non-zero bytes: 31 ASCII letters, then the lead byte
    // of a character whose second byte lies beyond the field.
    std::vector<std::uint8_t> bytes(320, 0);
    for (std::size_t i = 20; i < 51; ++i)
        bytes[i] = 'a';
    // The name takes offsets 20 to 51, so this is its last byte.
    bytes[51] = 0xD5;
    bytes[52] = 0xC5; // first byte of the nickname
    // A nickname of 16 double-byte bytes: "张三张三张三张三" is 16 bytes, no room for the zero.
    const std::string nick = "张三张三张三张三";
    // Holds only if the literals are compiled as GBK, with two bytes to a character. In UTF-8
    // these eight characters would take 24 bytes.
    ASSERT_EQ(nick.size(), 16u);
    std::memcpy(bytes.data() + 52, nick.data(), 16);

    CRecordReader reader(bytes);
    const PlayerRecord r = PlayerRecord::Read(reader);
    ASSERT_TRUE(reader.Ok());
    // The last of the 32 bytes is needed for the terminator, and the lone lead byte goes with it.
    EXPECT_EQ(std::string(r.szUserName), std::string(31, 'a'));
    EXPECT_EQ(r.szUserName[31], '\0');
    // 15 bytes would split the eighth byte pair: the cut keeps 14.
    EXPECT_EQ(Gbk(r.szNickName), Gbk("张三张三张三张"));
}

TEST(RecordLayout, ReadingPastTheEndFailsAndYieldsZeros)
{
    // One whole word and half of a second.
    const std::uint8_t bytes[6] = { 1, 0, 0, 0, 2, 0 };
    CRecordReader reader(bytes, sizeof bytes);
    EXPECT_EQ(reader.ReadInt32(), 1);
    // Two bytes are left where four are needed. The read gives 0, not the 2 that the remaining
    // bytes would make, and Ok stays false from here.
    EXPECT_EQ(reader.ReadInt32(), 0);
    EXPECT_FALSE(reader.Ok());
    char text[8] = { 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x' };
    reader.ReadTextField(text);
    // Compares all eight bytes, because a string built without the length would stop at the first
    // zero and miss a leftover 'x'.
    EXPECT_EQ(std::string(text, 8), std::string(8, '\0'));
}

TEST(RecordLayout, ServerUserRecordConvertsBothWays)
{
    ServerUserRecord server;
    server.nUserId = 42;
    server.nWord4 = 4;
    server.nWord8 = 8;
    server.nTableNo = 9;
    server.nChair = 2;
    server.nWord20 = 20;
    server.nPortraitId = 24;
    server.nNetSpeed = 28;
    server.nWord32 = 32;
    std::strcpy(server.szUserName, "王五");
    std::strcpy(server.szNickName, "wu");
    server.nSilver = 84;
    server.nLevelCode = 3;
    server.nScore = 92;
    server.nBreakCount = 96;
    server.nWins = 100;
    server.nLosses = 104;
    server.nDraws = 108;
    server.nWord112 = 112;
    server.nPlaySeconds = 119;
    server.reserved120[0] = 0xAB;
    ASSERT_EQ(server.ToBytes().size(), 136u);

    PlayerRecord player;
    player.nLookOn = 1; // not carried by the server record: kept
    player.nFriend = 1;
    // The server record holds a level code but no level name, so the caller passes the name in.
    FromServerUserRecord(player, server, "高手");
    EXPECT_EQ(player.nUserId, 42);
    EXPECT_EQ(player.nHallWord4, 4);
    EXPECT_EQ(player.nHallWord8, 8);
    EXPECT_EQ(player.nTableNo, 9);
    EXPECT_EQ(player.nChair, 2);
    // Some words change their place on the way: 20 goes to 68, 32 to 76 and 112 to 132.
    EXPECT_EQ(player.nHallWord68, 20);
    EXPECT_EQ(player.nPortraitId, 24);
    EXPECT_EQ(player.nNetSpeed, 28);
    EXPECT_EQ(player.nHallWord76, 32);
    EXPECT_EQ(Gbk(player.szUserName), Gbk("王五"));
    EXPECT_STREQ(player.szNickName, "wu");
    EXPECT_EQ(player.nSilver, 84);
    EXPECT_EQ(player.nLevelCode, 3);
    EXPECT_EQ(Gbk(player.szLevelName), Gbk("高手"));
    EXPECT_EQ(player.nScore, 92);
    EXPECT_EQ(player.nBreakCount, 96);
    EXPECT_EQ(player.nWins, 100);
    EXPECT_EQ(player.nLosses, 104);
    EXPECT_EQ(player.nDraws, 108);
    EXPECT_EQ(player.nWord132, 112);
    EXPECT_EQ(player.nPlaySeconds, 119);
    EXPECT_EQ(player.nExperience, 1);
    EXPECT_EQ(player.nLookOn, 1);
    EXPECT_EQ(player.nFriend, 1);
    // One second more moves the experience from 1 to 2, as whole minutes do: 119 / 60 is 1 and 120
    // / 60 is 2.
    server.nPlaySeconds = 120;
    FromServerUserRecord(player, server, "");
    EXPECT_EQ(player.nExperience, 2);

    ServerUserRecord back;
    // The player record has no room for the reserved bytes, so converting back must leave the
    // target's own alone. The mark 0xCD proves that; the server's byte is then put in so that the
    // comparison of the whole record can succeed.
    back.reserved120[0] = 0xCD;
    ToServerUserRecord(back, player);
    EXPECT_EQ(back.reserved120[0], 0xCD);
    back.reserved120[0] = server.reserved120[0];
    EXPECT_EQ(back.ToBytes(), server.ToBytes());
}
