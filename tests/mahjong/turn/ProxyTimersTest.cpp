// The resolution's proxy timers on the game object with a test context whose
// window timers are a table: which timer is armed for how long, and what a
// timer does when it fires after the table moved on or not.
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/display/DisplayChoice.h"
#include "mahjong/scene/VariantScene.h"
#include "tests/mahjong/game/support/SceneTestSupport.h"

#include <gtest/gtest.h>

using namespace mjscene;
using scene_testing::SceneTestContext;

namespace {

// Checks which proxy timer ResolveClaim arms for a stalling previous chair, and what OnTimer sends
// when that timer fires. The fixed seconds here feed the expected delays, the context records
// armed timers in a table, and the request recorder turns the two proxy requests into short
// labels. SetUp leaves a state in which a catch timer is due, and each test varies that state
// before resolving.
class TimedDesc : public CMJGameDesc {
public:
    std::int32_t GetExtraDelay() const override { return 3; }
    std::int32_t GetClaimSeconds() const override { return 10; }
    std::int32_t GetThrowSeconds() const override { return 20; }
};

class ProxyTimersTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The context holds the address of desc, so desc is declared before the scene and outlives
        // it.
        context.desc = &desc;
        context.clockTimerId = 10000;
        sent.labels = { { "RequestCatchNoWait", "catch" }, { "RequestThrowNoWait", "throw" } };
        context.requests = &sent;
        scene.SetContext(context);
        scene.SeatMap().SetPlayerCount(4);
        scene.StateBlock().nClockTarget = 0; // the chair before the own one
        scene.StateBlock().bClaimWindow = 1;
    }
    // Puts tile 7 in slot 0 of chair 0, which turns the next resolution from the catch timer to
    // the throw timer.
    void PrevHoldsDrawnTile()
    {
        TileRecord& drawn = scene.Hand(0, 0);
        drawn.bPresent = 1;
        drawn.bInHand = 1;
        drawn.nTile = 7;
    }

    TimedDesc desc;
    SceneTestContext context;
    scene_testing::RecordingRequests sent;
    CVariantScene scene { mjdisplay::TableDisplays() };
};

TEST_F(ProxyTimersTest, AfterAFullWindowTheCatchWaitsTheExtraDelayAndTwoSeconds)
{
    scene.ResolveClaim();
    ASSERT_EQ(context.timers.count(CMJSceneBase::TIMER_PROXY_CATCH), 1u);
    // 3 s extra delay + 2 s = 5 s; the 10 s claim time is not added because the window ran in
    // full.
    EXPECT_EQ(context.timers[CMJSceneBase::TIMER_PROXY_CATCH], 5000u);
    EXPECT_EQ(context.timers.count(CMJSceneBase::TIMER_PROXY_THROW), 0u);
    EXPECT_EQ(scene.ProxyCatchTimer(), CMJSceneBase::TIMER_PROXY_CATCH);
}

TEST_F(ProxyTimersTest, AWindowCutShortAddsTheClaimTime)
{
    scene.StateBlock().bClaimWindow = 0;
    scene.ResolveClaim();
    // 3 + 2 + 10 = 15 s. A timer that was not armed would read as 0 here and fail.
    EXPECT_EQ(context.timers[CMJSceneBase::TIMER_PROXY_CATCH], 15000u);
}

TEST_F(ProxyTimersTest, AChairHoldingItsDrawnTileGetsTheThrowTimer)
{
    PrevHoldsDrawnTile();
    scene.ResolveClaim();
    EXPECT_EQ(context.timers.count(CMJSceneBase::TIMER_PROXY_CATCH), 0u);
    EXPECT_EQ(context.timers[CMJSceneBase::TIMER_PROXY_THROW], 5000u);
}

TEST_F(ProxyTimersTest, NoTimerWithoutTheClockForALookerOnOrOnAnotherChairsTurn)
{
    // Each of the three calls breaks one condition with the others restored, so the single check
    // at the end covers all three.
    context.clockTimerId = 0;
    scene.ResolveClaim();
    context.clockTimerId = 10000;
    context.lookOn = 1;
    scene.ResolveClaim();
    context.lookOn = 0;
    scene.StateBlock().nClockTarget = 2;
    scene.ResolveClaim();
    EXPECT_TRUE(context.timers.empty());
}

TEST_F(ProxyTimersTest, AFiringTimerKillsItselfAndActsOnlyWhileTheChairStillStalls)
{
    scene.ResolveClaim();
    // The countdown must be at 0, since a running one makes the timer do nothing, as the last step
    // shows.
    scene.SetCountdown(0);
    scene.OnTimer(CMJSceneBase::TIMER_PROXY_CATCH);
    EXPECT_EQ(sent.requests, (std::vector<std::string> { "catch" }));
    EXPECT_EQ(scene.ProxyCatchTimer(), 0u);
    EXPECT_EQ(context.timers.count(CMJSceneBase::TIMER_PROXY_CATCH), 0u);

    // The chair caught meanwhile: the catch timer does nothing, the throw timer throws.
    scene.ResolveClaim();
    // The tile arrives after the catch timer was armed, so the firing handler has to look at the
    // hand again.
    PrevHoldsDrawnTile();
    scene.OnTimer(CMJSceneBase::TIMER_PROXY_CATCH);
    EXPECT_EQ(sent.requests.size(), 1u);
    scene.ResolveClaim();
    scene.OnTimer(CMJSceneBase::TIMER_PROXY_THROW);
    EXPECT_EQ(sent.requests, (std::vector<std::string> { "catch", "throw" }));

    // A new countdown runs: nothing.
    scene.ResolveClaim();
    scene.SetCountdown(7);
    scene.OnTimer(CMJSceneBase::TIMER_PROXY_THROW);
    EXPECT_EQ(sent.requests.size(), 2u);
}

TEST_F(ProxyTimersTest, KillProxyTimersStopsBoth)
{
    scene.ResolveClaim();
    PrevHoldsDrawnTile();
    // The second resolution arms the throw timer and leaves the earlier catch timer standing,
    // which gives the two entries to kill.
    scene.ResolveClaim();
    ASSERT_EQ(context.timers.size(), 2u);
    scene.KillProxyTimers();
    EXPECT_TRUE(context.timers.empty());
    EXPECT_EQ(scene.ProxyCatchTimer(), 0u);
    EXPECT_EQ(scene.ProxyThrowTimer(), 0u);
}

} // namespace
