/*
 * Checks events, waits on several events, spinning and the recursive critical section, partly with
 * real threads. Manual-reset events stay set until they are reset, while a successful wait clears
 * an auto-reset one, so the order of waits within a test decides what the later ones see. Time
 * limits are generous upward, to allow for a loaded machine.
 */
#include "platform/base/Sync.h"

#include "platform/base/TickClock.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using platform::Event;

namespace {

std::uint64_t Now()
{
    return platform::SystemClock().NowMs();
}

} // namespace

TEST(Sync, AManualResetEventStaysSetUntilReset)
{
    Event event(true, false);
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(INFINITE)); // still set
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
    Event initiallySet(true, true);
    EXPECT_TRUE(initiallySet.Wait(0));
}

TEST(Sync, AnAutoResetEventLetsOneWaiterThrough)
{
    Event event(false, true);
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0)); // cleared by the first wait
    event.Set();
    event.Set(); // a set event set again is still one release
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(Sync, ATimedWaitEndsAfterItsTimeout)
{
    Event event(false, false);
    auto start = Now();
    EXPECT_FALSE(event.Wait(60));
    auto waited = Now() - start;
    // The lower bound allows one millisecond less than the timeout.
    EXPECT_GE(waited, 59u);
    EXPECT_LT(waited, 2000u);
}

TEST(Sync, ASetOnAnotherThreadWakesTheWaiter)
{
    Event event(false, false);
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        event.Set();
    });
    // The long timeout is only a backstop: returning well before it shows that the set, not the
    // timeout, ended the wait.
    auto start = Now();
    EXPECT_TRUE(event.Wait(10000));
    EXPECT_LT(Now() - start, 5000u);
    setter.join();
}

TEST(Sync, OneAutoResetSetReleasesExactlyOneOfManyWaiters)
{
    Event event(false, false);
    std::atomic<int> released { 0 };
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&] {
            // The waiters that are not released must time out, or the joins below would never
            // return.
            if (event.Wait(300))
                ++released;
        });
    }
    // Gives the waiters time to block first. One that comes late changes nothing, since an unused
    // set is kept for a single waiter.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    event.Set();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released.load(), 1);
}

TEST(Sync, AManualResetSetReleasesEveryWaiter)
{
    Event event(true, false);
    std::atomic<int> released { 0 };
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&] {
            if (event.Wait(10000))
                ++released;
        });
    }
    // A waiter that starts after the set still gets through, because the event is never reset.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    event.Set();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released.load(), 4);
}

TEST(Sync, WaitForAnyGivesTheLowestSetIndexAndConsumesOnlyThatOne)
{
    Event quit(false, false);
    Event work(false, false);
    Event manual(true, false);
    EXPECT_EQ(Event::WaitForAny({ &quit, &work, &manual }, 0), -1);

    work.Set();
    manual.Set();
    // Both work and manual are set, and the lower index 1 wins. Manual is not touched, which the
    // next call shows.
    EXPECT_EQ(Event::WaitForAny({ &quit, &work, &manual }, 0), 1);
    EXPECT_EQ(Event::WaitForAny({ &quit, &work, &manual }, 0), 2); // work was consumed
    EXPECT_EQ(Event::WaitForAny({ &quit, &work, &manual }, 0), 2); // manual stays set
    EXPECT_EQ(Event::WaitForAny({ nullptr, &quit }, 0), -1);

    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        quit.Set();
    });
    // The index follows the order of this list, so quit is 1 here. This wait also consumes it,
    // which leaves both events clear for the timeout below.
    EXPECT_EQ(Event::WaitForAny({ &work, &quit }, 10000), 1);
    setter.join();

    auto start = Now();
    EXPECT_EQ(Event::WaitForAny({ &quit, &work }, 40), -1);
    EXPECT_GE(Now() - start, 39u);
}

TEST(Sync, ASpinSeesASetFromAnotherThreadWithoutConsumingItAndEndsAtItsBound)
{
    Event reply(false, false);
    Event stop(true, false);
    EXPECT_FALSE(reply.IsSet());
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Event::SpinForAny({ &reply, nullptr, &stop }, 3000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "bounded";

    // Each spin may end early when the thread loses its processor: spin
    // again until the set is seen.
    std::thread setter([&] { reply.Set(); });
    bool seen = false;
    start = std::chrono::steady_clock::now();
    // The deadline keeps the test from hanging if the set is never seen.
    while (!seen && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
        seen = Event::SpinForAny({ &stop, &reply }, 1'000'000);
    setter.join();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(reply.IsSet()) << "the spin only looks";
    // The set is still there for a real wait, which is what clears it.
    EXPECT_TRUE(reply.Wait(0));
    EXPECT_FALSE(reply.IsSet()) << "the wait consumed the auto-reset event";
    EXPECT_FALSE(stop.IsSet());
}

TEST(Sync, CriticalSectionsAreRecursive)
{
    platform::CriticalSection section;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                platform::Lock outer(section);
                // A lock that is not recursive would block here forever, since the thread already
                // holds the section.
                platform::Lock inner(section); // the same thread enters again
                ++counter;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // The counter is a plain int, so without mutual exclusion increments could be lost and the sum
    // fall below 4 * 1000.
    EXPECT_EQ(counter, 4000);
}
