// The game object's window timers on the real engine: the look-on request's
// 7, the proxy catch and throw 10 and 11 with their conditions checked when
// they fire, and the one-second clock under the table view's current id.
#include "engine/objects/EngineControl.h"
#include "engine/scene/Entity.h"
#include "engine/scene/ImageEntity.h"
#include "tests/mahjong/game/support/SceneTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace mjscene;
using scene_testing::SceneRig;

namespace {

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.Start();
        rig.Enter();
        requests.labels = { { "RequestCatchNoWait", "SendAutoCatch" }, { "RequestThrowNoWait", "SendAutoThrow" } };
        rig.context.requests = &requests;
        rig.scene.calls.clear();
        rig.context.sounds.clear();
    }
    std::vector<std::string> Calls() const { return rig.scene.calls; }

    SceneRig rig;
    // The requests go into the game object's list of calls.
    scene_testing::RecordingRequests requests { &rig.scene.calls };
};

} // namespace

TEST_F(TimerTest, TheLookOnRequestIsRepeatableWhenTimerSevenFires)
{
    rig.context.lookOn = 1;
    auto* header = reinterpret_cast<rules::TableSnapshotRecord*>(rig.desc.GetTableImage().data());
    header->header.nState = CVariantTableDesc::kStatePlaying;
    rig.scene.Hand(kOwnPosition, 1).nTile = kNoTile;
    rig.scene.Hand(kOwnPosition, 1).bPresent = 1;
    const CEngineControl* watch = rig.scene.GetObjectManager().FindControl(rig.scene.AskWatchButton());
    ASSERT_NE(watch, nullptr);

    rig.scene.AskToWatch();
    EXPECT_EQ(rig.context.timers.at(CMJScene::TIMER_ASK_WATCH), 15000u);
    EXPECT_EQ(Calls(), std::vector<std::string> { "RequestKanPaiAsk" });
    EXPECT_EQ(watch->GetHandler(kInputClick), nullptr); // disabled until the timer fires
    ASSERT_EQ(rig.context.chat.size(), 1u);
    EXPECT_EQ(rig.context.chat[0], " <c=2906200>请求玩家0给我看牌\r\n");
    EXPECT_EQ(rig.context.sounds.back(), (std::pair<int, unsigned> { 29010, 5 }));

    rig.scene.OnTimer(CMJScene::TIMER_ASK_WATCH);
    EXPECT_EQ(rig.context.timers.count(CMJScene::TIMER_ASK_WATCH), 0u);
    EXPECT_NE(watch->GetHandler(kInputClick), nullptr);

    // Nothing is asked while the hand shows face up, or when no hand is played, or by a seated player.
    rig.scene.calls.clear();
    rig.scene.Hand(kOwnPosition, 1).nTile = 5;
    rig.scene.AskToWatch();
    rig.scene.Hand(kOwnPosition, 1).nTile = kNoTile;
    header->header.nState = 0;
    rig.scene.AskToWatch();
    header->header.nState = CVariantTableDesc::kStatePlaying;
    rig.context.lookOn = 0;
    rig.scene.AskToWatch();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(TimerTest, TheProxyTimersActOnlyWhenTheTableStillWaitsOnTheChairBefore)
{
    struct Case {
        UINT timer;
        int running;
        int lookOn;
        std::int32_t clock;
        int holdsTile;
        std::int32_t countdown;
        const char* call; // null: nothing sent
    };
    const Case cases[] = {
        { 10, 1, 0, 0, 0, 0, "SendAutoCatch" },
        { 10, 0, 0, 0, 0, 0, nullptr },
        { 10, 1, 1, 0, 0, 0, nullptr },
        { 10, 1, 0, 2, 0, 0, nullptr },
        { 10, 1, 0, 0, 1, 0, nullptr },
        { 10, 1, 0, 0, 0, 3, nullptr },
        { 11, 1, 0, 0, 1, 0, "SendAutoThrow" },
        { 11, 1, 0, 0, 0, 0, nullptr },
        { 11, 0, 0, 0, 1, 0, nullptr },
        { 11, 1, 0, 6, 1, 0, nullptr },
        { 11, 1, 0, 0, 1, 1, nullptr },
    };
    for (const Case& c : cases) {
        rig.scene.calls.clear();
        rig.context.killed.clear();
        rig.scene.SetProxyCatchTimer(CMJSceneBase::TIMER_PROXY_CATCH);
        rig.scene.SetProxyThrowTimer(CMJSceneBase::TIMER_PROXY_THROW);
        rig.context.gameRunning = c.running;
        rig.context.lookOn = c.lookOn;
        rig.scene.StateBlock().nClockTarget = c.clock;
        rig.scene.Hand(0, 0).bPresent = c.holdsTile;
        rig.scene.SetCountdown(c.countdown);
        rig.scene.OnTimer(c.timer);
        const std::string what = "timer " + std::to_string(c.timer) + " running " + std::to_string(c.running)
            + " look-on " + std::to_string(c.lookOn) + " clock " + std::to_string(c.clock) + " tile "
            + std::to_string(c.holdsTile) + " countdown " + std::to_string(c.countdown);
        // The timer kills itself and forgets its id whatever it finds.
        EXPECT_EQ(rig.context.killed, std::vector<UINT> { c.timer }) << what;
        EXPECT_EQ(c.timer == 10 ? rig.scene.ProxyCatchTimer() : rig.scene.ProxyThrowTimer(), 0u) << what;
        if (c.call != nullptr)
            EXPECT_EQ(Calls(), std::vector<std::string> { c.call }) << what;
        else
            EXPECT_TRUE(Calls().empty()) << what;
    }
    // A proxy timer that was not armed is not killed again.
    rig.context.killed.clear();
    rig.scene.SetProxyCatchTimer(0);
    rig.scene.OnTimer(CMJSceneBase::TIMER_PROXY_CATCH);
    EXPECT_TRUE(rig.context.killed.empty());
}

TEST_F(TimerTest, TheClockCountsDownSpeaksTheLastSecondsAndResolvesAtZero)
{
    rig.context.clockTimerId = 10003;
    rig.scene.StateBlock().bClockShown = 1;
    rig.scene.StateBlock().bVoice = 1;
    rig.scene.SetCountdown(7);
    for (int tick = 0; tick < 7; ++tick)
        rig.scene.OnTimer(10003);
    EXPECT_EQ(rig.scene.GetCountdown(), 0);
    std::vector<int> spoken;
    for (const auto& [id, flags] : rig.context.sounds) {
        EXPECT_EQ(flags, 1u);
        spoken.push_back(id);
    }
    // Without Mandarin the voices are 29015 + seconds left.
    EXPECT_EQ(spoken, (std::vector<int> { 29020, 29019, 29018, 29017, 29016, 29015 }));
    EXPECT_EQ(Calls(), std::vector<std::string> { "ResolveClaim" });
    CEntity* face = rig.scene.FindEntity(rig.scene.ClockFace());
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->IsVisible());

    // Mandarin counts from 29000; a claim window says nothing.
    rig.context.sounds.clear();
    rig.context.language = 1;
    rig.scene.SetCountdown(3);
    rig.scene.OnTimer(10003);
    rig.scene.StateBlock().bVoice = 0;
    rig.scene.OnTimer(10003);
    EXPECT_EQ(rig.context.sounds, (std::vector<std::pair<int, unsigned>> { { 29002, 1 } }));

    // An old clock id, an id below 10000 and a stand-alone client change nothing.
    rig.scene.SetCountdown(5);
    rig.scene.OnTimer(10002);
    rig.scene.OnTimer(9999);
    rig.context.standAlone = 1;
    rig.scene.OnTimer(10003);
    EXPECT_EQ(rig.scene.GetCountdown(), 5);
}

TEST_F(TimerTest, AStalledTableIsReportedByEachChairInTurnEveryTenSeconds)
{
    rig.context.clockTimerId = 10000;
    auto* image = reinterpret_cast<rules::TableSnapshotRecord*>(rig.desc.GetTableImage().data());
    image->header.nBanker = 1;
    rig.scene.SetCountdown(0);
    std::vector<int> reportedAt;
    for (int chair = 0; chair < 4; ++chair) {
        rig.context.myChair = chair;
        rig.scene.SetStallCounter(0);
        for (int second = 1; second <= 80; ++second) {
            rig.scene.calls.clear();
            rig.scene.OnTimer(10000);
            if (!rig.scene.calls.empty()) {
                EXPECT_EQ(rig.scene.calls, std::vector<std::string> { "ReportNetBroken" });
                reportedAt.push_back(chair * 1000 + second);
            }
        }
    }
    // Dealer 1 at 30 s, chair 2 at 40 s, chair 3 at 50 s, chair 0 at 60 s, then dealer again at 70 s.
    EXPECT_EQ(reportedAt, (std::vector<int> { 60, 1030, 1070, 2040, 2080, 3050 }));
    // A countdown going again clears the stall.
    rig.scene.SetCountdown(4);
    rig.scene.OnTimer(10000);
    EXPECT_EQ(rig.scene.StallCounter(), 0);
}

TEST_F(TimerTest, AutoPlayStepsWithTheClockOnceItIsOn)
{
    rig.context.clockTimerId = 10000;
    rig.scene.SetCountdown(9);
    rig.scene.SetAutoPlayState(2);
    rig.scene.OnTimer(10000);
    EXPECT_TRUE(Calls().empty());
    rig.scene.SetAutoPlayState(3);
    rig.scene.OnTimer(10000);
    rig.scene.SetCountdown(0);
    rig.scene.OnTimer(10000);
    EXPECT_EQ(Calls(), (std::vector<std::string> { "AutoPlayStep", "AutoPlayStep" }));
}

TEST_F(TimerTest, TheClockStartsOnTheCurrentChairWithItsCountdown)
{
    auto* image = reinterpret_cast<rules::TableSnapshotRecord*>(rig.desc.GetTableImage().data());
    image->header.nCurrentChair = 1; // the chair after the own chair 0: position 0
    image->header.nThrowWait = 15;
    image->header.nClaimWait = 8;
    image->header.nState = CVariantTableDesc::kStatePlaying | CVariantTableDesc::kStateMustThrow;
    image->nHandCounts[1] = 14; // it holds the tile it caught
    rig.scene.StartClock();
    EXPECT_EQ(rig.context.clockTimerId, 10000u);
    const TableStateBlock& state = rig.scene.StateBlock();
    EXPECT_EQ(state.bClockShown, 1);
    EXPECT_EQ(state.bVoice, 1);
    EXPECT_EQ(state.nClockTarget, 0);
    EXPECT_EQ(rig.scene.GetCountdown(), 15);
    rig.scene.DrawClock();
    CEntity* face = rig.scene.FindEntity(rig.scene.ClockFace());
    RECT square {};
    rig.scene.GetClockRect(square);
    EXPECT_EQ(square.right - square.left, 65);
    EXPECT_EQ(square.left, 276); // 10 inside the centre (266, 265)-(478, 385)
    EXPECT_EQ(face->GetX(), (square.left + square.right) / 2);
    EXPECT_EQ(face->GetY(), (square.top + square.bottom) / 2);
    EXPECT_TRUE(face->IsVisible());

    // The own turn in a claim window; once the clock has moved in the hand a new start keeps it.
    image->header.nCurrentChair = 0;
    image->header.nState = CVariantTableDesc::kStatePlaying;
    rig.scene.StartClock();
    EXPECT_EQ(state.nClockTarget, 6);
    EXPECT_EQ(rig.scene.GetCountdown(), 8);
    rig.scene.SetClockMoving(1);
    image->header.nCurrentChair = 2;
    rig.scene.SetCountdown(3);
    rig.context.clockTimerId = 0;
    rig.scene.StartClock();
    EXPECT_EQ(rig.context.clockTimerId, 10000u);
    EXPECT_EQ(state.nClockTarget, 6);
    EXPECT_EQ(rig.scene.GetCountdown(), 3);
    // The hand's reset lets the next start place it again; a hidden clock hides the face.
    rig.scene.ResetRound();
    EXPECT_EQ(rig.scene.ClockMoving(), 0);
    rig.scene.StateBlock().bClockShown = 0;
    rig.scene.DrawClock();
    EXPECT_FALSE(face->IsVisible());
}

TEST_F(TimerTest, TheCountdownReadsDarkOnItsOwnPlateWhereverTheHandPoints)
{
    // The engine's blend may round a channel by one.
    const auto Close = [](DWORD a, DWORD b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
                return false;
        return true;
    };
    // The digits' cells are drawn whole, the hand hidden under them, in dark
    // figures on a light plate: a contrast of at least 4.5 to 1 on either
    // table's clock.
    const ImageRecord strip = rig.scene.GetImageRecord(rig.scene.ImageId(IMG_DIGITS));
    ASSERT_GT(strip.width, 0);
    TableStateBlock& state = rig.scene.StateBlock();
    state.bClockShown = 1;
    for (const std::int32_t frame : { 0, 2, 4, 6 }) {
        for (const std::int32_t countdown : { 15, 8 }) {
            SCOPED_TRACE(testing::Message() << "hand " << frame << ", " << countdown << " s");
            state.nClockFrame = frame;
            state.nCountdown = countdown;
            rig.scene.DrawClock();
            rig.Frames(2);
            const PixelSurface& shown = rig.Frame();
            const std::int32_t digits[2] = { countdown / 10, countdown % 10 };
            for (int i = 0; i < 2; ++i) {
                const auto* digit = static_cast<const CImageEntity*>(rig.scene.FindEntity(rig.scene.ClockDigit(i)));
                ASSERT_NE(digit, nullptr);
                int mismatches = 0;
                DWORD darkest = 0xFFFFFF, lightest = 0;
                for (LONG y = 0; y < 17; ++y)
                    for (LONG x = 0; x < 8; ++x) {
                        const DWORD cell = scene_testing::ImagePixel(strip, digits[i] * 8 + x, y) & 0xFFFFFF;
                        mismatches += !Close(shown.At(digit->GetLeft() + x, digit->GetTop() + y), cell);
                        if (scene_testing::Luminance(cell) < scene_testing::Luminance(darkest))
                            darkest = cell;
                        if (scene_testing::Luminance(cell) > scene_testing::Luminance(lightest))
                            lightest = cell;
                    }
                EXPECT_EQ(mismatches, 0) << "digit " << i << " drawn whole, nothing through it";
                EXPECT_GE(scene_testing::Contrast(darkest, lightest), 4.5) << "digit " << i;
            }
        }
    }
}
