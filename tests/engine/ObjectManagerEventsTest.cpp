/*
 * Checks how the core passes on events, at once or through a queue, who frees the data block an
 * event carries, and which control holds the focus. An event posted at once goes to the target
 * control and on to its owner's OnEvent; a queued one waits until PopEvent hands it out. Blocks
 * are shared, and a Counted block raises a counter in the test when it is destroyed, so the tests
 * can tell the moment the last holder lets go.
 */
#include "tests/engine/CountedBlock.h"
#include "tests/engine/EngineObjectsSupport.h"

#include <gtest/gtest.h>

namespace {

using engine_testing::Counted;
using engine_testing::EngineRig;
using engine_testing::RecordingOwner;

// An owner that answers as told and may keep the block.
class Receiver : public CCoreClass {
public:
    int OnEvent(EngineEvent& event) override
    {
        ++calls;
        // TakeBlock gives the receiver a share of its own, so the block outlives the event until
        // kept is reset.
        if (keep)
            kept = event.data.TakeBlock<Counted>();
        return answer;
    }
    int answer = 1;
    bool keep = false;
    int calls = 0;
    std::shared_ptr<Counted> kept;
};

class ObjectManagerEventsTest : public ::testing::Test {
protected:
    ObjectManagerEventsTest()
    {
        control = rig.core.CreateControl();
        receiver = rig.core.RegisterObject(std::make_unique<Receiver>());
        control->SetOwner(receiver);
    }
    EngineRig rig;
    CEngineControl* control = nullptr;
    Receiver* receiver = nullptr;
};

TEST_F(ObjectManagerEventsTest, QueuedEventsComeOutInPostingOrder)
{
    EXPECT_EQ(rig.core.PostEvent(0, EventData {}), 0);
    EXPECT_EQ(rig.core.PostEvent(210001, EventData::FromNumber(1)), 1);
    EXPECT_EQ(rig.core.PostEventTo(0, 97, EventData {}, POST_AT_ONCE), 1); // untargeted: queued
    EXPECT_EQ(rig.core.PostEventTo(control->GetId(), 98, EventData {}, POST_QUEUED), 1);
    EXPECT_EQ(rig.core.PostHandlerEvent(HandlerEntry { 99, EventData {}, 0 }, POST_AT_ONCE), 1);
    EXPECT_EQ(rig.core.PostHandlerEvent(HandlerEntry { 0, EventData {}, 0 }, POST_QUEUED), 0);
    // Six posts were made; the two with type 0 were refused, and four wait. The event for the
    // control waits too, since it was posted with POST_QUEUED, and so the receiver has not been
    // called.
    EXPECT_EQ(rig.core.EventCount(), 4);
    EXPECT_EQ(receiver->calls, 0);

    const struct {
        LONG type;
        LONG target;
    } expected[] = { { 210001, 0 }, { 97, 0 }, { 98, control->GetId() }, { 99, 0 } };
    for (const auto& e : expected) {
        const EngineEvent event = rig.core.PopEvent();
        EXPECT_EQ(event.type, e.type);
        EXPECT_EQ(event.target, e.target);
    }
    EXPECT_EQ(rig.core.PopEvent().type, 0);
}

TEST_F(ObjectManagerEventsTest, AtOnceToAMissingControlIsRefusedAndNothingQueued)
{
    // No control has id 5000. A missing target is refused, whereas target 0 means no target and
    // goes to the queue.
    EXPECT_EQ(rig.core.PostEventTo(5000, 300, EventData {}, POST_AT_ONCE), 0);
    EXPECT_EQ(rig.core.PostHandlerEvent(HandlerEntry { 300, EventData {}, 5000 }, POST_AT_ONCE), 0);
    EXPECT_EQ(rig.core.PostEventTo(0, 0, EventData {}, POST_QUEUED), 0);
    EXPECT_EQ(rig.core.EventCount(), 0);
    EXPECT_EQ(rig.core.PostEventTo(control->GetId(), 300, EventData {}, POST_AT_ONCE), 1);
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(rig.core.EventCount(), 0);
}

TEST_F(ObjectManagerEventsTest, ABlockIsFreedOnceWhateverTheReceiverAnswers)
{
    int frees = 0;
    const struct {
        int answer;
        bool keep;
        int freedAfterCall;
    } cases[] = {
        { 1, false, 1 }, // nonzero: freed
        { 0, true, 0 }, // kept by the receiver
        { 0, false, 1 }, // answered 0 but kept nothing: still freed, never leaked
        { 1, true, 0 }, // taken all the same: the receiver's
    };
    for (const auto& c : cases) {
        frees = 0;
        receiver->answer = c.answer;
        receiver->keep = c.keep;
        EXPECT_EQ(rig.core.PostEventTo(control->GetId(), 300, EventData::MakeBlock<Counted>(frees), POST_AT_ONCE), 1);
        EXPECT_EQ(frees, c.freedAfterCall) << c.answer << c.keep;
        // Where the receiver kept the block this drops the last share; in the other cases kept is
        // already empty. The count ends at 1 either way, neither leaked nor freed twice.
        receiver->kept.reset();
        EXPECT_EQ(frees, 1);
    }
}

TEST_F(ObjectManagerEventsTest, OneEntryPostedManyTimesFreesItsBlockOnce)
{
    int frees = 0;
    HandlerEntry entry { 300, EventData::MakeBlock<Counted>(frees), control->GetId() };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rig.core.PostHandlerEvent(entry, POST_AT_ONCE), 1);
    EXPECT_EQ(rig.core.PostHandlerEvent(entry, POST_QUEUED), 1);
    EXPECT_EQ(receiver->calls, 3);
    EXPECT_EQ(frees, 0);
    entry.data.Reset();
    EXPECT_EQ(frees, 0); // the queued event still holds it
    // The returned event is not stored, so it goes at the end of this statement, and the last
    // holder of the block with it.
    rig.core.PopEvent();
    EXPECT_EQ(frees, 1);

    // Numbers and references are never freed, whatever the answer.
    int object = 0;
    rig.core.PostEventTo(control->GetId(), SYS_SET_CURSOR, EventData::FromNumber(32649), POST_AT_ONCE);
    rig.core.PostEventTo(control->GetId(), SYS_DESTROY_ENTITY, EventData::FromReference(&object), POST_AT_ONCE);
    // Three calls at once from the entry plus these two; taking the queued event out with PopEvent
    // called nobody.
    EXPECT_EQ(receiver->calls, 5);
}

TEST(ObjectManagerEventsLifetime, EventsStillQueuedGoWithTheirData)
{
    int frees = 0;
    {
        EngineRig rig;
        rig.core.PostEvent(300, EventData::MakeBlock<Counted>(frees));
        rig.core.PostEventTo(7, 301, EventData::MakeBlock<Counted>(frees), POST_QUEUED);
    }
    EXPECT_EQ(frees, 2);
}

TEST(ObjectManagerFocus, OnlyControlsOfEntitiesOnLayerFourTakeTheFocus)
{
    EngineRig rig;
    CEntity& onThree = rig.AddEntity(10, 10, 10, 10, 3);
    CEntity& first = rig.AddEntity(10, 10, 10, 10, 4);
    CEntity& second = rig.AddEntity(50, 10, 10, 10, 4, 2);
    CEngineControl* c3 = rig.core.CreateBoundControl(onThree.GetId(), 0);
    CEngineControl* c1 = rig.core.CreateBoundControl(first.GetId(), 0);
    CEngineControl* c2 = rig.core.CreateBoundControl(second.GetId(), 0);
    rig.AddOwner(*c3, "3");
    rig.AddOwner(*c1, "1");
    rig.AddOwner(*c2, "2");

    rig.core.SetFocusControl(c3->GetId());
    EXPECT_EQ(rig.core.GetFocusControl(), 0);
    EXPECT_TRUE(rig.log.empty());

    rig.core.SetFocusControl(c1->GetId());
    rig.core.SetFocusControl(c2->GetId());
    EXPECT_EQ(rig.core.GetFocusControl(), c2->GetId());
    // The focus goes back to c1, the other control on layer 4, which hears a setfocus of its own
    // again.
    rig.core.KillFocusControl(c2->GetId());
    EXPECT_EQ(rig.core.GetFocusControl(), c1->GetId());
    EXPECT_EQ(
        rig.log, (std::vector<std::string> { "1:setfocus", "1:killfocus", "2:setfocus", "2:killfocus", "1:setfocus" }));

    // A focused entity that is destroyed takes the focus along.
    rig.core.DestroyEntity(first.GetId());
    // The focus is not handed on to c2, though its entity is still on layer 4.
    EXPECT_EQ(rig.core.GetFocusControl(), 0);
}

} // namespace
