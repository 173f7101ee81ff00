// The notices that come while the hand's opening runs on the engine's clock
// (dice, deal, flowers) wait for its end and are handled then, in order: the
// deal lays the hands of the start record and the opening's end starts the
// clock, so a throw or a catch handled before would be laid over (the dealer
// showed 14 tiles where he held 13). A reset forgets what waited. What does
// not move the table (a chat line, a player leaving, the game-over box) is
// shown at once, not four seconds later.
#include "client/net/NotifyCodes.h"
#include "mahjong/notices/ClaimNotices.h"
#include "mahjong/notices/GameOverFlag.h"
#include "mahjong/notices/HeldNotices.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "tests/mahjong/notices/FakeNoticeHost.h"
#include "tests/mahjong/notices/NoticeTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using mjnotice::CHeldNotices;
using notice_testing::CatchNotice;
using notice_testing::ThrowNotice;

namespace {

// Writes each notice handed on as code:size, so three bytes under code 1 read "1:3" and one
// comparison checks order, codes and lengths together.
struct Heard {
    std::vector<std::string> notices;
    CHeldNotices::Handler Handler()
    {
        // The lambda keeps a pointer to this object, so a Heard must outlive the notices held with
        // its handler; the tests declare it before the CHeldNotices.
        return [this](std::int32_t code, CHeldNotices::Body body) {
            notices.push_back(std::to_string(code) + ":" + std::to_string(body.size()));
        };
    }
};

std::vector<std::uint8_t> Bytes(std::size_t size)
{
    return std::vector<std::uint8_t>(size, 7);
}

TEST(HeldNoticesTest, WhatComesWhileHoldingIsHandedOnInOrderAtTheEndAndForgottenAtADrop)
{
    Heard heard;
    CHeldNotices held;
    // A false return leaves the notice to the caller. The handler is not run for it, as the empty
    // list further down confirms.
    EXPECT_FALSE(held.Hold(1, Bytes(3), heard.Handler())) << "nothing is held before an opening";
    held.StartHolding();
    EXPECT_TRUE(held.Hold(1, Bytes(3), heard.Handler()));
    EXPECT_TRUE(held.Hold(2, Bytes(0), heard.Handler()));
    EXPECT_TRUE(heard.notices.empty());
    // Release both hands on what waited and ends the holding, so the next Hold returns false
    // again.
    held.Release();
    EXPECT_EQ(heard.notices, (std::vector<std::string> { "1:3", "2:0" }));
    EXPECT_FALSE(held.IsHolding());
    EXPECT_FALSE(held.Hold(3, Bytes(1), heard.Handler()));

    held.StartHolding();
    ASSERT_TRUE(held.Hold(4, Bytes(1), heard.Handler()));
    // Drop ends the holding too, so the Release after it finds nothing. The count of 2 also shows
    // that notice 3, which was not held, never reached the handler.
    held.Drop();
    EXPECT_FALSE(held.IsHolding());
    held.Release();
    EXPECT_EQ(heard.notices.size(), 2u) << "a dropped notice is never handed on";
}

// The handler changes the holder from inside its own Release, as a hand start does when it comes
// among the waiting notices.
TEST(HeldNoticesTest, ANoticeThatStartsANewOpeningHasThoseAfterItWaitAgain)
{
    CHeldNotices held;
    std::vector<std::int32_t> handled;
    const CHeldNotices::Handler handler = [&](std::int32_t code, CHeldNotices::Body) {
        handled.push_back(code);
        if (code == 2) {
            // Drop has to come first because it ends the holding that StartHolding begins. Notices
            // 3 and 4 survive this Drop: they came after the new start and belong to its opening.
            held.Drop(); // the next hand's start resets the table
            held.StartHolding();
        }
    };
    held.StartHolding();
    for (const std::int32_t code : { 1, 2, 3, 4 })
        ASSERT_TRUE(held.Hold(code, Bytes(2), handler));
    // Hands on 1 and 2, then stops because 2 began a new holding; 3 and 4 wait for the second
    // Release.
    held.Release();
    EXPECT_EQ(handled, (std::vector<std::int32_t> { 1, 2 }));
    EXPECT_TRUE(held.IsHolding());
    EXPECT_EQ(held.Count(), 2u);
    held.Release();
    EXPECT_EQ(handled, (std::vector<std::int32_t> { 1, 2, 3, 4 }));
}

// At the limit, Hold runs the waiting notices, stops holding and returns false. The caller then
// handles the new one itself, so the order of arrival is kept and nothing is lost.
TEST(HeldNoticesTest, AnOpeningThatHeldItsMostHandsThemOnBeforeTheNextNotice)
{
    Heard heard;
    CHeldNotices held;
    held.StartHolding();
    for (std::size_t i = 0; i < CHeldNotices::kMaxHeld; ++i)
        ASSERT_TRUE(held.Hold(1, Bytes(1), heard.Handler()));
    EXPECT_FALSE(held.Hold(2, Bytes(1), heard.Handler())) << "the caller handles this one after them";
    EXPECT_EQ(heard.notices.size(), CHeldNotices::kMaxHeld);
    EXPECT_FALSE(held.IsHolding());
}

// The program around the dispatcher with a chat pane that notes what reaches it.
struct ChatHost : notice_testing::FakeNoticeHost, CNoticeChatPane {
    std::vector<std::string> lines;
    // The host is its own chat pane, so what the dispatcher sends to the pane ends up in lines.
    CNoticeChatPane* GetChatPane() override { return this; }
    void PlayerChat(std::span<const std::uint8_t>) override { lines.push_back("chat"); }
    void ChatNotice(std::span<const std::uint8_t>) override { lines.push_back("chat notice"); }
    void PlayerCalled(std::span<const std::uint8_t>) override { lines.push_back("called"); }
    void LookerLeft(const PlayerRecord&) override { lines.push_back("looker left"); }
    void PlayerSat(const PlayerRecord&) override { lines.push_back("sat"); }
    void PlayerLeft(const PlayerRecord&) override { lines.push_back("left"); }
    void RandomTable() override { }
    void LookerJoined(const PlayerRecord&) override { }
    void AppendSystemText(const std::string&) override { }
};

// Each test starts with the opening under way: SetUp dispatches the hand start but does not let
// the engine's clock run, so the notices a test sends next meet a holding scene.
class OpeningHoldTest : public testing::Test {
protected:
    void SetUp() override
    {
        rig.context.myChair = 0;
        rig.context.inTable = 1;
        // The scene reads the same table description the dispatcher fills, so both see one start
        // record.
        rig.context.desc = &dispatcher.desc;
        rig.Start();
        rig.Enter();
        ASSERT_EQ(dispatcher.Dispatch(MJ_HAND_START, notice_testing::DealtStartRecord(0, 11)), 1);
        // The dealer is known only once the start record has been dispatched, so this can't move
        // above it.
        dealer = scene().ChairToPosition(dispatcher.desc.GetDealerChair());
        next = scene().NextPosition(dealer);
        ASSERT_GE(dealer, 0);
        ASSERT_GE(next, 0);
    }
    scene_testing::TestScene& scene() { return rig.scene; }
    // Notices name chairs while the scene's records go by position. This searches for the chair
    // shown at a position and gives -1 when there is none.
    int Chair(int position)
    {
        for (int chair = 0; chair < 4; ++chair)
            if (scene().ChairToPosition(chair) == position)
                return chair;
        return -1;
    }
    int PresentTiles(int position)
    {
        int count = 0;
        for (int slot = 0; slot < mjscene::kHandPlaces; ++slot)
            count += scene().Table().Hands().Record(position, slot).bPresent != 0 ? 1 : 0;
        return count;
    }
    // The engine runs the dice, the deal and the flowers to their end (the clock starts).
    void RunTheOpening()
    {
        // The clock's timer is set when the opening ends. The limit of 400 passes, 12400 on the
        // rig's clock, makes a stuck opening fail instead of looping forever.
        for (int i = 0; i < 400 && rig.context.clockTimerId == 0; ++i)
            rig.Pass(31);
        ASSERT_NE(rig.context.clockTimerId, 0u) << "the opening never ended";
        rig.Frames(3);
    }

    // The game-over flag is not part of the fixture, so one test's game over would otherwise carry
    // into the next.
    void TearDown() override { mjnotice::ClearGameOverForTest(); }

    ChatHost host;
    scene_testing::SceneRig rig;
    // Stands after host and rig because it is built from both, and members are built in the order
    // they are declared.
    notice_testing::DetachedNotify dispatcher { host, rig.scene };
    int dealer = -1;
    int next = -1;
};

TEST_F(OpeningHoldTest, TheDealersThrowAndTheNextCatchDuringTheDiceShowOnceTheDealIsDone)
{
    const std::int32_t thrownTile = 21;
    // Read before the catch is sent, so the test knows which wall record has to be gone
    // afterwards.
    const std::int32_t wallIndex = dispatcher.desc.GetHeadDrawPos();
    // Dispatch returns 1 for a notice that is only put aside, so the return value does not tell
    // whether it was shown.
    ASSERT_EQ(dispatcher.Dispatch(MJ_TILE_THROWN, ThrowNotice(Chair(dealer), thrownTile).Span()), 1);
    ASSERT_EQ(dispatcher.Dispatch(MJ_TILE_CAUGHT, CatchNotice(Chair(next), 200, wallIndex).Span()), 1);
    EXPECT_EQ(scene().Thrown(dealer).bPresent, 0) << "nothing shows while the dice roll";

    RunTheOpening();
    // The deal lays 14 tiles for the dealer and the held throw then takes one away. Handled before
    // the deal, the throw would have been laid over and 14 would show.
    EXPECT_EQ(PresentTiles(dealer), 13) << "the dealer threw his fourteenth tile";
    EXPECT_EQ(scene().Discard(dealer, 0).bPresent, 1);
    EXPECT_EQ(scene().Discard(dealer, 0).nTile, thrownTile);
    EXPECT_EQ(scene().Thrown(dealer).bPresent, 0) << "the catch took it into his discards";
    EXPECT_EQ(PresentTiles(next), 14) << "the next chair caught";
    EXPECT_EQ(scene().Table().Wall().Record(wallIndex).bPresent, 0);
    // The clock has two frames to a position, so position 3 is frame 6.
    EXPECT_EQ(scene().StateBlock().nClockTarget, 2 * next) << "the clock points to the catcher";
    EXPECT_EQ(scene().HeldNotices().Count(), 0u);
}

TEST_F(OpeningHoldTest, AChatLineAPlayerLeavingAndTheGameOverShowAtOnceWhileTheThrowWaitsForTheDeal)
{
    const std::int32_t thrownTile = 21;
    ASSERT_EQ(dispatcher.Dispatch(MJ_TILE_THROWN, ThrowNotice(Chair(dealer), thrownTile).Span()), 1);
    ASSERT_EQ(scene().HeldNotices().Count(), 1u);

    ASSERT_EQ(dispatcher.Dispatch(GAME_CHAT, notice_testing::NoticeBytes(64).Span()), 1);
    EXPECT_EQ(host.lines, std::vector<std::string> { "chat" }) << "the chat line waited for the deal";
    notice_testing::NoticeBytes left(24);
    // The presence notice carries the chair at 12 and what the player did at 16.
    left.Word(12, Chair(next)).Word(16, mjnotice::PlayerPresence::kLeft);
    ASSERT_EQ(dispatcher.Dispatch(MJ_PLAYER_PRESENCE, left.Span()), 1);
    ASSERT_EQ(rig.context.chat.size(), 1u) << "the leaving player's line waited for the deal";
    EXPECT_NE(rig.context.chat[0].find("离开了游戏"), std::string::npos) << rig.context.chat[0];
    notice_testing::NoticeBytes over(28);
    over.Word(4, Chair(next));
    ASSERT_EQ(dispatcher.Dispatch(GAME_OVER, over.Span()), 1);
    EXPECT_EQ(host.boxes.size(), 1u) << "the game-over box waited for the deal";
    EXPECT_EQ(scene().HeldNotices().Count(), 1u) << "only the throw waits";
    EXPECT_EQ(scene().Thrown(dealer).bPresent, 0) << "nothing shows while the dice roll";

    RunTheOpening();
    // No catch follows in this test, so the tile stays in the thrown place instead of moving on to
    // the discards.
    EXPECT_EQ(scene().Thrown(dealer).bPresent, 1) << "the throw came at the deal's end";
    EXPECT_EQ(scene().Thrown(dealer).nTile, thrownTile);
    EXPECT_EQ(PresentTiles(dealer), 13);
    // These counts are taken again after the opening, since a notice both shown at once and held
    // would appear a second time now.
    EXPECT_EQ(host.lines.size(), 1u) << "nothing was handled twice";
    EXPECT_EQ(rig.context.chat.size(), 1u);
    EXPECT_EQ(host.boxes.size(), 1u);
}

TEST_F(OpeningHoldTest, AResetDuringTheOpeningForgetsWhatWaited)
{
    ASSERT_EQ(dispatcher.Dispatch(MJ_TILE_THROWN, ThrowNotice(Chair(dealer), 21).Span()), 1);
    ASSERT_EQ(scene().HeldNotices().Count(), 1u);
    scene().ResetTable();
    EXPECT_EQ(scene().HeldNotices().Count(), 0u);
    EXPECT_FALSE(scene().HeldNotices().IsHolding());
    // Tile 22 differs from the forgotten 21, so the check below can't be met by the old throw, and
    // it shows without the opening being run.
    ASSERT_EQ(dispatcher.Dispatch(MJ_TILE_THROWN, ThrowNotice(Chair(dealer), 22).Span()), 1);
    EXPECT_EQ(scene().Thrown(dealer).nTile, 22) << "after the reset a notice is handled as it comes";
}

} // namespace
