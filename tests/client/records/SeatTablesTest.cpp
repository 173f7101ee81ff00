/*
 * Checks CSeatTables, which holds the seats and the looker-on slots of a table, and the filling of
 * the seats from a start record. The fixture seats users 11 and 12 and puts user 21 and a second
 * copy of user 11 among the lookers-on, which lets the lookups show which copy they find.
 * StartRecord and ServerUser build the input for LoadSeatsFromStart, which judges the record
 * before it replaces the seats and updates the own chair, table number and table block passed to
 * it.
 */
#include "client/records/SeatTables.h"

#include "HallRecordFixtures.h"
#include "client/records/RecordWriter.h"
#include "tests/support/GbkPrint.h"

#include <gtest/gtest.h>

using records_test::Player;
using testing_support::Gbk;

namespace {

class SeatTablesTest : public ::testing::Test {
protected:
    // Runs on a new fixture object for each test, so the changes one test makes to the tables do
    // not reach the next.
    void SetUp() override
    {
        *tables.Seat(0) = Player(11, 0, "甲");
        PlayerRecord nicked = Player(12, 1, "乙");
        std::strcpy(nicked.szNickName, "小乙");
        nicked.nPortraitId = 5;
        nicked.nFriend = 1;
        *tables.Seat(1) = nicked;
        PlayerRecord looker = Player(21, 2, "丙", 1);
        looker.nUnwelcome = 1;
        looker.nKnown = 1;
        *tables.Looker(0) = looker;
        // The same user in a seat and in a looker-on slot: the seat wins.
        *tables.Looker(1) = Player(11, 3, "甲旁观", 1);
    }

    CSeatTables tables;
};

// Lays out a 64-byte header with a zero word, the table number at 4, the user count at 8 and the
// user ids from 12, followed by one 136-byte server record for each user.
std::vector<std::uint8_t> StartRecord(std::int32_t tableNo, const std::vector<ServerUserRecord>& users)
{
    CRecordWriter writer;
    writer.WriteInt32(0);
    writer.WriteInt32(tableNo);
    writer.WriteInt32(static_cast<std::int32_t>(users.size()));
    for (const ServerUserRecord& user : users)
        writer.WriteInt32(user.nUserId);
    // Nine users bring the header to 12 + 36 = 48 bytes, so 16 zeros follow. There is room for 13
    // ids; the subtraction needs the size to stay within 64.
    writer.WriteZeros(64 - writer.Size());
    for (const ServerUserRecord& user : users)
        user.Write(writer);
    return writer.Take();
}

ServerUserRecord ServerUser(std::int32_t userId, const char* name, std::int32_t level)
{
    ServerUserRecord r;
    r.nUserId = userId;
    r.nLevelCode = level;
    // An unbounded copy: the name must fit the field together with its terminator.
    std::strcpy(r.szUserName, name);
    return r;
}

} // namespace

TEST_F(SeatTablesTest, LookupsBySeatAndUser)
{
    // Comparing addresses tells the copy of user 11 in the seat from the one in the looker-on
    // slot.
    EXPECT_EQ(tables.FindPlayer(11), tables.Seat(0));
    EXPECT_EQ(tables.FindPlayer(21), tables.Looker(0));
    EXPECT_EQ(tables.FindPlayer(0), nullptr) << "user id 0 is an empty seat, not a person";
    EXPECT_EQ(tables.FindPlayer(99), nullptr);
    EXPECT_EQ(tables.IsLookerUser(21), 1);
    EXPECT_EQ(tables.IsLookerUser(11), 0);
    EXPECT_EQ(tables.IsLookerUser(99), 0);
    EXPECT_EQ(tables.GetSeatUserId(1), 12);
    // Chairs outside the table give 0, the same answer as an empty seat.
    EXPECT_EQ(tables.GetSeatUserId(8), 0);
    EXPECT_EQ(tables.GetSeatUserId(-1), 0);
    EXPECT_EQ(tables.GetPortraitId(12), 5);
    EXPECT_EQ(tables.GetPortraitId(99), 0);
    EXPECT_EQ(tables.GetChairOfUser(21), 2);
    // 0 is the seat's chair; the looker-on copy of this user says 3.
    EXPECT_EQ(tables.GetChairOfUser(11), 0);
    // An unknown user gives -1 here, because 0 is a real chair.
    EXPECT_EQ(tables.GetChairOfUser(99), -1);
    EXPECT_EQ(tables.IsFriend(12), 1);
    EXPECT_EQ(tables.IsUnwelcome(21), 1);
    EXPECT_EQ(tables.IsKnown(21), 1);
    EXPECT_EQ(tables.IsKnown(99), 0);
    EXPECT_TRUE(tables.IsSeatedAt(12, 1));
    EXPECT_FALSE(tables.IsSeatedAt(12, 0));
    EXPECT_FALSE(tables.IsSeatedAt(0, 2)) << "nobody is seated at an empty seat";
}

TEST_F(SeatTablesTest, NamesWithAndWithoutNickname)
{
    EXPECT_EQ(Gbk(tables.GetSeatName(1)), Gbk("乙"));
    // The nickname is added in brackets only where there is one, and GetSeatName leaves it out.
    EXPECT_EQ(Gbk(tables.GetSeatDisplayName(1)), Gbk("乙[小乙]"));
    EXPECT_EQ(Gbk(tables.GetSeatDisplayName(0)), Gbk("甲"));
    EXPECT_EQ(tables.GetSeatDisplayName(9), "");
    EXPECT_EQ(Gbk(tables.GetUserName(21)), Gbk("丙"));
    EXPECT_EQ(Gbk(tables.GetUserDisplayName(12)), Gbk("乙[小乙]"));
    EXPECT_EQ(tables.GetUserName(99), "");
}

TEST_F(SeatTablesTest, LookersOnTakeTheFirstFreeSlot)
{
    // The fixture has filled slots 0 and 1.
    EXPECT_EQ(tables.AddLooker(Player(30, 0, "丁", 1)), 2);
    // A user id of 0 is enough to free a slot; the rest of the record may stay.
    tables.Looker(0)->nUserId = 0;
    EXPECT_EQ(tables.AddLooker(Player(31, 0, "戊", 1)), 0);
    // Slots 0 to 2 are in use, so 61 more make 64 and the next looker-on is turned away with -1.
    for (int i = 0; i < 61; ++i)
        EXPECT_GE(tables.AddLooker(Player(100 + i, 0, "x", 1)), 0);
    EXPECT_EQ(tables.AddLooker(Player(200, 0, "满", 1)), -1);
    EXPECT_EQ(tables.FindPlayer(200), nullptr);
}

TEST_F(SeatTablesTest, StartRecordReplacesTheSeats)
{
    // Set before loading, since the level name is filled in from the code in the record while the
    // seats are being loaded.
    tables.SetLevelName(2, "高手");
    std::int32_t ownChair = 1, tableNo = 7;
    TableBlock table;
    // A user's place in the list becomes the chair: 40 gets chair 0, 12 gets 1 and 41 gets 2.
    const auto record = StartRecord(9, { ServerUser(40, "子", 2), ServerUser(12, "乙", 0), ServerUser(41, "丑", 0) });
    ASSERT_EQ(tables.LoadSeatsFromStart(record, 12, ownChair, tableNo, table), 1);
    EXPECT_EQ(ownChair, 1);
    EXPECT_EQ(tableNo, 9);
    EXPECT_EQ(table.nTableNo, 9);
    EXPECT_EQ(table.nPlayerCount, 3);
    EXPECT_EQ(tables.GetSeatUserId(0), 40);
    EXPECT_EQ(Gbk(tables.Seat(0)->szLevelName), Gbk("高手"));
    EXPECT_EQ(tables.GetSeatUserId(2), 41);
    EXPECT_EQ(tables.Seat(1)->nPortraitId, 0) << "seats are zeroed before they are filled";
    EXPECT_EQ(tables.GetSeatUserId(3), 0);

    ownChair = 3;
    const auto withoutMe = StartRecord(9, { ServerUser(40, "子", 0) });
    ASSERT_EQ(tables.LoadSeatsFromStart(withoutMe, 12, ownChair, tableNo, table), 1);
    EXPECT_EQ(ownChair, 3) << "own chair kept when the record does not name the own user";
}

TEST_F(SeatTablesTest, BadStartRecordsChangeNothing)
{
    std::int32_t ownChair = 1, tableNo = 7;
    TableBlock table;
    // The record is complete for its count, so it is the number of users that gets it refused.
    std::vector<ServerUserRecord> nine(9, ServerUser(50, "多", 0));
    EXPECT_EQ(tables.LoadSeatsFromStart(StartRecord(9, nine), 12, ownChair, tableNo, table), 0);
    auto shortRecord = StartRecord(9, { ServerUser(40, "子", 0), ServerUser(41, "丑", 0) });
    // Two users need 64 + 2 * 136 = 336 bytes, and 335 are left.
    shortRecord.pop_back();
    EXPECT_EQ(tables.LoadSeatsFromStart(shortRecord, 12, ownChair, tableNo, table), 0);
    EXPECT_EQ(tables.LoadSeatsFromStart({}, 12, ownChair, tableNo, table), 0);
    // Both still have their old values, so a refused record must be found out before anything is
    // written.
    EXPECT_EQ(tableNo, 7);
    EXPECT_EQ(tables.GetSeatUserId(0), 11);
}
