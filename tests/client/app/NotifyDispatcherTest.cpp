/*
 * Feeds encoded notices to the dispatcher and checks what it does to the seat tables and which
 * host and pane calls it makes. One recording host plays the application, the chat pane, the
 * player list and the table pane at once, so calls to all of them land in a single log whose order
 * can be compared. Message boxes, sounds and hall notices are kept in lists of their own. The
 * fixture seats a few players first, since many notices carry only a user id that has to be looked
 * up. Dispatch() returns 1 for a notice it accepts, even if nothing changes, and 0 for an unknown
 * code or a body it drops.
 */
#include "client/net/NotifyDispatcher.h"

#include "client/net/NotifyCodes.h"
#include "client/records/RecordWriter.h"
#include "client/records/SeatTables.h"
#include "client/records/ServerUserRecord.h"
#include "tests/support/GbkPrint.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::Gbk;

namespace {

// The application and panes as the dispatcher sees them, writing down what it is told.
class RecordingHost : public CNotifyHost, public CNoticeChatPane, public CNoticePlayerList, public CNoticeTablePane {
public:
    CSeatTables seats;
    std::int32_t userId = 1001;
    std::int32_t myChair = 0;
    int lookOn = 0;
    int gameRunning = 0;
    // Cleared by a test to make GetChatPane() return null; withTable does the same for the table
    // pane. The player list is handed out by reference and so is always there.
    bool withChat = true;
    bool withTable = true;
    std::vector<std::string> calls;
    std::vector<ModelessBoxSettings> boxes;
    std::vector<int> sounds;
    std::vector<std::int32_t> hallNotices;
    // Only the size is kept, since the body is a view that need not stay valid after the call.
    std::size_t scoresBodySize = 0;

    // Hands out the real tables, so changes made by the dispatcher are visible to the test
    // directly.
    CSeatTables& GetSeatTables() override { return seats; }
    std::int32_t GetUserId() const override { return userId; }
    std::int32_t GetMyChair() const override { return myChair; }
    int IsLookOn() const override { return lookOn; }
    int IsGameRunning() const override { return gameRunning; }
    void LoadPortrait(std::int32_t id) override { calls.push_back("portrait " + std::to_string(id)); }
    void LoadSeatPortraits() override { calls.push_back("seat portraits"); }
    // Only logs and reports success; the seats are not filled from the body.
    int LoadSeatsFromStart(std::span<const std::uint8_t>) override
    {
        calls.push_back("load seats");
        return 1;
    }
    int PlaySoundRes(int id, int) override
    {
        sounds.push_back(id);
        return 1;
    }
    void PostHallNotice(std::int32_t word) override { hallNotices.push_back(word); }
    void CloseConnection() override { calls.push_back("close connection"); }
    void DisconnectConnection() override { calls.push_back("disconnect"); }
    void SetTableOpen(bool open) override { calls.push_back(open ? "table open" : "table closed"); }
    void HideWaitText() override { calls.push_back("hide wait"); }
    bool HasMainWindow() const override { return true; }
    void ShowTimedMessageModeless(const ModelessBoxSettings& box) override { boxes.push_back(box); }
    // A fixed two pixels per point keeps box heights independent of the screen.
    int PointsToPixelsY(int points) const override { return points * 2; }
    CNoticeChatPane* GetChatPane() override { return withChat ? this : nullptr; }
    CNoticePlayerList& GetPlayerList() override { return *this; }
    CNoticeTablePane* GetTablePane() override { return withTable ? this : nullptr; }

    void PlayerChat(std::span<const std::uint8_t>) override { calls.push_back("chat"); }
    void ChatNotice(std::span<const std::uint8_t>) override { calls.push_back("chat notice"); }
    void PlayerCalled(std::span<const std::uint8_t>) override { calls.push_back("called"); }
    void LookerLeft(const PlayerRecord& r) override
    {
        calls.push_back("chat looker left " + std::to_string(r.nUserId));
    }
    void PlayerSat(const PlayerRecord& r) override { calls.push_back("chat sat " + std::to_string(r.nUserId)); }
    void PlayerLeft(const PlayerRecord& r) override { calls.push_back("chat left " + std::to_string(r.nUserId)); }
    void RandomTable() override { calls.push_back("chat random table"); }
    void LookerJoined(const PlayerRecord& r) override { calls.push_back("chat looker " + std::to_string(r.nUserId)); }
    void AppendSystemText(const std::string& text) override { calls.push_back("chat system " + text); }
    void UpdateScores(std::span<const std::uint8_t> body) override
    {
        scoresBodySize = body.size();
        calls.push_back("list scores");
    }
    // Empties the caller's record, as the reference allows. The id is logged first because the
    // reset wipes it. A looker seen as empty after leaving was cleared here.
    void RemovePlayer(PlayerRecord& r) override
    {
        calls.push_back("list remove " + std::to_string(r.nUserId));
        r = PlayerRecord {};
    }
    void AddPlayerRow(const PlayerRecord& r) override { calls.push_back("list add " + std::to_string(r.nUserId)); }
    void RemovePlayerRow(const PlayerRecord& r) override
    {
        calls.push_back("list row out " + std::to_string(r.nUserId));
    }
    void RebuildSeats() override { calls.push_back("list rebuild"); }
    // Logs the same words as AddPlayerRow(), so a "list add" entry does not tell which of the two
    // was called.
    void AddPlayer(const PlayerRecord& r) override { calls.push_back("list add " + std::to_string(r.nUserId)); }
    void OnGameOver() override { calls.push_back("table game over"); }
    void OnPlayerSat(const PlayerRecord& r) override { calls.push_back("table sat " + std::to_string(r.nUserId)); }
    void OnPlayerLeft(const PlayerRecord& r) override { calls.push_back("table left " + std::to_string(r.nUserId)); }
    void OnSeatsReset() override { calls.push_back("table seats reset"); }
};

PlayerRecord Player(std::int32_t id, std::int32_t table, std::int32_t chair, const char* name)
{
    PlayerRecord record;
    record.nUserId = id;
    record.nTableNo = table;
    record.nChair = chair;
    // A name longer than the field is cut, and the last byte is never written by the copy.
    std::strncpy(record.szUserName, name, sizeof record.szUserName - 1);
    return record;
}

// A body of words, with texts placed at given offsets.
struct BodyBuilder {
    std::vector<std::uint8_t> bytes;
    // Writes four bytes, lowest first: 830 is 0x33E and becomes 3E 03 00 00. The body only ever
    // grows, and gaps are filled with zeros, so a zero word at a high offset also serves to set
    // the length. The unsigned cast keeps the shift well defined for negative values.
    BodyBuilder& Word(std::size_t offset, std::int32_t value)
    {
        if (bytes.size() < offset + 4)
            bytes.resize(offset + 4);
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
        return *this;
    }
    // Makes room for a closing zero: "hi" at offset 0 gives a body of at least three bytes.
    BodyBuilder& Text(std::size_t offset, const std::string& text)
    {
        if (bytes.size() < offset + text.size() + 1)
            bytes.resize(offset + text.size() + 1);
        std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        return *this;
    }
};

class NotifyDispatcherTest : public ::testing::Test {
protected:
    // All three are at table 5: the host's own user 1001 on chair 0, player 1002 on chair 1, and
    // looker 2001 at chair 1.
    void SetUp() override
    {
        *host.seats.Seat(0) = Player(1001, 5, 0, "自己");
        *host.seats.Seat(1) = Player(1002, 5, 1, "东风");
        *host.seats.Looker(0) = Player(2001, 5, 1, "看客");
    }
    // Must stay declared before the dispatcher, which is constructed with it and destroyed before
    // it.
    RecordingHost host;
    CNotifyDispatcher dispatcher { host };
};

} // namespace

TEST_F(NotifyDispatcherTest, EndOfTableReasonsShowTheirTextsInABoxThatClosesTheClient)
{
    struct Case {
        std::int32_t code;
        std::vector<std::uint8_t> body;
        std::string text;
        int countdown;
    };
    // The user id is the word at offset 0. The player's round limit is read at 12, but the table's
    // limit, the count of opening periods and the server's own text all start at 8. With a count
    // of zero periods, a body of 12 bytes is enough.
    const Case cases[] = {
        { GAME_SILVER_SHORT, BodyBuilder().Word(0, 1002).bytes, "东风的银子不够了，这一桌游戏结束。", 30 },
        { GAME_SCORE_SHORT, BodyBuilder().Word(0, 1002).bytes, "东风的积分不够了，这一桌游戏结束。", 30 },
        { GAME_SCORE_OVER, BodyBuilder().Word(0, 1001).bytes, "自己的积分超出限制，这一桌游戏结束。", 30 },
        { GAME_PLAYER_ROUND_LIMIT, BodyBuilder().Word(0, 1002).Word(12, 16).bytes,
            "东风的总局数超出限制(16局)，这一桌游戏结束。", 30 },
        { GAME_TABLE_ROUND_LIMIT, BodyBuilder().Word(8, 24).bytes, "这一桌的局数超出限制(24局)，游戏结束。", 30 },
        { GAME_TIME_CLOSED, BodyBuilder().Word(8, 0).bytes, "已超出限定时间，不能继续游戏。", 60 },
        { GAME_SERVER_TEXT, BodyBuilder().Text(8, "服务器维护").bytes, "服务器维护", 60 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        host.boxes.clear();
        EXPECT_EQ(dispatcher.Dispatch(c.code, c.body), 1);
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(Gbk(host.boxes[0].message), Gbk(c.text));
        EXPECT_EQ(host.boxes[0].countdown, c.countdown);
        EXPECT_EQ(host.boxes[0].type, 65);
        EXPECT_EQ(Gbk(host.boxes[0].firstCaption), Gbk("确定"));
        EXPECT_EQ(Gbk(host.boxes[0].secondCaption), Gbk("取消"));
        EXPECT_EQ(host.boxes[0].extraHeight, 0);
    }
}

TEST_F(NotifyDispatcherTest, TimeClosedListsTheOpeningPeriodsAndGrowsTheBox)
{
    BodyBuilder body;
    // The count is at 8, eight start times begin at 28 and eight end times at 60. A time is hours
    // * 100 + minutes, so 830 reads as 8:30 and 2305 as 23:05. Period 0 pairs offsets 28 and 60,
    // period 1 pairs 32 and 64.
    body.Word(8, 2).Word(28, 830).Word(32, 1900).Word(60, 1200).Word(64, 2305);
    body.Word(88, 0); // the body runs to the end of the eight end times
    EXPECT_EQ(dispatcher.Dispatch(GAME_TIME_CLOSED, body.bytes), 1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(Gbk(host.boxes[0].message),
        Gbk("已超出限定时间，不能继续游戏。下列时间段开放：\r\n\r\n8点30分 ~ 12点00分\r\n19点00分 ~ 23点05分\r\n"));
    // Each listed period adds 24 pixels to the box.
    EXPECT_EQ(host.boxes[0].extraHeight, 2 * 24);

    // A count above eight shows eight; a body that ends inside the times is dropped.
    host.boxes.clear();
    BodyBuilder many;
    many.Word(8, 50).Word(88, 0);
    EXPECT_EQ(dispatcher.Dispatch(GAME_TIME_CLOSED, many.bytes), 1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].extraHeight, 8 * 24);
    host.boxes.clear();
    // This body is 44 bytes long and stops among the start times, so no end time is there to read.
    EXPECT_EQ(dispatcher.Dispatch(GAME_TIME_CLOSED, BodyBuilder().Word(8, 3).Word(40, 0).bytes), 0);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(NotifyDispatcherTest, ResultsBoxSplitsMessageAndAddressAndDisconnectsFirst)
{
    // The text starts at offset 32 and is cut at the bar: message before it, link after it. The
    // second notice has no bar, so its whole text becomes the link and the message stays empty.
    EXPECT_EQ(dispatcher.Dispatch(GAME_RESULTS_BOX, BodyBuilder().Text(32, "本桌结束|http://127.0.0.1/r").bytes), 1);
    EXPECT_EQ(dispatcher.Dispatch(GAME_RESULTS_BOX, BodyBuilder().Text(32, "http://127.0.0.1/only").bytes), 1);
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(Gbk(host.boxes[0].message), Gbk("本桌结束"));
    EXPECT_EQ(host.boxes[0].linkAddress, "http://127.0.0.1/r");
    EXPECT_TRUE(host.boxes[0].signLink);
    EXPECT_EQ(Gbk(host.boxes[0].firstCaption), Gbk("查看成绩"));
    EXPECT_EQ(Gbk(host.boxes[0].secondCaption), Gbk("退出"));
    EXPECT_EQ(host.boxes[0].countdown, 60);
    EXPECT_EQ(host.boxes[1].message, "");
    EXPECT_EQ(host.boxes[1].linkAddress, "http://127.0.0.1/only");
    EXPECT_EQ(host.calls, (std::vector<std::string> { "disconnect", "disconnect" }));
}

TEST_F(NotifyDispatcherTest, ScoresUpdateKnownUsersAndAlwaysRedrawTheList)
{
    BodyBuilder body;
    // The count is followed by records of 52 bytes, the first at offset 4 and the second at 4 + 52
    // = 56. Within a record the user id is at 16, the score at 24, silver at 28, the level code at
    // 32 and the level name at 36.
    body.Word(0, 2);
    body.Word(4 + 16, 1002).Word(4 + 24, 77).Word(4 + 28, 5000).Word(4 + 32, 3).Text(4 + 36, "高手");
    // User 9999 sits nowhere, and the notice is still accepted. The zero word at 56 + 48 stretches
    // the record to its full 52 bytes.
    body.Word(56 + 16, 9999).Word(56 + 24, 1).Word(56 + 48, 0);
    EXPECT_EQ(dispatcher.Dispatch(GAME_SCORES, body.bytes), 1);
    const PlayerRecord* player = host.seats.FindPlayer(1002);
    EXPECT_EQ(player->nScore, 77);
    EXPECT_EQ(player->nSilver, 5000);
    EXPECT_EQ(player->nLevelCode, 3);
    EXPECT_EQ(Gbk(player->szLevelName), Gbk("高手"));
    EXPECT_EQ(host.calls, std::vector<std::string> { "list scores" });
    // The list gets the whole body of 108 bytes, unknown user included.
    EXPECT_EQ(host.scoresBodySize, 4u + 2 * 52);

    host.calls.clear();
    // Three records need 4 + 3 * 52 = 160 bytes, but the body has only 64. It is refused before
    // the list is told.
    EXPECT_EQ(dispatcher.Dispatch(GAME_SCORES, BodyBuilder().Word(0, 3).Word(60, 0).bytes), 0)
        << "a count beyond the body is dropped";
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(NotifyDispatcherTest, PlayerSatFillsTheSeatAndTellsThePanesInOrder)
{
    ServerUserRecord server;
    server.nUserId = 1003;
    server.nTableNo = 5;
    server.nChair = 2;
    std::strcpy(server.szUserName, "南风");
    EXPECT_EQ(dispatcher.Dispatch(GAME_PLAYER_SAT, server.ToBytes()), 1);
    EXPECT_EQ(host.seats.Seat(2)->nUserId, 1003);
    EXPECT_EQ(Gbk(host.seats.Seat(2)->szUserName), Gbk("南风"));
    // The portrait is loaded before any pane hears of the player.
    EXPECT_EQ(
        host.calls, (std::vector<std::string> { "portrait 1003", "chat sat 1003", "list add 1003", "table sat 1003" }));

    host.calls.clear();
    // Chairs run from 0 to 7, so 8 is the first number out of range.
    server.nChair = 8;
    EXPECT_EQ(dispatcher.Dispatch(GAME_PLAYER_SAT, server.ToBytes()), 0) << "no ninth seat";
    EXPECT_EQ(dispatcher.Dispatch(GAME_PLAYER_SAT, std::vector<std::uint8_t>(100)), 0);
    host.gameRunning = 1;
    server.nChair = 3;
    // Accepted with 1 although nothing changes: the return value speaks of the notice, not of the
    // seat.
    EXPECT_EQ(dispatcher.Dispatch(GAME_PLAYER_SAT, server.ToBytes()), 1);
    EXPECT_TRUE(host.seats.Seat(3)->IsEmpty()) << "ignored while a game runs";
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(NotifyDispatcherTest, PlayerLeftOnlyWhenTableAndChairAgree)
{
    // The user id is at 0, the chair at 4 and the table at 28. Table 6 does not match the player's
    // table 5, so the seat stays.
    EXPECT_EQ(dispatcher.Dispatch(GAME_PLAYER_LEFT, BodyBuilder().Word(0, 1002).Word(4, 1).Word(28, 6).bytes), 1);
    EXPECT_EQ(host.seats.Seat(1)->nUserId, 1002) << "another table: unchanged";
    EXPECT_TRUE(host.calls.empty());

    EXPECT_EQ(dispatcher.Dispatch(GAME_PLAYER_LEFT, BodyBuilder().Word(0, 1002).Word(4, 1).Word(28, 5).bytes), 1);
    EXPECT_TRUE(host.seats.Seat(1)->IsEmpty());
    // The panes still receive the id 1002, so they are given the player's data although the seat
    // ends up empty.
    EXPECT_EQ(host.calls, (std::vector<std::string> { "chat left 1002", "list row out 1002", "table left 1002" }));
    EXPECT_TRUE(host.boxes.empty()) << "a seated player gets no box";
}

TEST_F(NotifyDispatcherTest, ALookerOnWhosePlayerLeavesIsToldSoWithoutAChatPane)
{
    host.lookOn = 1;
    // The looker watches chair 1, the very chair being left, which is what brings up the box.
    host.myChair = 1;
    host.withChat = false;
    // The nickname shows up in brackets after the user name in the expected text.
    host.seats.Seat(1)->szNickName[0] = 'x';
    EXPECT_EQ(dispatcher.Dispatch(GAME_PLAYER_LEFT, BodyBuilder().Word(0, 1002).Word(4, 1).Word(28, 5).bytes), 1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(Gbk(host.boxes[0].message), Gbk("东风[x] 已经离开，旁观结束。"));
    EXPECT_EQ(host.boxes[0].countdown, 30);
    // A missing chat pane drops only its own entry; the list and the table are told as usual.
    EXPECT_EQ(host.calls, (std::vector<std::string> { "list row out 1002", "table left 1002" }));
}

TEST_F(NotifyDispatcherTest, ChatCallsLookersAndHallNotices)
{
    // The called user's id is at offset 16. Both calls reach the chat pane, but the sound plays
    // only when the id is the host's own, 1001.
    EXPECT_EQ(dispatcher.Dispatch(GAME_CALL_PLAYER, BodyBuilder().Word(16, 1002).bytes), 1);
    EXPECT_TRUE(host.sounds.empty()) << "someone else was called";
    EXPECT_EQ(dispatcher.Dispatch(GAME_CALL_PLAYER, BodyBuilder().Word(16, 1001).bytes), 1);
    EXPECT_EQ(host.sounds, std::vector<int> { 29012 });
    dispatcher.Dispatch(GAME_CHAT, BodyBuilder().Text(0, "hi").bytes);
    dispatcher.Dispatch(GAME_CHAT_NOTICE, BodyBuilder().Text(0, "notice").bytes);
    dispatcher.Dispatch(GAME_LOOKER_LEFT, BodyBuilder().Word(0, 2001).bytes);
    // Nobody has id 4242, so this notice adds nothing to the log.
    dispatcher.Dispatch(GAME_LOOKER_LEFT, BodyBuilder().Word(0, 4242).bytes);
    EXPECT_EQ(host.calls,
        (std::vector<std::string> {
            "called", "called", "chat", "chat notice", "chat looker left 2001", "list remove 2001" }));
    EXPECT_TRUE(host.seats.Looker(0)->IsEmpty());

    EXPECT_EQ(dispatcher.Dispatch(GAME_HALL_NOTICE, BodyBuilder().Word(0, 31).bytes), 1);
    // Two bytes are too few for the word that is passed on, so nothing is posted.
    EXPECT_EQ(dispatcher.Dispatch(GAME_HALL_NOTICE, std::vector<std::uint8_t>(2)), 0);
    EXPECT_EQ(host.hallNotices, std::vector<std::int32_t> { 31 });
    EXPECT_EQ(dispatcher.Dispatch(123456, {}), 0) << "unknown codes are ignored";
}

TEST_F(NotifyDispatcherTest, GameOverAndSeatsAssigned)
{
    // Without a table pane its game-over call is skipped, while the host's three closing steps
    // still run in order.
    host.withTable = false;
    EXPECT_EQ(dispatcher.Dispatch(GAME_OVER, {}), 1);
    EXPECT_EQ(host.calls, (std::vector<std::string> { "table closed", "hide wait", "close connection" }));

    host.calls.clear();
    host.withTable = true;
    BodyBuilder start;
    // The count of 2 at offset 8 goes with two blocks of 136 bytes after the first 64, which end
    // at 336. This word ends at 343, so the body is long enough.
    start.Word(8, 2).Word(64 + 2 * 136 + 3, 0);
    EXPECT_EQ(dispatcher.Dispatch(GAME_SEATS_ASSIGNED, start.bytes), 1);
    EXPECT_EQ(host.calls,
        (std::vector<std::string> {
            "load seats", "seat portraits", "chat random table", "list rebuild", "table seats reset" }));
    host.calls.clear();
    // The same count in a body of 104 bytes is refused before anything is touched: not even the
    // seat loading is logged.
    EXPECT_EQ(dispatcher.Dispatch(GAME_SEATS_ASSIGNED, BodyBuilder().Word(8, 2).Word(100, 0).bytes), 0);
    EXPECT_TRUE(host.calls.empty());
}
