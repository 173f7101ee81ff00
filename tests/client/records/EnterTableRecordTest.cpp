/*
 * Checks that the record sent on entering a table survives encoding and decoding, that damaged
 * ones are refused, and that a decoded one fills the seat tables. The tests start from SmallTable,
 * with two players and one looker-on, and change its fields before encoding or its bytes after.
 * Decode returns an empty optional for a refused record, so a result must be tested before it is
 * used.
 */
#include "client/hall/EnterTableRecord.h"

#include "HallRecordFixtures.h"
#include "client/records/SeatTables.h"
#include "tests/support/GbkPrint.h"

#include <gtest/gtest.h>

using records_test::Player;
using records_test::PutWord;
using testing_support::Gbk;

TEST(EnterTableRecord, DecodesRoomTablePlayersAndLookersOn)
{
    const std::vector<std::uint8_t> bytes = records_test::SmallTable().Encode();
    // 620 fixed bytes, then two players and one looker-on of 320 bytes each, 1580 in all. The
    // offsets used further down rely on this layout.
    ASSERT_EQ(bytes.size(), 620u + 3 * 320u);
    const auto record = EnterTableRecord::Decode(bytes);
    ASSERT_TRUE(record);
    EXPECT_EQ(Gbk(record->room.szRoomName), Gbk("新手房"));
    EXPECT_EQ(record->table.nTableNo, 7);
    ASSERT_EQ(record->players.size(), 2u);
    EXPECT_EQ(record->players[0].nChair, 3);
    ASSERT_EQ(record->lookers.size(), 1u);
    EXPECT_EQ(record->lookers[0].nUserId, 13);
    EXPECT_TRUE(record->levelNames.empty());
}

TEST(EnterTableRecord, PaddingAfterTheRecordIsAccepted)
{
    std::vector<std::uint8_t> bytes = records_test::SmallTable().Encode();
    bytes.resize(bytes.size() + 12, 0); // the hall enciphers whole blocks
    EXPECT_TRUE(EnterTableRecord::Decode(bytes));
}

TEST(EnterTableRecord, LevelNamesStopAtTheFirstEmptyField)
{
    EnterTableRecord table = records_test::SmallTable();
    // The flag tells Decode that a list of names follows the player records.
    table.room.nLevelListFlag = 1;
    // The empty third name ends the list, so the fourth is lost although it was encoded.
    table.levelNames = { "新手", "高手", "", "大师" };
    const auto record = EnterTableRecord::Decode(table.Encode());
    ASSERT_TRUE(record);
    ASSERT_EQ(record->levelNames.size(), 2u);
    EXPECT_EQ(Gbk(record->levelNames[0]), Gbk("新手"));
    EXPECT_EQ(Gbk(record->levelNames[1]), Gbk("高手"));
    EXPECT_EQ(ParseLevelNames("a|b|c").size(), 3u);
    EXPECT_TRUE(ParseLevelNames("").empty());
    EXPECT_TRUE(ParseLevelNames("|a").empty());
}

TEST(EnterTableRecord, EveryKindOfBadRecordIsDroppedWhole)
{
    const std::vector<std::uint8_t> good = records_test::SmallTable().Encode();
    // The counts lie 8 and 12 bytes into the block at 444, that is at 452 and 456. The first
    // player starts at 620 with the chair 144 bytes in, at 764.
    constexpr std::size_t kPlayerCount = 444 + 8, kLookerCount = 444 + 12, kFirstChair = 620 + 144;
    struct Case {
        const char* name;
        std::size_t offset;
        std::int32_t value;
        std::size_t keepBytes;
    };
    // A keepBytes of 0 means that value is written at offset; otherwise the record is only cut
    // short. 64 lookers-on are within the limit but need 620 + 66 x 320 = 21740 bytes, and only
    // 1580 are there. 0x7FFFFFFF x 320 wraps to -320 in 32 bits, which would pass a plain length
    // check, so the count itself has to be tested first.
    const Case cases[] = {
        { "shorter than the two blocks", 0, 0, 619 },
        { "one byte short of its last record", 0, 0, 620 + 3 * 320 - 1 },
        { "player count above the 8 seats", kPlayerCount, 9, 0 },
        { "negative player count", kPlayerCount, -1, 0 },
        { "looker-on count above 64", kLookerCount, 65, 0 },
        { "negative looker-on count", kLookerCount, -2, 0 },
        { "counts that need more bytes than there are", kLookerCount, 64, 0 },
        { "player count that wraps the length", kPlayerCount, 0x7FFFFFFF, 0 },
        { "player on chair 8", kFirstChair, 8, 0 },
        { "player on chair -1", kFirstChair, -1, 0 },
        { "looker-on watching chair 12", 620 + 2 * 320 + 144, 12, 0 },
        { "level list flagged but missing", 320, 1, 0 },
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        if (c.keepBytes)
            bytes.resize(c.keepBytes);
        else
            PutWord(bytes, c.offset, c.value);
        EXPECT_FALSE(EnterTableRecord::Decode(bytes)) << c.name;
    }
}

TEST(EnterTableRecord, LoadingFillsTheNamedSeatsAndKeepsTheOthers)
{
    // Seats 0 and 2 and looker-on place 1 are filled beforehand because the record names none of
    // them; it brings chairs 3 and 1 and looker-on place 0.
    CSeatTables tables;
    *tables.Seat(0) = Player(99, 0, "旧");
    *tables.Seat(2) = Player(98, 2, "旧二");
    *tables.Looker(1) = Player(97, 0, "旁观", 1);
    const auto record = EnterTableRecord::Decode(records_test::SmallTable().Encode());
    ASSERT_TRUE(record);
    tables.LoadEnterTable(*record);

    EXPECT_EQ(tables.GetSeatUserId(3), 11);
    EXPECT_EQ(tables.GetSeatUserId(1), 12);
    EXPECT_EQ(tables.GetSeatUserId(0), 99);
    EXPECT_EQ(tables.GetSeatUserId(2), 98);
    EXPECT_EQ(tables.Looker(0)->nUserId, 13);
    EXPECT_EQ(tables.Looker(1)->nUserId, 97);

    // The arguments are user, looker-on flag and chair, and all three must agree with one loaded
    // record: 12 sits on chair 1, 13 looks on there.
    EXPECT_EQ(tables.HasOwnRecord(12, 0, 1), 1);
    EXPECT_EQ(tables.HasOwnRecord(13, 1, 1), 1);
    EXPECT_EQ(tables.HasOwnRecord(12, 1, 1), 0) << "looker-on flag differs from the command line";
    EXPECT_EQ(tables.HasOwnRecord(12, 0, 2), 0) << "chair differs from the command line";
    EXPECT_EQ(tables.HasOwnRecord(55, 0, 1), 0) << "no own record";
}

TEST(EnterTableRecord, LevelNamesReachTheLevelMap)
{
    EnterTableRecord table = records_test::SmallTable();
    table.room.nLevelListFlag = 1;
    table.levelNames = { "新手", "高手" };
    CSeatTables tables;
    // Index 5 lies beyond the two names loaded, so it shows that loading overwrites by index and
    // does not clear the map.
    tables.SetLevelName(5, "旧名");
    tables.LoadEnterTable(*EnterTableRecord::Decode(table.Encode()));
    EXPECT_EQ(Gbk(tables.GetLevelName(0)), Gbk("新手"));
    EXPECT_EQ(Gbk(tables.GetLevelName(1)), Gbk("高手"));
    EXPECT_EQ(Gbk(tables.GetLevelName(5)), Gbk("旧名"));
    EXPECT_EQ(tables.GetLevelName(2), "");
}
