// The step functions of the timed actions, called step by step as the pass
// calls them: moves, shows, fades, waits, frame animations, repeated events
// and resizes.
#include "engine/objects/ApplySteps.h"

#include "tests/engine/EngineObjectsSupport.h"
#include "tests/engine/SceneTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using engine_testing::EngineRig;

std::unique_ptr<CEntity> PlainEntity(LONG x, LONG y, LONG w = 10, LONG h = 10)
{
    auto entity = std::make_unique<CEntity>();
    entity->InitGeometry("", x, y, w, h, 0.0, 1, true, 1.0);
    return entity;
}

ApplyParams Block(std::initializer_list<std::pair<int, LONG>> words)
{
    ApplyParams params;
    InitApplyParams(params, 0, 30, 0, {}, 0);
    for (const auto& [index, value] : words)
        params.p[static_cast<std::size_t>(index)] = value;
    return params;
}

class ApplyStepsTest : public ::testing::Test {
protected:
    EngineRig rig;
};

TEST_F(ApplyStepsTest, MovesStepTowardsTheTargetAndFinishOneStepAfterArriving)
{
    struct Case {
        const char* name;
        POINT from;
        POINT to;
        LONG speed, maximum, acceleration, growth;
        std::vector<POINT> path; // the position after each moving step
    };
    const Case cases[] = {
        { "a jump when the speed covers the distance", { 0, 0 }, { 3, 4 }, 500, 0, 0, 0, { { 3, 4 } } },
        { "along x in steps of two", { 0, 0 }, { 10, 0 }, 200, 0, 0, 0,
            { { 2, 0 }, { 4, 0 }, { 6, 0 }, { 8, 0 }, { 10, 0 } } },
        { "along y, the last step short", { 0, 0 }, { 0, -5 }, 300, 0, 0, 0, { { 0, -3 }, { 0, -5 } } },
        { "diagonal, rounded half away from zero", { 0, 0 }, { 10, 10 }, 500, 0, 0, 0,
            { { 4, 4 }, { 8, 8 }, { 10, 10 } } },
        { "growth by half up to a maximum of 4", { 0, 0 }, { 1000, 0 }, 100, 400, 0, 500,
            { { 1, 0 }, { 2, 0 }, { 4, 0 }, { 7, 0 }, { 11, 0 }, { 15, 0 } } },
        { "acceleration before growth", { 0, 0 }, { 1000, 0 }, 100, 0, 100, 1000, { { 1, 0 }, { 5, 0 }, { 15, 0 } } },
        { "a negative x target direction", { 20, 0 }, { 11, 0 }, 400, 0, 0, 0, { { 16, 0 }, { 12, 0 }, { 11, 0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto entity = PlainEntity(c.from.x, c.from.y);
        ApplyParams p = Block({ { 4, c.to.x }, { 5, c.to.y }, { 7, c.speed }, { 8, c.maximum }, { 9, c.acceleration },
            { 10, c.growth } });
        for (const POINT& expected : c.path) {
            ASSERT_EQ(MoveToAction(entity.get(), p, rig.core, 0), 0);
            EXPECT_EQ(entity->GetX(), expected.x);
            EXPECT_EQ(entity->GetY(), expected.y);
        }
        if (c.path.back().x == c.to.x && c.path.back().y == c.to.y) {
            EXPECT_EQ(MoveToAction(entity.get(), p, rig.core, 0), 1);
        }
    }

    // Growth and the maximum on the speed word itself: 100 -> 150 -> 225 -> 337 -> 400.
    auto entity = PlainEntity(0, 0);
    ApplyParams p = Block({ { 4, 5000 }, { 5, 0 }, { 7, 100 }, { 8, 400 }, { 10, 500 } });
    std::vector<LONG> speeds;
    for (int i = 0; i < 5; ++i) {
        MoveToAction(entity.get(), p, rig.core, 0);
        speeds.push_back(p.p[7]);
    }
    EXPECT_EQ(speeds, (std::vector<LONG> { 150, 225, 337, 400, 400 }));

    // Below one pixel a step and nothing to speed it up: it never gets there.
    auto slow = PlainEntity(0, 0);
    ApplyParams still = Block({ { 4, 10 }, { 5, 0 }, { 7, 99 } });
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(MoveToAction(slow.get(), still, rig.core, 0), 0);
    EXPECT_EQ(slow->GetX(), 0);
}

TEST_F(ApplyStepsTest, FadesStepTowardsTheTargetAndNeverPassIt)
{
    // Down by 0.1 towards 0.3: never below, exactly 0.3 at the end, finished
    // at the step after the one that set it.
    auto entity = PlainEntity(0, 0);
    ApplyParams down = Block({ { 7, -10 }, { 8, 30 } });
    std::vector<double> seen;
    int steps = 0;
    while (FadeToAction(entity.get(), down, rig.core, 0) == 0 && ++steps < 50)
        seen.push_back(entity->GetBrightness());
    ASSERT_GE(seen.size(), 7u);
    EXPECT_NEAR(seen.front(), 0.9, 1e-9);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], 0.3);
        EXPECT_LT(seen[i], seen[i - 1]);
    }
    EXPECT_EQ(seen.back(), 0.3);
    EXPECT_EQ(entity->GetBrightness(), 0.3);

    // A step pointing away from the target sets the target at once.
    auto other = PlainEntity(0, 0);
    ApplyParams away = Block({ { 7, 10 }, { 8, 30 } });
    EXPECT_EQ(FadeToAction(other.get(), away, rig.core, 0), 1);
    EXPECT_EQ(other->GetBrightness(), 0.3);

    // A step of 0 changes nothing and ends.
    auto unchanged = PlainEntity(0, 0);
    ApplyParams none = Block({ { 7, 0 }, { 8, 30 } });
    EXPECT_EQ(FadeToAction(unchanged.get(), none, rig.core, 0), 1);
    EXPECT_EQ(unchanged->GetBrightness(), 1.0);
}

TEST_F(ApplyStepsTest, ShowWaitFinishAndResizeEndAsTheirWordsSay)
{
    auto entity = PlainEntity(0, 0);
    entity->Hide();
    ApplyParams show = Block({ { 7, 1 } });
    EXPECT_EQ(ShowAction(entity.get(), show, rig.core, 0), 1);
    EXPECT_TRUE(entity->IsVisible());
    ApplyParams hide = Block({ { 7, 0 } });
    EXPECT_EQ(ShowAction(entity.get(), hide, rig.core, 0), 1);
    EXPECT_FALSE(entity->IsVisible());

    ApplyParams none = Block({});
    EXPECT_EQ(FinishAction(nullptr, none, rig.core, 0), 1);

    // Waits count from their first step.
    ApplyParams instant = Block({ { 1, 0 } });
    EXPECT_EQ(WaitAction(nullptr, instant, rig.core, 5000), 1);
    ApplyParams wait = Block({ { 1, 100 } });
    std::vector<int> results;
    for (DWORD now : { 5000u, 5030u, 5060u, 5090u, 5100u })
        results.push_back(WaitAction(nullptr, wait, rig.core, now));
    EXPECT_EQ(results, (std::vector<int> { 0, 0, 0, 0, 1 }));

    // Resizes: clamped at the target; a zero change jumps up to the target
    // and never shrinks.
    struct Case {
        SIZE from, to;
        LONG dw, dh;
        std::vector<SIZE> sizes;
        bool finishes;
    };
    const Case cases[] = {
        { { 10, 10 }, { 16, 7 }, 4, -2, { { 14, 8 }, { 16, 7 } }, true },
        { { 10, 10 }, { 20, 5 }, 0, 0, { { 20, 10 }, { 20, 10 } }, false },
    };
    for (const Case& c : cases) {
        auto sized = PlainEntity(0, 0, c.from.cx, c.from.cy);
        ApplyParams p = Block({ { 7, c.to.cx }, { 8, c.to.cy }, { 9, c.dw }, { 10, c.dh } });
        for (const SIZE& s : c.sizes) {
            EXPECT_EQ(ResizeAction(sized.get(), p, rig.core, 0), 0);
            EXPECT_EQ(sized->GetWidth(), s.cx);
            EXPECT_EQ(sized->GetHeight(), s.cy);
        }
        EXPECT_EQ(ResizeAction(sized.get(), p, rig.core, 0), c.finishes ? 1 : 0);
    }

    // Steps that need an entity and have none end.
    for (ApplyStep step : { &MoveToAction, &ShowAction, &FadeToAction, &ResizeAction, &FrameAnimAction }) {
        ApplyParams p = Block({ { 7, 100 } });
        EXPECT_EQ(step(nullptr, p, rig.core, 0), 1);
    }
}

TEST_F(ApplyStepsTest, ARepeatedEventPostsItsCountOfTimesWithOneBlockFreedOnce)
{
    auto block = std::make_shared<int>(4);
    std::weak_ptr<int> watch = block;
    ApplyParams p = Block({ { 1, 4 } });
    p.completion = HandlerEntry { 210040, EventData::FromBlock(block), 0 };
    block.reset();
    std::vector<int> results;
    for (int i = 0; i < 5; ++i)
        results.push_back(RepeatEventAction(nullptr, p, rig.core, 0));
    EXPECT_EQ(results, (std::vector<int> { 0, 0, 0, 0, 1 }));
    EXPECT_EQ(p.completion.command, 0); // the end posts nothing more
    int posts = 0;
    for (EngineEvent e = rig.core.PopEvent(); e.type != 0; e = rig.core.PopEvent()) {
        EXPECT_EQ(e.type, 210040);
        EXPECT_EQ(e.data.Block<int>(), watch.lock().get()); // one block for every post
        ++posts;
    }
    EXPECT_EQ(posts, 4);
    EXPECT_FALSE(watch.expired()); // still the apply's
    p = ApplyParams {};
    EXPECT_TRUE(watch.expired());

    // A count below one posts nothing and ends.
    ApplyParams negative = Block({ { 1, -3 } });
    negative.completion = HandlerEntry { 210040, {}, 0 };
    EXPECT_EQ(RepeatEventAction(nullptr, negative, rig.core, 0), 1);
    EXPECT_EQ(rig.core.EventCount(), 0);
}

class FrameAnimationTest : public scene_test::SceneFixture {
protected:
    // Frames 0..3 with delays 100, 50, 150, 200 (total 500).
    CImageEntity& Animated()
    {
        const std::int32_t id = AddFrames("strip", 4, 4,
            { scene_test::kRed, scene_test::kGreen, scene_test::kBlue, scene_test::kWhite }, { 100, 50, 150, 200 });
        return Image(2, id, 10, 10, 4, 4);
    }
    EngineRig rig;
};

TEST_F(FrameAnimationTest, FramesModeShowsThatManyFurtherFramesAtTheirDelays)
{
    CImageEntity& image = Animated();
    ApplyParams p = Block({ { 7, FRAME_ANIM_FRAMES }, { 8, 3 } });
    std::vector<int> frames;
    std::vector<LONG> intervals;
    std::vector<int> results;
    for (int i = 0; i < 3; ++i) {
        results.push_back(FrameAnimAction(&image, p, rig.core, 1000 + i * 100));
        frames.push_back(image.GetFrame());
        intervals.push_back(p.p[3]);
    }
    EXPECT_EQ(results, (std::vector<int> { 0, 0, 1 }));
    EXPECT_EQ(frames, (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(intervals, (std::vector<LONG> { 50, 150, 200 }));
}

TEST_F(FrameAnimationTest, TimeAndRoundModesPickTheFrameByTimeFromFrameZero)
{
    CImageEntity& image = Animated();
    image.SetFrame(2);
    // Mode 2 for 600 ms: at each time the frame whose cumulative delay first
    // exceeds the time since the start, modulo the total of 500.
    ApplyParams p = Block({ { 7, FRAME_ANIM_TIME }, { 8, 600 } });
    struct Step {
        DWORD at;
        int frame;
        LONG interval;
        int result;
    };
    const Step steps[] = {
        { 2000, 2, 30, 0 }, // the start: nothing moves
        { 2120, 1, 50, 0 }, // 120 -> frame 1
        { 2140, 1, 40, 0 }, // unchanged: the engine's frame interval
        { 2290, 2, 150, 0 }, // 290 -> frame 2
        { 2550, 0, 100, 0 }, // 550 mod 500 = 50 -> frame 0
        { 2601, 0, 100, 1 }, // past 600: finished
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        EXPECT_EQ(FrameAnimAction(&image, p, rig.core, s.at), s.result);
        if (s.result == 0) {
            EXPECT_EQ(image.GetFrame(), s.frame);
            EXPECT_EQ(p.p[3], s.interval);
        }
    }
    EXPECT_EQ(p.p[1], 601);

    // Mode 0: two rounds end at the second visit of the last frame; a time
    // limit ends on the last frame.
    ApplyParams rounds = Block({ { 7, FRAME_ANIM_ROUNDS }, { 8, 2 } });
    image.SetFrame(0);
    std::vector<int> results;
    for (DWORD at : { 3000u, 3400u, 3500u, 3900u, 4000u })
        results.push_back(FrameAnimAction(&image, rounds, rig.core, at));
    EXPECT_EQ(results, (std::vector<int> { 0, 0, 0, 0, 1 }));
    ApplyParams limited = Block({ { 7, FRAME_ANIM_ROUNDS }, { 8, -1 }, { 1, 250 } });
    image.SetFrame(0);
    EXPECT_EQ(FrameAnimAction(&image, limited, rig.core, 5000), 0);
    EXPECT_EQ(FrameAnimAction(&image, limited, rig.core, 5200), 0);
    EXPECT_EQ(FrameAnimAction(&image, limited, rig.core, 5251), 1);
    EXPECT_EQ(image.GetFrame(), 3);

    // Mode 3 sets the frame from the low 16 bits; an unknown mode ends.
    ApplyParams set = Block({ { 7, FRAME_ANIM_SET }, { 8, 0x10001 } });
    EXPECT_EQ(FrameAnimAction(&image, set, rig.core, 6000), 1);
    EXPECT_EQ(image.GetFrame(), 1);
    ApplyParams unknown = Block({ { 7, 4 } });
    EXPECT_EQ(FrameAnimAction(&image, unknown, rig.core, 6000), 1);
}

TEST_F(FrameAnimationTest, PicturesWithoutDelaysOrFramesLeaveTheFrameAndNeverStepEveryPass)
{
    const std::int32_t still = AddFrames("still", 4, 4, { scene_test::kRed, scene_test::kGreen }, {});
    CImageEntity& image = Image(2, still, 10, 10, 4, 4);
    ApplyParams time = Block({ { 7, FRAME_ANIM_TIME }, { 8, -1 } });
    for (DWORD at : { 1000u, 1100u, 1200u }) {
        EXPECT_EQ(FrameAnimAction(&image, time, rig.core, at), 0);
        EXPECT_EQ(image.GetFrame(), 0);
    }
    EXPECT_EQ(time.p[3], 40);
    ApplyParams frames = Block({ { 7, FRAME_ANIM_FRAMES }, { 8, 2 } });
    EXPECT_EQ(FrameAnimAction(&image, frames, rig.core, 1000), 0);
    EXPECT_EQ(image.GetFrame(), 1);
    EXPECT_EQ(frames.p[3], 40); // no delay: the frame interval, not 0

    // No picture at all: rounds end at once, the other modes do nothing.
    CImageEntity& empty = Image(2, 0, 10, 10, 4, 4);
    ApplyParams rounds = Block({ { 7, FRAME_ANIM_ROUNDS }, { 8, -1 } });
    EXPECT_EQ(FrameAnimAction(&empty, rounds, rig.core, 1000), 1);
    ApplyParams endless = Block({ { 7, FRAME_ANIM_TIME }, { 8, -1 } });
    EXPECT_EQ(FrameAnimAction(&empty, endless, rig.core, 1000), 0);
    EXPECT_EQ(FrameAnimAction(&empty, endless, rig.core, 1300), 0);
    EXPECT_EQ(empty.GetFrame(), 0);
}

} // namespace
