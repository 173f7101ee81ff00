/*
 * Seats bots at chairs 0, 1 and 3 of a table whose own user 10001 sits at chair 2, sends the enter
 * record through Encode and Decode, and checks what comes out at each chair.
 */
#include "tools/test-hall/HallTable.h"

#include "tools/test-server/BotSeats.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using test_hall::HallTable;

TEST(HallTable, TheServersBotsSitAtTheirChairsInTheEnterRecord)
{
    HallTable table = HallTable::FourPlayers(10001, 3, 2, false);
    table.SeatBots({ 0, 1, 3 });
    const auto decoded = EnterTableRecord::Decode(table.EnterRecord().Encode());
    ASSERT_TRUE(decoded);
    // The bots take the places of the players already at their chairs, so the count stays at four.
    ASSERT_EQ(decoded->players.size(), 4u);
    for (const PlayerRecord& player : decoded->players) {
        if (player.nChair == 2) {
            EXPECT_EQ(player.nUserId, 10001) << "the own seat stays";
            continue;
        }
        EXPECT_EQ(player.nUserId, BotUserId(player.nChair));
        EXPECT_EQ(std::string(player.szUserName), BotName(player.nChair));
        EXPECT_EQ(player.nTableNo, 3);
        EXPECT_TRUE(table.Find(BotUserId(player.nChair))) << "its details are at hand";
    }
}

} // namespace
