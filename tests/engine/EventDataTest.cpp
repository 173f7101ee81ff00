/*
 * Checks the payload of an engine event and the queue that carries it. A payload is nothing, a
 * number, a reference or a counted block, and asking for the wrong kind or type gives null or 0.
 * Events that are queued or popped share the block with whoever else holds it, and it is freed
 * once, when the last holder lets go.
 */
#include "engine/events/EventQueue.h"
#include "tests/engine/CountedBlock.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using engine_testing::Counted;

TEST(EventData, EachKindAnswersOnlyForItself)
{
    int frees = 0;
    int object = 7;
    const EventData block = EventData::MakeBlock<Counted>(frees);
    const EventData number = EventData::FromNumber(4321);
    const EventData reference = EventData::FromReference(&object);

    EXPECT_NE(block.Block<Counted>(), nullptr);
    EXPECT_EQ(block.Block<std::string>(), nullptr); // another type is no block of it
    EXPECT_EQ(block.Number(), 0);
    EXPECT_EQ(number.Number(), 4321);
    EXPECT_EQ(number.Block<Counted>(), nullptr);
    EXPECT_EQ(number.Address(), nullptr);
    EXPECT_EQ(reference.Reference<int>(), &object);
    EXPECT_EQ(reference.Reference<long>(), nullptr);
    EXPECT_EQ(reference.BlockHolders(), 0);
    EXPECT_TRUE(EventData().IsNone());
    // A null reference or block becomes the empty kind, so a receiver need only ask IsNone.
    EXPECT_TRUE(EventData::FromReference<int>(nullptr).IsNone());
    EXPECT_TRUE(EventData::FromBlock(std::shared_ptr<int>()).IsNone());
}

TEST(EventData, ABlockPostedManyTimesIsFreedOnceByItsLastHolder)
{
    int frees = 0;
    EventData entry = EventData::MakeBlock<Counted>(frees);
    {
        CEventQueue queue;
        for (int i = 0; i < 3; ++i)
            queue.Push(EngineEvent { 100, entry, 0 });
        // Three queued copies plus entry itself. Pop hands one copy to first, and the queue's end
        // drops the other two, so only entry is left when the scope closes.
        EXPECT_EQ(entry.BlockHolders(), 4);
        EngineEvent first = queue.Pop();
        first.data.Reset(); // a receiver that answered nonzero
        EXPECT_EQ(frees, 0);
        // The rest are still queued when the queue goes.
    }
    EXPECT_EQ(frees, 0);
    entry.Reset();
    EXPECT_EQ(frees, 1);
}

TEST(EventData, AReceiverThatTakesTheBlockKeepsIt)
{
    int frees = 0;
    std::shared_ptr<Counted> kept;
    {
        EngineEvent event { 5, EventData::MakeBlock<Counted>(frees), 0 };
        EXPECT_EQ(event.data.TakeBlock<std::string>(), nullptr); // wrong type: nothing taken
        EXPECT_TRUE(event.data.IsBlock());
        // Taking moves the holder out and empties the event, so the event's end does not free the
        // block.
        kept = event.data.TakeBlock<Counted>();
        EXPECT_TRUE(event.data.IsNone());
    }
    EXPECT_EQ(frees, 0);
    kept.reset();
    EXPECT_EQ(frees, 1);
}

TEST(EventQueue, FirstInFirstOutAndAnEmptyPopIsTypeZero)
{
    CEventQueue queue;
    // Popping an empty queue is allowed and answers type 0, so a real event needs another type to
    // be told apart.
    EXPECT_EQ(queue.Pop().type, 0);
    for (LONG type : { 7, 3, 9 })
        queue.Push(EngineEvent { type, EventData::FromNumber(type * 10), type + 1 });
    EXPECT_EQ(queue.Count(), 3u);
    for (LONG type : { 7, 3, 9 }) {
        const EngineEvent event = queue.Pop();
        EXPECT_EQ(event.type, type);
        EXPECT_EQ(event.data.Number(), type * 10);
        EXPECT_EQ(event.target, type + 1);
    }
    const EngineEvent none = queue.Pop();
    EXPECT_EQ(none.type, 0);
    EXPECT_TRUE(none.data.IsNone());
    EXPECT_EQ(none.target, 0);
}

} // namespace
