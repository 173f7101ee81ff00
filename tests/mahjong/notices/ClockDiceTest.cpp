// The clock's hand and the dice on the engine's fake clock, on the real game
// object with the made clock and dice pictures.
#include "engine/scene/TrackEntity.h"
#include "tests/mahjong/notices/NoticeTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace mjscene;

namespace {

// Moves the clock's hand and throws the dice on a real scene object, then passes fake time in
// small steps and checks what the scene shows. Set-up seats the player at chair 0, starts and
// enters the scene and marks the clock as shown. The clock tests set the present frame, ask for a
// move and let WatchClock sample the frames that follow. The dice tests keep a start record with
// chosen dice, call ThrowDice and either look at the dice entities or let UntilDeal wait for the
// deal.
class ClockDiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        rig.context.myChair = 0;
        rig.context.inTable = 1;
        rig.Start();
        rig.Enter();
        // No hand is dealt in the set-up, so the flag that a finished deal raises is set by hand.
        scene().StateBlock().bClockShown = 1;
    }
    scene_testing::TestScene& scene() { return rig.scene; }
    std::uint64_t Now() const { return rig.ticks.NowMs(); }

    struct Shown {
        std::int32_t frame;
        std::uint64_t at;
    };
    // The clock frames shown, each with the time it came, over that many ms.
    std::vector<Shown> WatchClock(int ms)
    {
        std::vector<Shown> shown;
        // The frame shown at the start counts as seen and is not in the result, but a later return
        // to it is. Sampling in steps of 5 ms dates a change at the end of its step.
        std::int32_t last = scene().StateBlock().nClockFrame;
        for (int t = 0; t < ms; t += 5) {
            rig.Pass(5);
            const std::int32_t frame = scene().StateBlock().nClockFrame;
            if (frame != last)
                shown.push_back({ frame, Now() });
            last = frame;
        }
        return shown;
    }
    static std::vector<std::int32_t> Frames(const std::vector<Shown>& shown)
    {
        std::vector<std::int32_t> frames;
        for (const Shown& s : shown)
            frames.push_back(s.frame);
        return frames;
    }
    // Waits until the deal starts; the time it took (0: it never did).
    std::uint64_t UntilDeal(int maxMs)
    {
        const std::uint64_t from = Now();
        for (int t = 0; t < maxMs; t += 10) {
            rig.Pass(10);
            // The scene's list of calls is not cleared here: a StartDeal noted earlier would end
            // the wait after the first step of 10 ms.
            if (std::find(scene().calls.begin(), scene().calls.end(), "StartDeal") != scene().calls.end())
                return Now() - from;
        }
        return 0;
    }
    void SetDice(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
    {
        std::vector<std::uint8_t> start = notice_testing::DealtStartRecord(0, 5);
        notice_testing::NoticeBytes bytes;
        bytes.bytes = start;
        // The dice are four words of the start record, the first pair at 92 and 96 and the second
        // at 100 and 104.
        bytes.Word(92, a).Word(96, b).Word(100, c).Word(104, d);
        ASSERT_EQ(rig.desc.KeepStartRecord(bytes.bytes), 1);
    }

    scene_testing::SceneRig rig;
};

} // namespace

TEST_F(ClockDiceTest, TheHandTurnsFromTheSeatBeforeToTheOwnThroughFrameSevenInTwoSteps)
{
    scene().StateBlock().nClockFrame = 0;
    scene().PQ_MoveClockHand(0, 6);
    EXPECT_EQ(scene().StateBlock().nClockTarget, 6);
    EXPECT_EQ(scene().ClockMoving(), 1);
    const auto shown = WatchClock(600);
    // The hand counts down and wraps round: from 0 it goes to 7 and then to the target 6. Counting
    // up would take six steps.
    EXPECT_EQ(Frames(shown), (std::vector<std::int32_t> { 7, 6 }));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_GE(shown[1].at - shown[0].at, 90u);
    EXPECT_LE(shown[1].at - shown[0].at, 130u);
}

TEST_F(ClockDiceTest, APengByTheSeatBeforeTurnsTheHandBackThroughEveryFrame)
{
    scene().StateBlock().nClockFrame = 4;
    scene().PQ_MoveClockHand(4, 0);
    // The hand counts down here too, 4 to 0 in four steps. A step past the target within the 800
    // ms would show up as a fifth frame.
    EXPECT_EQ(Frames(WatchClock(800)), (std::vector<std::int32_t> { 3, 2, 1, 0 }));
}

TEST_F(ClockDiceTest, AnOddTargetIsLoggedAndOneOffTheClockNeverStepsOutsideIt)
{
    scene_testing::EngineLogLines log;
    scene().SetLogOn(true);
    scene().StateBlock().nClockFrame = 6;
    scene().PQ_MoveClockHand(6, 3);
    EXPECT_EQ(scene().StateBlock().nClockTarget, 3);
    EXPECT_TRUE(log.Has("PQ_MoveClockHand()ERROR,nEnd%2==1"));
    // The odd target is kept and logged, yet the hand stays on frame 6.
    EXPECT_TRUE(WatchClock(300).empty());

    scene().PQ_MoveClockHand(6, 10);
    EXPECT_EQ(scene().StateBlock().nClockTarget, 3) << "a target off the clock is refused";
    // Both 10 and -2 are even, so the check for an odd target cannot be what stops them; the range
    // of the clock is.
    scene().PQ_MoveClockHand(6, -2);
    EXPECT_TRUE(WatchClock(300).empty());
    EXPECT_EQ(scene().StateBlock().nClockFrame, 6);
}

TEST_F(ClockDiceTest, OnePairOfDiceEndsItsRollAfterTheSecondDiesHold)
{
    // Zeros for the third and fourth die mean that the second pair is not thrown.
    SetDice(3, 4, 0, 0);
    scene().ThrowDice();
    auto* first = dynamic_cast<CTrackEntity*>(scene().FindEntity(scene().DiceEntity(0)));
    auto* second = dynamic_cast<CTrackEntity*>(scene().FindEntity(scene().DiceEntity(1)));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->State(), nullptr);
    // A set has six tracks, picked by the die's value less one: a three gives track 2, and a four
    // in the second set gives 6 + 3 = 9.
    EXPECT_EQ(first->State()->attached, &scene().DiceTrack(2)) << "a three from the first set";
    EXPECT_EQ(second->State()->attached, &scene().DiceTrack(6 + 3)) << "a four from the second set";
    EXPECT_EQ(first->State()->attached->keyframes[0].imageId, scene().ImageId(IMG_DICE_FIRST + 2));
    rig.Pass(100);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_TRUE(second->IsVisible());
    EXPECT_FALSE(scene().FindEntity(scene().DiceEntity(2))->IsVisible());
    ASSERT_FALSE(scene().voices.empty());
    EXPECT_EQ(scene().voices.back(), rig.programFolder + "sound\\dice.wav");

    // UntilDeal counts from its own call, so the 100 ms passed above are added; about 540 + 1000 =
    // 1540 ms is expected. If the deal never came, the sum would be 100 and fail the lower bound.
    const std::uint64_t took = UntilDeal(5000) + 100;
    EXPECT_GE(took, 1500u) << "a roll of 540 ms and a hold of a second";
    EXPECT_LE(took, 1800u);
}

TEST_F(ClockDiceTest, BothPairsEndAfterTheFourthDiesHold)
{
    SetDice(1, 6, 2, 5);
    scene().ThrowDice();
    auto* third = dynamic_cast<CTrackEntity*>(scene().FindEntity(scene().DiceEntity(2)));
    auto* fourth = dynamic_cast<CTrackEntity*>(scene().FindEntity(scene().DiceEntity(3)));
    ASSERT_NE(third, nullptr);
    ASSERT_NE(fourth, nullptr);
    // The second pair uses the same two sets: a two gives track 1, a five gives 6 + 4 = 10.
    EXPECT_EQ(third->State()->attached, &scene().DiceTrack(1));
    EXPECT_EQ(fourth->State()->attached, &scene().DiceTrack(6 + 4));
    const std::uint64_t took = UntilDeal(8000);
    // Two rolls with their holds, at 1540 ms each, make 3080 ms. A wait that ran out gives 0 and
    // fails here.
    EXPECT_GE(took, 3000u);
    EXPECT_LE(took, 3500u);
}

TEST_F(ClockDiceTest, TheRolledDiceLeaveTheTableWhenTheResultIsClosed)
{
    SetDice(1, 6, 2, 5);
    scene().ThrowDice();
    // The roll must be over first. The dice still lie on the table when the deal begins, so their
    // going can be put down to the close.
    ASSERT_GT(UntilDeal(8000), 0u);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(scene().FindEntity(scene().DiceEntity(i))->IsVisible()) << "die " << i << " lies after its roll";
    // The hand ended; the player closes its result (the real close, not the recording one).
    rig.context.gameRunning = 0;
    scene().SetPlayingFlag(0);
    scene().CVariantScene::CloseSettlement();
    rig.Pass(100);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(scene().FindEntity(scene().DiceEntity(i))->IsVisible()) << "die " << i;
    // The next hand rolls them again.
    scene().ThrowDice();
    rig.Pass(100);
    EXPECT_TRUE(scene().FindEntity(scene().DiceEntity(0))->IsVisible());
}

TEST_F(ClockDiceTest, TheJokerMarkerShowsTheJokersFaceAndNothingForAnIdPast143)
{
    CEntity* sign = scene().FindEntity(scene().JokerMarker(0));
    CEntity* face = scene().FindEntity(scene().JokerMarker(1));
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(face, nullptr);
    notice_testing::NoticeBytes start;
    start.bytes = notice_testing::DealtStartRecord(0, 5);
    // Word 136 is the first joker's tile id. The description accepts 150, so it is ShowJokerTile
    // that must leave both markers hidden.
    start.Word(136, 150);
    ASSERT_EQ(rig.desc.KeepStartRecord(start.bytes), 1);
    scene().ShowJokerTile();
    EXPECT_FALSE(sign->IsVisible());
    EXPECT_FALSE(face->IsVisible());

    start.Word(136, 20);
    ASSERT_EQ(rig.desc.KeepStartRecord(start.bytes), 1);
    ASSERT_EQ(rig.desc.GetFirstJokerTile(), 20);
    scene().ShowJokerTile();
    EXPECT_TRUE(sign->IsVisible());
    EXPECT_TRUE(face->IsVisible());
}
