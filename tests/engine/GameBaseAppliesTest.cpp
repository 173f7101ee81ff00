// The main object's timed actions, run pass by pass on the fake clock:
// their words, chains, the stop of a move made without a chain, delayed
// events, frame animation and the queued destruction.
#include "engine/objects/ApplySteps.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/ImageEntity.h"
#include "tests/engine/GameBaseSupport.h"
#include "tests/support/TempDir.h"
#include "tools/make-assets/ImageWriters.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using engine_testing::GameRig;

using Calls = std::vector<std::string>;

class GameBaseAppliesTest : public ::testing::Test {
protected:
    GameBaseAppliesTest()
    {
        plane = rig.game.CreatePlane(2, 100, 100, 20, 20, RGB(255, 255, 255), "mover");
        rig.game.ShowEntity(plane, 1);
        // The applies' times start from the engine clock's last read, which
        // each pass makes.
        rig.Pass(30);
    }
    // Frame passes until the time has gone by.
    void Run(DWORD ms)
    {
        for (DWORD t = 0; t < ms; t += 10)
            rig.Pass(10);
    }
    const CApply* Running(LONG id) { return rig.game.GetObjectManager().FindApply(id); }

    GameRig rig;
    CCanvasEntity* plane = nullptr;
};

TEST_F(GameBaseAppliesTest, AMoveWithAccelerationCarriesItsWordsInTheStepsUnits)
{
    const LONG id = rig.game.ApplyMoveToEx(plane, 0, 400, 100, 3.0, 0.3, 1.5, 12.0, 0, 2101, EventData {}, 0, 0);
    ASSERT_NE(id, 0);
    rig.Pass(30);
    const CApply* apply = Running(id);
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->params.p[4], 400);
    EXPECT_EQ(apply->params.p[5], 100);
    EXPECT_EQ(apply->params.p[8], 1200); // maximum
    EXPECT_EQ(apply->params.p[9], 30); // acceleration
    EXPECT_EQ(apply->params.p[10], 1500); // growth
    EXPECT_EQ(apply->params.p[3], 30); // the frame interval
    EXPECT_EQ(apply->level, APPLY_LEVEL_GAME);
    Run(2000);
    EXPECT_EQ(plane->GetX(), 400);
    EXPECT_EQ(rig.calls, Calls { "event:2101" });
    EXPECT_EQ(rig.game.ApplyMoveToEx(nullptr, 0, 1, 1, 1, 0, 0, 0, 0, 0, EventData {}, 0, 0), 0);
}

// Decimal values become words by truncation towards zero, in the binary
// floating point they are given in: 0.57 x 100 is 56.99999999999999, so 56.
TEST_F(GameBaseAppliesTest, DecimalWordsAreTruncatedNotRounded)
{
    struct Case {
        double value;
        LONG hundredths;
        LONG thousandths;
    } cases[] = {
        { 0.57, 56, 570 },
        { 0.29, 28, 290 },
        { 1.15, 114, 1150 },
        { 0.1, 10, 100 },
        { -0.57, -56, -570 },
        { -0.1, -10, -100 },
        { 0.999, 99, 999 },
        { 0.0099, 0, 9 },
        { 1.0, 100, 1000 },
        { 1e12, 0x7FFFFFFF, 0x7FFFFFFF },
        { -1e12, -0x7FFFFFFF - 1, -0x7FFFFFFF - 1 },
        { std::numeric_limits<double>::quiet_NaN(), 0, 0 },
    };
    // Steps far apart, so that the words are read before any step uses them.
    constexpr LONG kLater = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const LONG fade = rig.game.ApplyFade(plane, c.value, c.value, 0, kLater, 0, EventData {}, 0, 0);
        const LONG move = rig.game.ApplyMoveTo(plane, 0, 400, 100, c.value, kLater, 0, EventData {}, 0);
        // On a chain of its own, so that it stops nothing.
        const LONG moveEx = rig.game.ApplyMoveToEx(plane, rig.game.NewEventId(), 400, 100, c.value, c.value, c.value,
            c.value, kLater, 0, EventData {}, 0, 0);
        rig.Pass(30);
        for (const LONG id : { fade, move, moveEx }) {
            ASSERT_NE(Running(id), nullptr);
            EXPECT_EQ(Running(id)->params.p[7], c.hundredths) << "step or speed";
        }
        EXPECT_EQ(Running(fade)->params.p[8], c.hundredths) << "target brightness";
        EXPECT_EQ(Running(moveEx)->params.p[8], c.hundredths) << "maximum";
        EXPECT_EQ(Running(moveEx)->params.p[9], c.hundredths) << "acceleration";
        EXPECT_EQ(Running(moveEx)->params.p[10], c.thousandths) << "growth";
        rig.game.GetObjectManager().StopAllApplies();
        rig.Pass(30);
    }
}

TEST_F(GameBaseAppliesTest, AMoveWithoutChainKeyStopsTheRunningMoveAndDropsItsEvent)
{
    rig.game.ApplyMoveTo(plane, 0, 700, 100, 2.0, 0, 2101, EventData {}, 0);
    Run(100);
    EXPECT_GT(plane->GetX(), 100);
    const LONG second = rig.game.ApplyMoveToEx(plane, 0, 100, 300, 5.0, 0.0, 0.0, 0.0, 0, 2102, EventData {}, 0, 0);
    ASSERT_NE(second, 0);
    Run(3000);
    EXPECT_EQ(plane->GetX(), 100);
    EXPECT_EQ(plane->GetY(), 300);
    EXPECT_EQ(rig.calls, Calls { "event:2102" });

    // A plain move stops nothing: both run and both report.
    rig.calls.clear();
    rig.game.ApplyMoveTo(plane, 0, 150, 300, 1.0, 0, 2103, EventData {}, 0);
    rig.game.ApplyMoveTo(plane, 0, 150, 300, 1.0, 0, 2104, EventData {}, 0);
    Run(2000);
    EXPECT_EQ(rig.calls, (Calls { "event:2103", "event:2104" }));
}

TEST_F(GameBaseAppliesTest, ApplesOnOneChainKeyRunInTurn)
{
    const LONG chain = rig.game.NewEventId();
    EXPECT_NE(rig.game.ApplyMoveTo(plane, chain, 160, 100, 2.0, 0, 2201, EventData {}, 0), 0);
    EXPECT_NE(rig.game.ApplyFade(plane, -0.1, 0.2, chain, 0, 2202, EventData {}, 0, 0), 0);
    EXPECT_NE(rig.game.ApplyShow(plane, 0, chain, 0, 2203, EventData {}, 0), 0);
    EXPECT_EQ(rig.game.IsChannelBusy(chain), 0); // pending until the next pass
    Run(300);
    EXPECT_EQ(rig.game.IsChannelBusy(chain), 1);
    EXPECT_LT(plane->GetX(), 160);
    EXPECT_DOUBLE_EQ(plane->GetBrightness(), 1.0); // the fade waits
    Run(1500);
    EXPECT_EQ(plane->GetX(), 160);
    EXPECT_NEAR(plane->GetBrightness(), 0.2, 1e-9);
    EXPECT_FALSE(plane->IsVisible());
    EXPECT_EQ(rig.calls, (Calls { "event:2201", "event:2202", "event:2203" }));
    EXPECT_EQ(rig.game.IsChannelBusy(chain), 0);
    // A key the event counter never handed out names no chain.
    EXPECT_EQ(rig.game.ApplyShow(plane, 1, chain + 1000, 0, 0, EventData {}, 0), 0);
}

TEST_F(GameBaseAppliesTest, DelayedEventsComeAtTheFirstFrameAfterTheirTime)
{
    rig.game.PostEventAfter(100, 2301, EventData::FromNumber(5), 0, 0);
    rig.game.ApplyWait(250, 2302, EventData {}, 0, 0);
    // Frames come every 30 ms: the one at 120 ms posts it, the next pass
    // dispatches it.
    Run(100);
    EXPECT_TRUE(rig.calls.empty());
    Run(30);
    EXPECT_EQ(rig.calls, Calls { "event:2301" });
    Run(200);
    EXPECT_EQ(rig.calls, (Calls { "event:2301", "event:2302" }));
}

TEST_F(GameBaseAppliesTest, ResizeSetsTheStartSizeAtOnceAndDestroyEndsTheEntity)
{
    EXPECT_NE(rig.game.ApplyResize(plane, 10, 10, 30, 30, 5, 5, 0, 0, 2401, EventData {}, 0), 0);
    EXPECT_EQ(plane->GetWidth(), 10);
    Run(300);
    EXPECT_EQ(plane->GetWidth(), 30);
    EXPECT_EQ(rig.calls, Calls { "event:2401" });

    const LONG id = plane->GetId();
    EXPECT_NE(rig.game.ApplyDestroy(plane, 0, 0, 2402, EventData {}), 0);
    EXPECT_NE(rig.game.FindEntity(id), nullptr);
    Run(100);
    EXPECT_EQ(rig.game.FindEntity(id), nullptr);
    EXPECT_EQ(rig.calls, (Calls { "event:2401", "event:2402" }));
}

TEST_F(GameBaseAppliesTest, QueuedEntitiesGoWithTheirAnimationsStopped)
{
    CCanvasEntity* other = rig.game.CreateBlankPlane(2, 300, 300, 8, 8, 0);
    rig.game.ShowEntity(other, 1);
    rig.game.ApplyMoveTo(plane, 0, 700, 100, 1.0, 0, 2501, EventData {}, 0);
    Run(60);
    const LONG planeId = plane->GetId();
    const LONG otherId = other->GetId();
    EXPECT_EQ(rig.game.QueueEntityDestroy(planeId), 1);
    EXPECT_EQ(rig.game.QueueEntityDestroy(otherId), 2);
    EXPECT_EQ(rig.game.QueueEntityDestroy(987654), 3); // gone before its turn: only its applies stop
    rig.game.DestroyQueuedEntities();
    EXPECT_EQ(rig.game.PendingDestroyCount(), 0);
    EXPECT_NE(rig.game.FindEntity(planeId), nullptr);
    Run(200);
    EXPECT_EQ(rig.game.FindEntity(planeId), nullptr);
    EXPECT_EQ(rig.game.FindEntity(otherId), nullptr);
    EXPECT_TRUE(rig.calls.empty());
    EXPECT_EQ(rig.game.GetObjectManager().IsBusy(), 0);
}

TEST(GameBaseFrameAnimation, TheModesAndTheRoundsTime)
{
    GameRig rig;
    testing_support::TempDir folder;
    std::vector<WriterImage> frames(4);
    for (WriterImage& f : frames) {
        f.width = 4;
        f.height = 4;
        f.palette = { RGB(0, 0, 0), RGB(255, 255, 255) };
        f.indices.assign(16, 1);
        f.delay = 10; // 100 ms
    }
    testing_support::WriteFile(folder.File("spin.gif"), WriteGif(frames));
    const std::int32_t image = rig.game.LoadImage(folder.File("spin.gif"), true, "spin", 0xFF00FF, 0);
    CImageEntity* entity = rig.game.CreateImageEntity(2, 50, 50, image, 0, 0, 0, 0, "", 0xFF00FF);
    ASSERT_NE(entity, nullptr);
    ASSERT_EQ(entity->GetFrameCount(), 4);
    ASSERT_EQ(entity->GetTotalDelay(), 400u);

    for (LONG mode : { -1, 4 }) {
        EXPECT_EQ(rig.game.ApplyFrameAnimation(entity, mode, 1, 0, 0, 0, EventData {}, 0), 0) << mode;
        EXPECT_EQ(rig.game.GetObjectManager().IsBusy(), 0);
    }
    EXPECT_EQ(rig.game.ApplyFrameAnimation(nullptr, 0, 1, 0, 0, 0, EventData {}, 0), 0);

    // Rounds: value 2 from frame 1 runs 400 x 2 x 2 - 100 ms, at the frame's delay.
    const LONG rounds = rig.game.ApplyFrameAnimation(entity, 0, 2, 1, 0, 2601, EventData {}, 0);
    ASSERT_NE(rounds, 0);
    EXPECT_EQ(entity->GetFrame(), 1);
    rig.Pass(30);
    const CApply* apply = rig.game.GetObjectManager().FindApply(rounds);
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->params.p[1], 1500);
    EXPECT_EQ(apply->params.p[7], 0);
    EXPECT_EQ(apply->params.p[8], 2);
    rig.game.StopEntityApplies(entity->GetId(), 7, STOP_DROP_EVENT);
    rig.Pass(30);

    // Endless rounds keep no time limit; a set frame ends on it.
    const LONG endless = rig.game.ApplyFrameAnimation(entity, 0, -1, 0, 0, 0, EventData {}, 0);
    rig.Pass(30);
    ASSERT_NE(rig.game.GetObjectManager().FindApply(endless), nullptr);
    EXPECT_EQ(rig.game.GetObjectManager().FindApply(endless)->params.p[1], 0);
    rig.game.StopEntityApplies(entity->GetId(), 7, STOP_DROP_EVENT);
    rig.Pass(30);
    EXPECT_NE(rig.game.ApplyFrameAnimation(entity, FRAME_ANIM_SET, 3, 0, 0, 2602, EventData {}, 0), 0);
    for (int i = 0; i < 100 && rig.calls.empty(); ++i)
        rig.Pass(30);
    EXPECT_EQ(rig.calls, Calls { "event:2602" });
    EXPECT_EQ(entity->GetFrame(), 3);
}

} // namespace
