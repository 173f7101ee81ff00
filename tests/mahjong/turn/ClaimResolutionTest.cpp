// The resolution at the end of a claim window or turn as a table of the
// turn's states, and the proxy timers' delays and their checks when they fire.
#include "mahjong/turn/ClaimResolution.h"

#include "mahjong/table/SceneRecords.h"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>

using mjscene::CLAIM_CHI;
using mjscene::CLAIM_GANG;
using mjscene::CLAIM_HU;
using mjscene::CLAIM_NONE;
using mjscene::CLAIM_PENG;

namespace mjplay {
namespace {

// Checks the turn-resolution rules as plain functions on hand-built values, with no table, server
// or running timer. A ResolveState goes into DecideResolution, and the ResolveDecision that comes
// out names both the claim or turn action and which proxy to arm. That ProxyArm is the input of
// the other rules: ProxyDelaySeconds gives its wait, ProxyDelayMs turns seconds into a timer
// length, and ProxyStillDue tests a ProxyCheck to tell whether the proxy may still act. Running
// supplies the common starting state, with the clock running at a given position and the other
// fields at their defaults.
ResolveState Running(int clockPosition)
{
    ResolveState state;
    state.bClockRunning = true;
    state.nClockPosition = clockPosition;
    return state;
}

// The rows pin an order of precedence: a looker-on, then a stopped clock, then a pending claim,
// and only then the own turn's throw or catch. The proxy depends on the clock position and the
// previous chair's drawn tile, so it can be armed beside a claim.
TEST(ClaimResolution, EachStateLeadsToItsAction)
{
    struct Row {
        const char* name;
        ResolveState state;
        ResolveDecision expected;
    };
    // Takes the state by value, so each row changes its own copy.
    const auto with = [](ResolveState s, auto change) {
        change(s);
        return s;
    };
    // The expected values are positional: buttons off, proxy, clear chi marks, leave gang select,
    // action. A new field in ResolveDecision has to keep this order or the rows shift.
    const Row rows[] = {
        { "a looker-on: nothing at all",
            with(Running(kOwnPosition),
                [](auto& s) {
                    s.bLookerOn = true;
                    // Without the looker-on flag this drawn tile would lead to the time-out throw,
                    // so the row proves that the flag is looked at first.
                    s.bOwnDrawnTile = true;
                }),
            {} },
        { "no clock: buttons off and nothing more",
            with(Running(kOwnPosition),
                [](auto& s) {
                    s.bClockRunning = false;
                    s.bOwnDrawnTile = true;
                }),
            { true, ProxyArm::None, false, false, ResolveAction::None } },
        { "previous chair without a drawn tile: proxy catch", Running(kPrevPosition),
            { true, ProxyArm::Catch, false, false, ResolveAction::None } },
        { "previous chair with a drawn tile: proxy throw",
            with(Running(kPrevPosition), [](auto& s) { s.bPrevHoldsDrawnTile = true; }),
            { true, ProxyArm::Throw, false, false, ResolveAction::None } },
        { "another chair's turn: no proxy", Running(1), { true, ProxyArm::None, false, false, ResolveAction::None } },
        { "pending peng executes",
            with(Running(kPrevPosition),
                [](auto& s) {
                    // The claim does not suppress the proxy: the clock is at the previous chair
                    // with no tile drawn, so the catch is armed as well.
                    s.bClaimPending = true;
                    s.nClaimState = CLAIM_PENG;
                }),
            { true, ProxyArm::Catch, false, false, ResolveAction::ExecutePeng } },
        { "pending gang executes",
            with(Running(kPrevPosition),
                [](auto& s) {
                    s.bClaimPending = true;
                    s.nClaimState = CLAIM_GANG;
                }),
            { true, ProxyArm::Catch, false, false, ResolveAction::ExecuteGangPending } },
        { "pending added gang on the own turn executes, no select-mode exit",
            with(Running(kOwnPosition),
                [](auto& s) {
                    s.bClaimPending = true;
                    s.nClaimState = CLAIM_GANG;
                    // The drawn tile alone would give the time-out throw; the pending gang wins
                    // over it.
                    s.bOwnDrawnTile = true;
                }),
            { true, ProxyArm::None, false, false, ResolveAction::ExecuteGangPending } },
        { "pending hu claims",
            with(Running(2),
                [](auto& s) {
                    s.bClaimPending = true;
                    s.nClaimState = CLAIM_HU;
                }),
            { true, ProxyArm::None, false, false, ResolveAction::ClaimHu } },
        { "pending chi executes (the catch follows a failure)",
            with(Running(kOwnPosition),
                [](auto& s) {
                    s.bClaimPending = true;
                    s.nClaimState = CLAIM_CHI;
                    // With no claim this discard would be caught, so the row shows the chi taking
                    // the place of the catch.
                    s.bPrevDiscardOnTable = true;
                }),
            { true, ProxyArm::None, false, false, ResolveAction::ExecuteChi } },
        { "an unfinished chi selection clears its marks, then the catch",
            with(Running(kOwnPosition),
                [](auto& s) {
                    // The pending flag stays unset: the state alone means a selection was begun
                    // but not completed.
                    s.nClaimState = CLAIM_CHI;
                    s.bPrevDiscardOnTable = true;
                }),
            { true, ProxyArm::None, true, false, ResolveAction::Catch } },
        { "gang select mode left open on the own turn, then the time-out throw",
            with(Running(kOwnPosition),
                [](auto& s) {
                    s.nClaimState = CLAIM_GANG;
                    s.bOwnDrawnTile = true;
                }),
            { true, ProxyArm::None, false, true, ResolveAction::TimeoutThrow } },
        { "own turn with a drawn tile: time-out throw",
            with(Running(kOwnPosition), [](auto& s) { s.bOwnDrawnTile = true; }),
            { true, ProxyArm::None, false, false, ResolveAction::TimeoutThrow } },
        { "own turn, the previous discard unclaimed: catch",
            with(Running(kOwnPosition), [](auto& s) { s.bPrevDiscardOnTable = true; }),
            { true, ProxyArm::None, false, false, ResolveAction::Catch } },
        { "own turn, the discard was claimed away: nothing", Running(kOwnPosition),
            { true, ProxyArm::None, false, false, ResolveAction::None } },
        { "a pending state without the flag does not execute",
            with(Running(2), [](auto& s) { s.nClaimState = CLAIM_PENG; }),
            { true, ProxyArm::None, false, false, ResolveAction::None } },
        { "claim none with the flag set: treated as no claim",
            with(Running(kOwnPosition),
                [](auto& s) {
                    // The flag alone must not stop the turn: with no claim to execute, the drawn
                    // tile is still thrown.
                    s.bClaimPending = true;
                    s.nClaimState = CLAIM_NONE;
                    s.bOwnDrawnTile = true;
                }),
            { true, ProxyArm::None, false, false, ResolveAction::TimeoutThrow } },
    };
    for (const Row& row : rows) {
        // Names the row in a failure, since all rows share the same expectations.
        SCOPED_TRACE(row.name);
        const ResolveDecision got = DecideResolution(row.state);
        EXPECT_EQ(got.bButtonsOff, row.expected.bButtonsOff);
        EXPECT_EQ(got.proxy, row.expected.proxy);
        EXPECT_EQ(got.bClearChiMarks, row.expected.bClearChiMarks);
        EXPECT_EQ(got.bLeaveGangSelect, row.expected.bLeaveGangSelect);
        EXPECT_EQ(static_cast<int>(got.action), static_cast<int>(row.expected.action));
    }
}

TEST(ClaimResolution, TheProxyCatchWaitsTheClaimTimeLongerWhenTheWindowWasCutShort)
{
    // The catch waits 3 + 2 = 5 seconds, and with the last argument false the claim time of 10
    // comes on top, giving 15. The throw ignores both the claim time and that argument.
    EXPECT_EQ(ProxyDelaySeconds(ProxyArm::Catch, 3, 10, true), 5);
    EXPECT_EQ(ProxyDelaySeconds(ProxyArm::Catch, 3, 10, false), 15);
    EXPECT_EQ(ProxyDelaySeconds(ProxyArm::Throw, 3, 10, false), 5);
    EXPECT_EQ(ProxyDelaySeconds(ProxyArm::Throw, 0, 10, true), 2);
}

TEST(ClaimResolution, TheTablesDelayWordsAtTheirBoundsGiveATimerWithinItsRange)
{
    // Sums beyond the int range stop at its bounds instead of wrapping.
    EXPECT_EQ(ProxyDelaySeconds(ProxyArm::Catch, INT_MAX, INT_MAX, false), INT_MAX);
    EXPECT_EQ(ProxyDelaySeconds(ProxyArm::Throw, INT_MAX, 10, true), INT_MAX);
    EXPECT_EQ(ProxyDelaySeconds(ProxyArm::Catch, INT_MIN, INT_MIN, false), INT_MIN);
    // The two extremes add up to -1, and the fixed 2 seconds make it 1. Adding the 2 to INT_MAX
    // first in plain int would overflow.
    EXPECT_EQ(ProxyDelaySeconds(ProxyArm::Catch, INT_MIN, INT_MAX, false), 1);
    EXPECT_EQ(ProxyDelayMs(5), 5000U);
    EXPECT_EQ(ProxyDelayMs(0), 0U);
    // A negative delay becomes 0; converted straight to unsigned it would be a very long wait.
    EXPECT_EQ(ProxyDelayMs(-3), 0U);
    EXPECT_EQ(ProxyDelayMs(INT_MAX), UINT32_MAX);
    // The largest whole second that fits: 4294967 * 1000 is below UINT32_MAX (4294967295), and one
    // second more would be held at that limit.
    EXPECT_EQ(ProxyDelayMs(4294967), 4294967000U);
}

TEST(ClaimResolution, AProxyTimerActsOnlyWhileTheTableStillWaitsForThatChair)
{
    // The baseline for which a catch is due; the drawn-tile flag and the countdown keep their
    // defaults.
    ProxyCheck due;
    due.bGameRunning = true;
    due.bSeated = true;
    due.nClockPosition = kPrevPosition;
    EXPECT_TRUE(ProxyStillDue(ProxyArm::Catch, due));
    EXPECT_FALSE(ProxyStillDue(ProxyArm::Throw, due)) << "nothing drawn: nothing to throw";
    ProxyCheck drawn = due;
    drawn.bPrevHoldsDrawnTile = true;
    EXPECT_TRUE(ProxyStillDue(ProxyArm::Throw, drawn));
    EXPECT_FALSE(ProxyStillDue(ProxyArm::Catch, drawn)) << "it caught in time";

    // Each call spoils one field of a fresh copy of the baseline, so a failure points to a single
    // condition.
    const auto changed = [&](auto change) {
        ProxyCheck check = due;
        change(check);
        return ProxyStillDue(ProxyArm::Catch, check);
    };
    EXPECT_FALSE(changed([](ProxyCheck& c) { c.bGameRunning = false; }));
    EXPECT_FALSE(changed([](ProxyCheck& c) { c.bSeated = false; }));
    EXPECT_FALSE(changed([](ProxyCheck& c) { c.nClockPosition = kOwnPosition; }));
    EXPECT_FALSE(changed([](ProxyCheck& c) { c.nCountdown = 4; }));
    // With no proxy armed nothing is due, even when the table's state would allow a catch.
    EXPECT_FALSE(ProxyStillDue(ProxyArm::None, due));
}

} // namespace
} // namespace mjplay
