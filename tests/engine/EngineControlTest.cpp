#include "tests/engine/EngineObjectsSupport.h"

#include <gtest/gtest.h>

namespace {

using engine_testing::EngineRig;

class EngineControlTest : public ::testing::Test {
protected:
    EngineRig rig;
};

TEST_F(EngineControlTest, HandlerNumbersOutsideTheTableAreRefused)
{
    CEngineControl control(1);
    for (int n : { -1, 30, 1000, -2147483647 - 1 }) {
        EXPECT_EQ(control.SetHandler(n, 5, 0), 0) << n;
        EXPECT_EQ(control.GetHandler(n), nullptr) << n;
    }
    EXPECT_EQ(control.HasHandlers(), 0);
    EXPECT_EQ(control.SetHandler(29, 5, 0), 0);
    EXPECT_EQ(control.SetHandler(29, 6, 3), 5); // the previous command
    ASSERT_NE(control.GetHandler(29), nullptr);
    EXPECT_EQ(control.GetHandler(29)->command, 6);
    EXPECT_EQ(control.GetHandler(29)->target, 3);
    control.SetHandlerOffset(EV_CLICK, kDefaultBehaviourBase, 0);
    EXPECT_EQ(control.GetHandler(EV_CLICK)->command, 43);
}

TEST_F(EngineControlTest, AnyEntryButZeroMakesTheEntityHitTestableAndOnlyEntryZeroOfAnEmptyTableUndoesIt)
{
    CEntity& entity = rig.AddEntity(50, 50, 20, 20);
    CEngineControl* control = rig.core.CreateBoundControl(entity.GetId(), 0);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(entity.IsHitTestable());

    // Each step on the same control: entry, command, hit-testable after it.
    struct Step {
        int n;
        LONG command;
        bool hitTestable;
    };
    const Step steps[] = {
        { EV_CLICK, 300, true },
        // Clearing the last entry that is not 0 keeps the entity in the hit tests.
        { EV_CLICK, 0, true },
        // Entry 0 while the table is empty: out of the hit tests.
        { 0, 0, false },
        // Entry 0 is never raised by input: setting it makes nothing hit-testable.
        { 0, 77, false },
        // Clearing an entry that is not 0 still makes it hit-testable.
        { EV_MOUSEENTER, 0, true },
        // Entry 0 held the table's only command: clearing it empties the table.
        { 0, 0, false },
        { EV_MOUSEENTER, 301, true },
        // Entry 0 cleared while entry 2 keeps its command: nothing changes.
        { 0, 0, true },
        { EV_MOUSEENTER, 0, true },
        { 0, 0, false },
        // A number past the table changes nothing.
        { 30, 5, false },
    };
    for (const Step& step : steps) {
        control->SetHandler(step.n, step.command, 0);
        EXPECT_EQ(entity.IsHitTestable(), step.hitTestable) << "entry " << step.n << " = " << step.command;
        EXPECT_EQ(control->IsEntityHitTestable(), step.hitTestable ? 1 : 0);
        EXPECT_EQ(rig.core.GetScreen().HitTest(50, 50), step.hitTestable ? entity.GetId() : 0)
            << "entry " << step.n << " = " << step.command;
    }
}

TEST_F(EngineControlTest, ADisabledControlPostsNothingButItsOwnerHearsOfIt)
{
    CEngineControl* control = rig.core.CreateControl();
    rig.AddOwner(*control, "C");
    control->SetHandler(EV_CLICK, 300, 0);
    EXPECT_EQ(control->IsEnabled(), 1);

    control->Enable(0);
    EXPECT_EQ(control->GetHandler(EV_CLICK), nullptr);
    EXPECT_EQ(control->IsEnabled(), 0);
    EXPECT_EQ(control->HasHandlers(), 1);
    control->Enable(1);
    EXPECT_NE(control->GetHandler(EV_CLICK), nullptr);
    EXPECT_EQ(rig.log, (std::vector<std::string> { "C:disable", "C:enable" }));

    // Enabled without a click entry does not count as enabled.
    control->SetHandler(EV_CLICK, 0, 0);
    EXPECT_EQ(control->IsEnabled(), 0);
}

TEST_F(EngineControlTest, ResetKeepsTableAndOwnerAndFreesTheEntity)
{
    CEntity& entity = rig.AddEntity(50, 50, 20, 20);
    CEngineControl* control = rig.core.CreateBoundControl(entity.GetId(), BIND_ENGINE);
    auto& owner = rig.AddOwner(*control, "C");
    control->SetHandler(EV_CLICK, 300, 0);
    control->SetParentControl(9);
    control->SetOwnedBuffer(std::make_unique<std::byte[]>(64));
    control->Reset();

    EXPECT_EQ(control->GetId(), 0);
    EXPECT_EQ(control->GetParentControl(), 0);
    EXPECT_EQ(control->GetEntityId(), 0);
    EXPECT_EQ(control->GetBindingFlags(), 0);
    EXPECT_FALSE(control->HasOwnedBuffer());
    EXPECT_EQ(entity.GetBoundControl(), 0);
    EXPECT_FALSE(entity.IsHitTestable());
    EXPECT_NE(control->GetHandler(EV_CLICK), nullptr);
    EXPECT_EQ(control->GetOwner(), &owner);
    EXPECT_EQ(owner.GetControl(), control);
}

TEST_F(EngineControlTest, OwnerAndControlForgetEachOtherWhicheverGoesFirst)
{
    CEngineControl* control = rig.core.CreateControl();
    {
        engine_testing::RecordingOwner owner("O", rig.log);
        control->SetOwner(&owner);
        EXPECT_EQ(owner.GetControl(), control);
    }
    EXPECT_EQ(control->GetOwner(), nullptr);
    EXPECT_EQ(control->SendToOwner(EV_CLICK, EventData {}), 0);

    engine_testing::RecordingOwner owner("P", rig.log);
    {
        CEngineControl local(50);
        local.SetOwner(&owner);
        // A second control taking the owner leaves the first without one.
        control->SetOwner(&owner);
        EXPECT_EQ(local.GetOwner(), nullptr);
        local.SetOwner(&owner);
        EXPECT_EQ(control->GetOwner(), nullptr);
    }
    EXPECT_EQ(owner.GetControl(), nullptr);
}

} // namespace
