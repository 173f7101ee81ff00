// The object manager's timed actions on a fake clock: chains, stops, holds,
// levels, groups, requests and the pass itself.
#include "tests/engine/EngineObjectsSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine_testing::EngineRig;

constexpr LONG kInterval = 30;
constexpr LONG kEventA = 210001;

// Every step of the test steps: (apply's word 16 as its name, now).
std::vector<std::pair<LONG, DWORD>> g_steps;

// Finishes at its p1-th step (0: never), counting in p6.
int CountingStep(CEntity*, ApplyParams& params, CObjectManager&, DWORD now)
{
    g_steps.emplace_back(params.p[16], now);
    ++params.p[6];
    return params.p[1] != 0 && params.p[6] >= params.p[1] ? 1 : 0;
}

class ApplyManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_steps.clear();
        // The clock is read once, so new blocks start at 1000.
        rig.clock.GetEngineTime();
        entity = &rig.AddEntity(100, 100, 10, 10);
    }

    // A block of the test step: finishing after `steps` steps, named `name`.
    ApplyParams Params(LONG name, LONG steps, LONG eventType = 0, EventData data = {}, LONG target = 0)
    {
        ApplyParams params;
        rig.core.InitApplyParams(params, kInterval, eventType, std::move(data), target);
        params.p[1] = steps;
        params.p[16] = name;
        return params;
    }
    LONG Make(LONG name, LONG steps, LONG chainKey = 0, LONG holdValue = 0, LONG level = APPLY_LEVEL_GAME,
        LONG eventType = 0, EventData data = {})
    {
        const ApplyParams params = Params(name, steps, eventType, std::move(data));
        return chainKey != 0
            ? rig.core.CreateChainedApply(entity->GetId(), params, &CountingStep, chainKey, 0, holdValue, level)
            : rig.core.CreateApply(entity->GetId(), params, &CountingStep, 0, 0, holdValue, level);
    }
    int Pass(DWORD advanceMs = kInterval)
    {
        rig.ticks.Advance(advanceMs);
        return rig.core.RunApplies();
    }
    std::vector<LONG> StepNames() const
    {
        std::vector<LONG> names;
        for (const auto& step : g_steps)
            names.push_back(step.first);
        return names;
    }
    // The types of the queued events, taken out of the queue.
    std::vector<LONG> TakeEvents()
    {
        std::vector<LONG> types;
        for (EngineEvent e = rig.core.PopEvent(); e.type != 0; e = rig.core.PopEvent())
            types.push_back(e.type);
        return types;
    }

    EngineRig rig;
    CEntity* entity = nullptr;
};

TEST_F(ApplyManagerTest, AppliesOnOneKeyRunInTurnEachDueOneIntervalAfterTheOneBeforeEnds)
{
    const LONG key = rig.core.NewEventId();
    const LONG a = Make(1, 1, key);
    const LONG b = Make(2, 1, key);
    const LONG c = Make(3, 1, key);
    ASSERT_TRUE(a != 0 && b != 0 && c != 0);
    EXPECT_EQ(rig.core.FindApply(a), nullptr); // pending until the next pass
    EXPECT_EQ(rig.core.IsBusy(), 1);

    EXPECT_EQ(Pass(0), 1); // promoted at 1000, nothing due yet
    EXPECT_TRUE(g_steps.empty());
    EXPECT_EQ(rig.core.FindApply(a)->flags & APPLY_CHAIN_HEAD, APPLY_CHAIN_HEAD);
    EXPECT_EQ(rig.core.FindApply(a)->follower, b);
    EXPECT_EQ(rig.core.FindApply(b)->follower, c);
    EXPECT_EQ(rig.core.FindApply(b)->waiting, 1);
    EXPECT_EQ(rig.core.IsChannelBusy(key), 1);

    Pass(); // 1030: a steps and ends; b is released in this pass
    const CApply* second = rig.core.FindApply(b);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->waiting, 0);
    EXPECT_EQ(second->flags & APPLY_CHAIN_HEAD, APPLY_CHAIN_HEAD);
    EXPECT_EQ(second->params.StepClock(), 1030u);
    EXPECT_EQ(second->params.StartTime(), 1030u);
    Pass(kInterval - 1); // 1059: not yet
    Pass(1); // 1060
    Pass(); // 1090
    const std::vector<std::pair<LONG, DWORD>> expected { { 1, 1030 }, { 2, 1060 }, { 3, 1090 } };
    EXPECT_EQ(g_steps, expected);
    EXPECT_EQ(rig.core.IsChannelBusy(key), 0);
    EXPECT_EQ(rig.core.IsBusy(), 0);
    EXPECT_EQ(Pass(), 0);
}

TEST_F(ApplyManagerTest, StopModesDecideWhetherTheEndedHeadPostsAndTheNextStartsEitherWay)
{
    struct Case {
        int mode;
        bool posts;
        bool freedBeforeTaken; // the ended apply let its data go; only a posted event still holds it
    };
    for (const Case& c :
        { Case { STOP_KEEP_EVENT, true, false }, Case { STOP_DROP_EVENT, false, true }, Case { 2, false, true } }) {
        SCOPED_TRACE(c.mode);
        g_steps.clear();
        TakeEvents();
        const LONG key = rig.core.NewEventId();
        auto block = std::make_shared<int>(7);
        std::weak_ptr<int> watch = block;
        const LONG head = Make(1, 0, key, 0, APPLY_LEVEL_GAME, kEventA, EventData::FromBlock(block));
        block.reset();
        Make(2, 1, key);
        Pass(0);
        rig.core.QueueRequest(ApplyRequest { REQ_STOP_APPLY, 0, 0, 0, c.mode, APPLY_LEVEL_GAME, head });
        EXPECT_TRUE(TakeEvents().empty());

        Pass(); // the stop is carried out, the head ended in the same pass
        EXPECT_EQ(rig.core.FindApply(head), nullptr);
        EXPECT_EQ(watch.expired(), c.freedBeforeTaken);
        const std::vector<LONG> events = TakeEvents();
        EXPECT_EQ(events, c.posts ? std::vector<LONG> { kEventA } : std::vector<LONG> {});
        // Every hold on the block is gone once the event was taken.
        EXPECT_TRUE(watch.expired());
        Pass();
        EXPECT_EQ(StepNames(), std::vector<LONG> { 2 }); // the second ran all the same
        EXPECT_EQ(rig.core.IsBusy(), 0);
    }
}

TEST_F(ApplyManagerTest, AHoldValueWaitsForResumeAndHoldsComeAndGoByIdAndByTarget)
{
    const LONG held = Make(1, 0, 0, 9);
    Pass(0);
    Pass();
    Pass();
    EXPECT_TRUE(g_steps.empty());
    EXPECT_EQ(rig.core.FindApply(held)->holdValue, 9);
    EXPECT_EQ(rig.core.ResumeApply(held + 100), 0);
    EXPECT_EQ(rig.core.ResumeApply(held), 1);
    EXPECT_EQ(rig.core.FindApply(held)->params.StartTime(), 1060u); // never stepped: counted from the release
    Pass();
    EXPECT_EQ(StepNames(), std::vector<LONG> { 1 });

    EXPECT_EQ(rig.core.HoldApply(held, 0), held);
    EXPECT_EQ(rig.core.HoldApply(held + 100, 5), 0);
    Pass();
    EXPECT_EQ(g_steps.size(), 1u);

    // Requests are carried out in the order they were made; a resumed apply
    // is first due one interval after the pass that released it.
    struct Case {
        std::vector<LONG> kinds;
        bool runs;
    };
    for (const Case& c :
        { Case { { REQ_RESUME_TARGET, REQ_HOLD_TARGET }, false }, Case { { REQ_HOLD_TARGET, REQ_RESUME_TARGET }, true },
            Case { { REQ_HOLD_APPLY }, false }, Case { { REQ_HOLD_APPLY, REQ_RESUME_TARGET }, true } }) {
        SCOPED_TRACE(c.kinds.front());
        for (LONG kind : c.kinds) {
            const LONG subject = kind == REQ_HOLD_APPLY ? held : entity->GetId();
            rig.core.QueueRequest(ApplyRequest { kind, 0, 0, 0, 0, 0, subject });
        }
        Pass();
        EXPECT_EQ(rig.core.FindApply(held)->waiting, c.runs ? 0 : 1);
        const std::size_t before = g_steps.size();
        Pass();
        EXPECT_EQ(g_steps.size() - before, c.runs ? 1u : 0u);
    }
    // A hold without a value holds with the apply's own id.
    EXPECT_EQ(rig.core.FindApply(held)->holdValue, held);
}

TEST_F(ApplyManagerTest, AStopReachesOnlyLevelsUpToItsOwnAndDestroyingTheEntityReachesSeven)
{
    Make(2, 0, 0, 0, 2, kEventA);
    const LONG high = Make(3, 0, 0, 0, 3, kEventA + 1);
    Pass(0);
    rig.core.QueueRequest(ApplyRequest { REQ_STOP_TARGET, 0, 0, 0, STOP_KEEP_EVENT, 2, entity->GetId() });
    Pass();
    EXPECT_EQ(TakeEvents(), std::vector<LONG> { kEventA });
    ASSERT_NE(rig.core.FindApply(high), nullptr);
    EXPECT_EQ(StepNames(), std::vector<LONG> { 3 });
    const LONG id = entity->GetId();
    EXPECT_EQ(rig.core.IsEntityAnimating(id), 1);

    rig.core.DestroyEntity(id);
    EXPECT_EQ(rig.core.FindApply(high), nullptr); // stopped at once, id 0
    EXPECT_EQ(rig.core.IsEntityAnimating(id), 1); // until the next pass ends it
    Pass();
    EXPECT_EQ(TakeEvents(), std::vector<LONG> { kEventA + 1 });
    EXPECT_EQ(rig.core.IsEntityAnimating(id), 0);
    EXPECT_EQ(rig.core.IsBusy(), 0);
}

TEST_F(ApplyManagerTest, StopsByChainKeyAndStopsMatchingNothingDoNothing)
{
    const LONG key = rig.core.NewEventId();
    Make(1, 0, key);
    Make(2, 0, key);
    const LONG other = Make(3, 0);
    Pass(0);
    rig.core.QueueRequest(ApplyRequest { REQ_STOP_APPLY, 0, key + 50, 0, 0, 9, 0 });
    rig.core.QueueRequest(ApplyRequest { REQ_STOP_TARGET, 0, 0, 0, 0, 9, entity->GetId() + 50 });
    rig.core.QueueRequest(ApplyRequest { 12345, 0, 0, 0, 0, 9, other });
    Pass();
    EXPECT_EQ(rig.core.ApplyCount(), 3);
    rig.core.QueueRequest(ApplyRequest { REQ_STOP_APPLY, 0, key, 0, 0, 9, 0 });
    Pass();
    EXPECT_EQ(rig.core.ApplyCount(), 1);
    EXPECT_NE(rig.core.FindApply(other), nullptr);
    EXPECT_EQ(rig.core.IsChannelBusy(key), 0);
}

TEST_F(ApplyManagerTest, AFinishedGroupStartsItsNextAndANestedGroupWaitsForItsEnclosingOne)
{
    // Group 1 with one apply, then group 2 with one apply; starting group 1
    // runs its apply, whose end starts group 2.
    rig.core.QueueRequest(ApplyRequest { REQ_NEXT_GROUP });
    Make(1, 1);
    rig.core.QueueRequest(ApplyRequest { REQ_NEXT_GROUP });
    Make(2, 1);
    Pass(0);
    const LONG second = rig.core.GetCurrentGroup();
    const LONG first = second - 1;
    ASSERT_NE(rig.core.FindGroup(first), nullptr);
    EXPECT_EQ(rig.core.FindGroup(first)->members, 1);
    EXPECT_EQ(rig.core.FindGroup(first)->next, second);
    EXPECT_EQ(rig.core.FindGroup(second)->previous, first);
    Pass();
    EXPECT_TRUE(g_steps.empty()); // nothing runs before its group starts
    rig.core.QueueRequest(ApplyRequest { REQ_START_GROUP, first });
    Pass();
    Pass();
    Pass();
    EXPECT_EQ(StepNames(), (std::vector<LONG> { 1, 2 }));
    EXPECT_EQ(rig.core.FindGroup(first), nullptr);
    EXPECT_EQ(rig.core.FindGroup(second), nullptr);
    EXPECT_EQ(rig.core.ApplyCount(), 0);

    // Group A holds apply 3; an empty current group B is entered by A, which
    // nests A in B. A does not start while B is still being built.
    g_steps.clear();
    rig.core.QueueRequest(ApplyRequest { REQ_NEXT_GROUP });
    Make(3, 1);
    rig.core.QueueRequest(ApplyRequest { REQ_NEXT_GROUP });
    Pass(0);
    const LONG outer = rig.core.GetCurrentGroup();
    const LONG inner = outer - 1;
    rig.core.QueueRequest(ApplyRequest { REQ_ENTER_GROUP, inner });
    Pass(0);
    EXPECT_EQ(rig.core.GetCurrentGroup(), inner);
    EXPECT_EQ(rig.core.GetEnclosingGroup(), outer);
    EXPECT_EQ(rig.core.FindGroup(inner)->parent, outer);
    EXPECT_EQ(rig.core.FindGroup(outer)->members, 1);
    rig.core.QueueRequest(ApplyRequest { REQ_LEAVE_GROUP });
    rig.core.QueueRequest(ApplyRequest { REQ_START_GROUP, inner });
    Pass();
    Pass();
    EXPECT_EQ(rig.core.GetCurrentGroup(), outer);
    EXPECT_TRUE(g_steps.empty());
    rig.core.QueueRequest(ApplyRequest { REQ_LEAVE_GROUP });
    rig.core.QueueRequest(ApplyRequest { REQ_START_GROUP, outer });
    Pass();
    Pass();
    EXPECT_EQ(rig.core.GetCurrentGroup(), 0);
    EXPECT_EQ(StepNames(), std::vector<LONG> { 3 });
    // The inner group's end counted down the outer one, which ended too.
    EXPECT_EQ(rig.core.FindGroup(inner), nullptr);
    EXPECT_EQ(rig.core.FindGroup(outer), nullptr);
}

TEST_F(ApplyManagerTest, AnEmptyCurrentGroupGivesWayOrStaysWhenANextGroupIsAsked)
{
    rig.core.QueueRequest(ApplyRequest { REQ_NEXT_GROUP });
    rig.core.QueueRequest(ApplyRequest { REQ_NEXT_GROUP });
    Pass(0);
    // No members and no previous group: the first stays current alone.
    EXPECT_EQ(rig.core.ApplyCount(), 1);
    const LONG lone = rig.core.GetCurrentGroup();
    Make(1, 1);
    rig.core.QueueRequest(ApplyRequest { REQ_NEXT_GROUP });
    rig.core.QueueRequest(ApplyRequest { REQ_NEXT_GROUP });
    Pass(0);
    // The empty second group was replaced by a third linked after the first.
    const LONG third = rig.core.GetCurrentGroup();
    EXPECT_EQ(rig.core.ApplyCount(), 3); // two groups and the apply
    EXPECT_EQ(rig.core.FindGroup(lone)->next, third);
    EXPECT_EQ(rig.core.FindGroup(third)->previous, lone);
}

TEST_F(ApplyManagerTest, CreationRefusesUnknownTargetsTargetsOffTheScreenAndKeysNotHandedOut)
{
    rig.core.NewEventId();
    rig.core.NewEventId();
    rig.core.NewEventId();
    const ApplyParams params = Params(1, 1);
    EXPECT_EQ(rig.core.CreateChainedApply(entity->GetId(), params, &CountingStep, 5, 0, 0, 2), 0);
    EXPECT_EQ(rig.core.CreateApply(entity->GetId() + 40, params, &CountingStep, 0, 0, 0, 2), 0);
    CEntity* offScreen = rig.core.CreateEntity(ENTITY_CONTAINER, "", 0, 0, 4, 4, 0.0, 1, true, 1.0);
    EXPECT_EQ(rig.core.CreateApply(offScreen->GetId(), params, &CountingStep, 0, 0, 0, 2), 0);
    EXPECT_EQ(rig.core.IsBusy(), 0);
    EXPECT_EQ(rig.core.RunApplies(), 0); // empty lists
    // None of the refusals took an id; no target at all is fine.
    EXPECT_EQ(rig.core.CreateChainedApply(0, params, &CountingStep, 3, 0, 0, 2), 1);
}

TEST_F(ApplyManagerTest, AnApplyWhoseEntityWentEndsAtTheNextPassAndDestroysNothingMore)
{
    CEntity& other = rig.AddEntity(50, 50, 4, 4);
    ApplyParams params = Params(1, 0, kEventA);
    rig.core.CreateApply(entity->GetId(), params, &CountingStep, 0, APPLY_DESTROY_TARGET, 0, 2);
    Pass(0);
    const LONG id = entity->GetId();
    rig.core.DestroyEntity(id);
    entity = nullptr;
    Pass();
    EXPECT_TRUE(g_steps.empty()); // no step touched the gone entity
    EXPECT_EQ(TakeEvents(), std::vector<LONG> { kEventA });
    EXPECT_EQ(rig.core.EntityCount(), 1);
    const LONG otherId = other.GetId();
    EXPECT_NE(rig.core.FindEntity(otherId), nullptr);

    // A finished apply with the flag destroys its entity, and the entity's
    // other applies end with it.
    rig.core.CreateApply(otherId, Params(2, 1), &CountingStep, 0, APPLY_DESTROY_TARGET, 0, 2);
    rig.core.CreateApply(otherId, Params(3, 0, kEventA + 1), &CountingStep, 0, 0, 0, 2);
    Pass(0);
    Pass();
    EXPECT_EQ(rig.core.FindEntity(otherId), nullptr);
    Pass();
    EXPECT_EQ(TakeEvents(), std::vector<LONG> { kEventA + 1 });
    EXPECT_EQ(rig.core.IsBusy(), 0);
}

TEST_F(ApplyManagerTest, ATargetedCompletionReachesItsControlDuringThePass)
{
    CEngineControl* control = rig.core.CreateControl();
    rig.AddOwner(*control, "owner");
    rig.core.CreateApply(0, Params(1, 1, kEventA, {}, control->GetId()), &CountingStep, 0, 0, 0, 2);
    Pass(0);
    Pass();
    EXPECT_EQ(rig.log, std::vector<std::string> { "owner:" + std::to_string(kEventA) });
    EXPECT_EQ(rig.core.EventCount(), 0);
}

TEST_F(ApplyManagerTest, ClearingEndsEverythingSilentlyAndReleasesApplySets)
{
    const LONG kept = Make(1, 0, 0, 0, 3, kEventA);
    const LONG stopped = Make(2, 0, 0, 0, 3, kEventA + 1);
    Pass(0);
    ApplySet set;
    set.active = true;
    set.applyIds = { stopped };
    set.completionType = kEventA + 2;
    rig.core.AddApplySet(std::move(set));
    EXPECT_EQ(rig.core.IsBusy(), 1);
    rig.core.ReleaseAllApplySets();
    EXPECT_EQ(rig.core.FindApply(stopped), nullptr);
    EXPECT_NE(rig.core.FindApply(kept), nullptr);
    EXPECT_EQ(TakeEvents(), std::vector<LONG> { kEventA + 2 });

    Make(3, 0); // still pending: promoted and ended too
    rig.core.ClearAll();
    EXPECT_EQ(rig.core.IsBusy(), 0);
    EXPECT_TRUE(TakeEvents().empty());
}

} // namespace
