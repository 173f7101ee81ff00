// The variant's dispatcher: every mahjong code reaches its handler and the
// game object's notice operation, with the body unchanged; the look-on
// request, the wait screen and the game-over box behave as the table needs.
#include "client/net/NotifyCodes.h"
#include "client/records/SeatTables.h"
#include "client/ui/SeatLabels.h"
#include "mahjong/app/VariantNotify.h"
#include "mahjong/desc/VariantTableDesc.h"
#include "mahjong/display/DisplayChoice.h"
#include "mahjong/notices/ClaimNotices.h"
#include "mahjong/notices/GameOverFlag.h"
#include "mahjong/notices/HandNotices.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "tests/mahjong/notices/FakeNoticeHost.h"
#include "tests/mahjong/notices/NoticeTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

using notice_testing::NoticeBytes;

namespace {

using FakeHost = notice_testing::FakeNoticeHost;

// The game object writing down each notice operation with the body's size.
class RecordingGame : public CVariantScene {
public:
    // Builds on the real scene class, so an operation without an override below still runs the
    // real code.
    RecordingGame()
        : CVariantScene(mjdisplay::TableDisplays())
    {
    }
    std::vector<std::string> calls;
    // Only the size of the body is noted, not its content, so a test tells bodies apart by giving
    // them different lengths.
    void Note(const char* name, NoticeBody body)
    {
        calls.push_back(std::string(name) + " " + std::to_string(body.size()));
    }
    // The start comes without a body: the game object has to read the record from the table
    // description.
    void OnHandStart() override { calls.push_back("OnHandStart"); }
    void OnHandEnd(const mjnotice::HandEndResult& r) override { Note("OnHandEnd", r.body); }
    void OnTileThrown(const mjnotice::TileThrownNotice& n) override { Note("OnTileThrown", n.body); }
    void OnTileCaught(NoticeBody b) override { Note("OnTileCaught", b); }
    void OnHandReplaced(NoticeBody b) override { Note("OnHandReplaced", b); }
    void OnWatchPermission(const mjnotice::WatchPermission& n) override { Note("OnWatchPermission", n.body); }
    void OnClaimClosed(NoticeBody b) override { Note("OnClaimClosed", b); }
    void OnPengAnnounced(NoticeBody b) override { Note("OnPengAnnounced", b); }
    void OnChiAnnounced(NoticeBody b) override { Note("OnChiAnnounced", b); }
    void OnGangAnnounced(NoticeBody b) override { Note("OnGangAnnounced", b); }
    void OnPengPlaced(NoticeBody b) override { Note("OnPengPlaced", b); }
    void OnChiPlaced(NoticeBody b) override { Note("OnChiPlaced", b); }
    // Three notice codes share this operation, so the code is noted along with the size.
    void OnGangPlaced(std::int32_t code, NoticeBody b) override
    {
        calls.push_back("OnGangPlaced " + std::to_string(code) + " " + std::to_string(b.size()));
    }
    void OnFlowerReplaced(NoticeBody b) override { Note("OnFlowerReplaced", b); }
    void OnPlayerPresence(NoticeBody b) override { Note("OnPlayerPresence", b); }
    void ShowWaitForTable() override { calls.push_back("ShowWaitForTable"); }
    void ShowReadyMark(int chair) override { calls.push_back("ShowReadyMark " + std::to_string(chair)); }
};

using Dispatcher = notice_testing::DetachedNotify;

class DispatcherTest : public testing::Test {
protected:
    // The game-over flag lives outside the fixture. Left set, it would carry over into the next
    // test in the same process.
    void TearDown() override { mjnotice::ClearGameOverForTest(); }
    // The host and the scene stay declared before the dispatcher: members are built in this order
    // and destroyed in reverse, and the dispatcher is given references to both.
    FakeHost host;
    RecordingGame scene;
    Dispatcher dispatcher { host, scene };
};

} // namespace

TEST_F(DispatcherTest, EveryGameCodeReachesItsOperationWithItsBody)
{
    struct Row {
        std::int32_t code;
        std::size_t size;
        std::string call;
    };
    // The sizes of the last two gang codes and the others differ enough to show that the body came
    // through whole; a start or result needs at least its fixed size to be accepted.
    const Row rows[] = {
        { MJ_TILE_THROWN, 88, "OnTileThrown 88" },
        { MJ_TILE_CAUGHT, 12, "OnTileCaught 12" },
        { MJ_HAND_REPLACED, 20, "OnHandReplaced 20" },
        { MJ_KANPAI_PERMITTED, 24, "OnWatchPermission 24" },
        { MJ_CLAIM_CLOSED, 8, "OnClaimClosed 8" },
        { MJ_PENG_ANNOUNCED, 9, "OnPengAnnounced 9" },
        { MJ_CHI_ANNOUNCED, 10, "OnChiAnnounced 10" },
        { MJ_GANG_ANNOUNCED, 11, "OnGangAnnounced 11" },
        { MJ_PENG_PLACED, 12, "OnPengPlaced 12" },
        { MJ_CHI_PLACED, 13, "OnChiPlaced 13" },
        { MJ_GANG_PLACED_A, 14, "OnGangPlaced 229195 14" },
        { MJ_GANG_PLACED_B, 15, "OnGangPlaced 229197 15" },
        { MJ_GANG_PLACED_C, 16, "OnGangPlaced 229199 16" },
        { MJ_FLOWER_REPLACED, 17, "OnFlowerReplaced 17" },
        { MJ_PLAYER_PRESENCE, 18, "OnPlayerPresence 18" },
        { MJ_HAND_START, CVariantTableDesc::kStartRecordSize, "OnHandStart" },
        { MJ_HAND_END, CVariantTableDesc::kResultFixedSize, "OnHandEnd 1684" },
        { MJ_WAIT_TABLE, 0, "ShowWaitForTable" },
        { GAME_READY, 16, "ShowReadyMark 2" },
    };
    for (const Row& row : rows) {
        scene.calls.clear();
        NoticeBytes body(row.size);
        // The ready notice carries its chair in the word at 12, which is why its body needs 16
        // bytes.
        if (row.code == GAME_READY)
            body.Word(12, 2);
        EXPECT_EQ(dispatcher.Dispatch(row.code, body.Span()), 1) << row.code;
        EXPECT_EQ(scene.calls, std::vector<std::string> { row.call }) << row.code;
    }
    scene.calls.clear();
    // A broken connection is handled without the game object. The answer 1 means that the code was
    // handled, 0 that it was not.
    EXPECT_EQ(dispatcher.Dispatch(MJ_NET_BROKEN, {}), 1);
    EXPECT_EQ(dispatcher.Dispatch(123456, {}), 0) << "a code nobody knows";
    EXPECT_TRUE(scene.calls.empty());
    // This list is not cleared in the loop, so it holds the whole run in order: the start
    // refreshes the ranking, the result applies the round and then refreshes the ranking, and the
    // broken connection reports the exit.
    EXPECT_EQ(dispatcher.calls, (std::vector<std::string> { "ranking", "round result", "ranking", "exit and end" }));
}

TEST_F(DispatcherTest, AShortStartOrResultIsDroppedBeforeTheGameSeesIt)
{
    // One byte short of the full start record is enough for a refusal.
    EXPECT_EQ(dispatcher.Dispatch(MJ_HAND_START, NoticeBytes(CVariantTableDesc::kStartRecordSize - 1).Span()), 0);
    NoticeBytes result(CVariantTableDesc::kResultFixedSize);
    // The word at 724 is the number of chair entries. Two of them need 1684 + 2 * 172 = 2028
    // bytes, and only the 1684 of the fixed part are there.
    result.Word(724, 2); // two chair entries announced, none sent
    EXPECT_EQ(dispatcher.Dispatch(MJ_HAND_END, result.Span()), 0);
    // The chair's word covers bytes 12 to 15, so 15 bytes cut it off.
    EXPECT_EQ(dispatcher.Dispatch(GAME_READY, NoticeBytes(15).Span()), 0);
    EXPECT_TRUE(scene.calls.empty());
}

TEST_F(DispatcherTest, TheDescriptionKeepsTheResultAsReadWithTheChairEntriesItGave)
{
    // Chair entries of 172 bytes after the fixed part, each's fan total at +140.
    const auto fanTotal = [](std::size_t entry) { return 1684 + 172 * entry + 140; };
    NoticeBytes before(1684 + 4 * 172);
    // The first result fills the four chair entries with -5, a value that the second one does not
    // send, so that leftovers can be recognised. The winner -1 stands for a hand nobody won.
    before.Word(680, -1).Word(724, 4);
    for (std::size_t entry = 0; entry < 4; ++entry)
        before.Word(fanTotal(entry), -5);
    ASSERT_EQ(dispatcher.Dispatch(MJ_HAND_END, before.Span()), 1);

    NoticeBytes result(1684 + 2 * 172);
    // The second result gives two entries, with fan totals at 1684 + 140 = 1824 and 1684 + 172 +
    // 140 = 1996. The bout count 9 at 12 shows that the fixed part is replaced as well.
    result.Word(12, 9).Word(680, -1).Word(724, 2).Word(fanTotal(0), 11).Word(fanTotal(1), 12);
    ASSERT_EQ(dispatcher.Dispatch(MJ_HAND_END, result.Span()), 1);
    const rules::GameResultRecord& kept = dispatcher.desc.GetResult();
    EXPECT_EQ(kept.nBoutCount, 9);
    EXPECT_EQ(kept.chairs[0].nFanTotal, 11);
    EXPECT_EQ(kept.chairs[1].nFanTotal, 12);
    // Keeping a result does not clear the chairs it has no entry for. Whoever reads chairs past
    // the entry count sees the values of an earlier hand.
    EXPECT_EQ(kept.chairs[2].nFanTotal, -5) << "an entry the result did not give stays as it was";
    EXPECT_EQ(kept.chairs[3].nFanTotal, -5);
}

TEST_F(DispatcherTest, APlayerReadyMarksHisPlateAndNoOther)
{
    // The labels take the own chair from this host. With own chair 0, chair 2 is at position 1, so
    // a mix-up of chair and position would light the wrong plate.
    struct Own : SeatMapHost {
        int GetMyChair() const override { return 0; }
        int GetTableViewWidth() const override { return 800; }
        int GetTableViewHeight() const override { return 600; }
        int PlaySoundRes(int, int) override { return 0; }
    } own;
    CSeatLabels labels(&own);
    labels.SetPlayerCount(4);
    dispatcher.labels = &labels;
    EXPECT_EQ(dispatcher.Dispatch(GAME_READY, NoticeBytes(16).Word(12, 2).Span()), 1);
    // Each plate is compared, so the check covers the one that lights up and the three that must
    // stay dark.
    for (int position = 0; position < 4; ++position)
        EXPECT_EQ(labels.Plate(position).bHighlight != 0, position == 1) << "chair 2 sits opposite: " << position;
    // A chair without a plate still counts as handled: the answer is 1, unlike the 0 for a body
    // that is too short.
    EXPECT_EQ(dispatcher.Dispatch(GAME_READY, NoticeBytes(16).Word(12, 9).Span()), 1) << "no plate for chair 9";
    // The labels are local to this test and die before the fixture's dispatcher, so the pointer to
    // them is taken back.
    dispatcher.labels = nullptr;
}

TEST_F(DispatcherTest, ABadStartResultOrThrowIsDroppedWholeBeforeAnythingKeepsIt)
{
    const std::vector<std::uint8_t> good = notice_testing::DealtStartRecord(0, 3);
    // The unchanged record has to be accepted first. Otherwise the refusals below would prove
    // nothing about the one word each row changes.
    ASSERT_EQ(dispatcher.Dispatch(MJ_HAND_START, good), 1);
    // A copy, not a reference, so that a later change to the kept header can be seen.
    const rules::StartHeader kept = dispatcher.desc.Image().header;
    struct Row {
        std::size_t offset;
        std::int32_t value;
        const char* what;
    };
    // Several rows use the first value out of range: banker 4 with chairs 0 to 3, break 136 with
    // wall places 0 to 135, 137 tail draws from 136 tiles, 33 ids for a hand of 32, 37 flowers for
    // an array of 36.
    const Row rows[] = {
        { 44, 4, "the banker off the table" },
        { 52, -1, "no chair to play" },
        { 100, 7, "a die of seven" },
        { 128, 136, "a break past the wall" },
        { 152, -1, "a next draw before the wall" },
        { 148, 137, "more tail draws than tiles" },
        { 132, 136, "the joker's place past the wall" },
        { 136, 152, "a joker that is no tile" },
        { 144, -2, "an indicator that is no tile" },
        { 200, 33, "a hand count past its array" },
        { 212, 152, "an own tile that is no tile" },
        { 916, 37, "a flower count past its array" },
    };
    for (const Row& row : rows) {
        scene.calls.clear();
        dispatcher.calls.clear();
        NoticeBytes bad;
        // Each row starts again from the good record, so the bad words do not add up.
        bad.bytes = good;
        bad.Word(row.offset, row.value);
        EXPECT_EQ(dispatcher.Dispatch(MJ_HAND_START, bad.Span()), 0) << row.what;
        EXPECT_TRUE(scene.calls.empty()) << row.what;
        EXPECT_TRUE(dispatcher.calls.empty()) << row.what << ": not even the ranking";
        EXPECT_EQ(std::memcmp(&dispatcher.desc.Image().header, &kept, sizeof kept), 0)
            << row.what << ": the kept record";
    }
    NoticeBytes dice;
    dice.bytes = good;
    // For the second pair 0 and -1 both pass, while the 7 above was refused: a pair may be left
    // out, but a thrown die has to be a real one.
    dice.Word(100, 0).Word(104, -1);
    EXPECT_EQ(dispatcher.Dispatch(MJ_HAND_START, dice.Span()), 1) << "a pair not thrown";

    // The result with a winner off the table reaches neither the description nor the player list.
    scene.calls.clear();
    dispatcher.calls.clear();
    NoticeBytes result(CVariantTableDesc::kResultFixedSize);
    // No chair entries are announced, so the size is right and the winner 5 is the one thing
    // wrong.
    result.Word(680, 5).Word(724, 0);
    EXPECT_EQ(dispatcher.Dispatch(MJ_HAND_END, result.Span()), 0);
    EXPECT_TRUE(scene.calls.empty());
    EXPECT_TRUE(dispatcher.calls.empty());
    EXPECT_NE(dispatcher.desc.GetResult().nWinner, 5);

    // A throw by no chair is not passed on.
    EXPECT_EQ(dispatcher.Dispatch(MJ_TILE_THROWN, notice_testing::ThrowNotice(9, 5).Span()), 0);
    // Here the chair is good and the tile id is not: 152 is also refused above as a joker and as
    // an own tile.
    EXPECT_EQ(dispatcher.Dispatch(MJ_TILE_THROWN, notice_testing::ThrowNotice(1, 152).Span()), 0);
    EXPECT_TRUE(scene.calls.empty());
}

TEST_F(DispatcherTest, ALookOnRequestShowsOnlyForAWelcomeUserWhileRequestsAreTaken)
{
    NoticeBytes ask(4);
    ask.Word(0, 77);
    dispatcher.Dispatch(MJ_KANPAI_ASK, ask.Span());
    // User 77 is in no seat table yet, and the request is shown: a user nobody knows is not taken
    // for unwelcome.
    EXPECT_EQ(dispatcher.calls, std::vector<std::string> { "look-on 77" });

    dispatcher.calls.clear();
    dispatcher.rejectsLookOn = 1;
    dispatcher.Dispatch(MJ_KANPAI_ASK, ask.Span());
    EXPECT_TRUE(dispatcher.calls.empty()) << "RejectKanPaiAsk";

    // Requests are taken again, so the mark on the looker is the one thing left that can hold this
    // one back.
    dispatcher.rejectsLookOn = 0;
    PlayerRecord looker;
    looker.nUserId = 77;
    looker.nUnwelcome = 1;
    host.seats.AddLooker(looker);
    dispatcher.Dispatch(MJ_KANPAI_ASK, ask.Span());
    EXPECT_TRUE(dispatcher.calls.empty()) << "an unwelcome user";
}

TEST_F(DispatcherTest, TheWaitScreenNeverComesWhileAGameRuns)
{
    host.gameRunning = 1;
    // The notice counts as handled, with 1, though nothing is shown. The same code does show the
    // wait screen in the table of codes above, where no game runs.
    EXPECT_EQ(dispatcher.Dispatch(MJ_WAIT_TABLE, {}), 1);
    EXPECT_TRUE(scene.calls.empty());
}

TEST_F(DispatcherTest, AForcedGameOverShowsBothDeductionsPositiveSilverFirstAndSetsTheFlag)
{
    NoticeBytes over(28);
    // The chair is at 4, the mark for a forced exit at 8, the points at 20 and the silver at 24.
    // The deductions come as negative numbers, and the message gives them without the sign: -50
    // and -3 become 50两 and 3分.
    over.Word(4, 2).Word(8, 1).Word(20, -3).Word(24, -50);
    ASSERT_FALSE(mjnotice::IsGameOver());
    EXPECT_EQ(dispatcher.Dispatch(GAME_OVER, over.Span()), 1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].message, "玩家2 已经强行退出，游戏结束。(扣除50两,3分)");
    EXPECT_EQ(host.boxes[0].countdown, 30);
    EXPECT_EQ(host.boxes[0].type, 65);
    // The order matters to the test: the table is closed before the connection.
    EXPECT_EQ(host.calls, (std::vector<std::string> { "table closed", "close connection" }));
    EXPECT_EQ(dispatcher.calls, std::vector<std::string> { "front" });
    EXPECT_TRUE(mjnotice::IsGameOver());

    // The deductions are still in the body, but without the mark for a forced exit the message
    // leaves them out.
    over.Word(8, 0);
    dispatcher.Dispatch(GAME_OVER, over.Span());
    EXPECT_EQ(host.boxes.back().message, "玩家2 已经离开，游戏结束。");
    EXPECT_EQ(dispatcher.Dispatch(GAME_OVER, NoticeBytes(27).Span()), 0);
    // The notice cut to 27 bytes opened no box, so the count stays at two.
    EXPECT_EQ(host.boxes.size(), 2u);
}

TEST_F(DispatcherTest, TheAdvertTextIsCutToItsBuffer)
{
    // The text begins after a head of 32 bytes. Of its 300 letters 255 come through, and since the
    // fake notes the text just as it gets it, the cut was made before that call.
    NoticeBytes advert(32 + 300);
    for (std::size_t i = 32; i < advert.bytes.size(); ++i)
        advert.bytes[i] = 'a';
    dispatcher.Dispatch(GAME_ADVERT_TEXT, advert.Span());
    ASSERT_EQ(dispatcher.calls.size(), 1u);
    EXPECT_EQ(dispatcher.calls[0], "advert " + std::string(255, 'a'));
}
