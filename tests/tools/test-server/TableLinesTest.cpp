// Who at the table hears a line a player sends: a call from the player
// list and an echoed chat line reach the other connections only (their
// sender writes its own line), a line its sender does not echo reaches
// everyone.
#include "client/net/GameRequestCodes.h"
#include "client/net/NotifyCodes.h"
#include "tests/tools/test-server/TableSession.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace server_test;

TEST(TableLines, ACallAndAnEchoedLineReachTheOthersOnlyAndALineNotEchoedEveryone)
{
    TableGameSettings settings;
    settings.botChairs = { 2, 3 };
    settings.throwSeconds = 60;
    settings.claimSeconds = 30;
    TableSession table(settings);
    table.Seat({ 0, 1 });
    ScriptedTableClient& caller = table.Client(0);
    ScriptedTableClient& other = table.Client(1);

    ASSERT_TRUE(caller.Send(GAME_CALL_PLAYER, caller.Body(40, { { 16, other.UserId() }, { 20, other.Chair() } })));
    ASSERT_TRUE(caller.Send(GAME_CHAT, caller.Body(128, { { 48, 0x61 } })));
    const auto called = other.Take(GAME_CALL_PLAYER);
    ASSERT_TRUE(called) << "the called player hears the call";
    EXPECT_EQ(called->Word(0), caller.UserId());
    EXPECT_EQ(called->Word(16), other.UserId());
    const auto chat = other.Take(GAME_CHAT);
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->Word(48), 0x61);

    // The line not echoed comes after both on the caller's own line: once it
    // is there, an echo of either would be too.
    ASSERT_TRUE(caller.Send(GAME_CHAT2, caller.Body(128, { { 48, 0x62 } })));
    const auto notEchoed = caller.Take(GAME_CHAT);
    ASSERT_TRUE(notEchoed) << "the sender hears the line it does not echo";
    EXPECT_EQ(notEchoed->Word(48), 0x62);
    ASSERT_TRUE(other.Take(GAME_CHAT));
    EXPECT_FALSE(caller.Saw(GAME_CALL_PLAYER)) << "the caller wrote its own line";
    const std::vector<Notice> heard = caller.All();
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(), [](const Notice& n) { return n.code == GAME_CHAT; }), 1)
        << "the echoed line is not sent back";
}

} // namespace
