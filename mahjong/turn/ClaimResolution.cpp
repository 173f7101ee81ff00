/*
 * Decides what follows when a claim window or turn ends, and when a proxy timer for the previous
 * chair fires and whether it still applies. The decision only reports what to do; the caller acts
 * on it. Conditions are tested in order of precedence, and the first matching action wins.
 */
#include "mahjong/turn/ClaimResolution.h"

#include "mahjong/table/SceneRecords.h"
#include "platform/base/SaturatingInt.h"

#include <algorithm>
#include <limits>

namespace mjplay {

ResolveDecision DecideResolution(const ResolveState& state)
{
    ResolveDecision decision;
    if (state.bLookerOn)
        return decision;
    decision.bButtonsOff = true;
    if (!state.bClockRunning)
        return decision;

    // This is set before the claims are looked at, so a decision that executes a claim can carry a
    // proxy arm too.
    if (state.nClockPosition == kPrevPosition)
        decision.proxy = state.bPrevHoldsDrawnTile ? ProxyArm::Throw : ProxyArm::Catch;

    if (!state.bClaimPending && state.nClaimState == mjscene::CLAIM_CHI)
        decision.bClearChiMarks = true;

    if (state.bClaimPending) {
        switch (state.nClaimState) {
        case mjscene::CLAIM_PENG:
            decision.action = ResolveAction::ExecutePeng;
            return decision;
        case mjscene::CLAIM_GANG:
            decision.action = ResolveAction::ExecuteGangPending;
            return decision;
        case mjscene::CLAIM_HU:
            decision.action = ResolveAction::ClaimHu;
            return decision;
        default:
            break;
        }
    }

    const bool ownTurn = state.nClockPosition == kOwnPosition;
    // A pending gang has already returned above, so only a selection without a pending claim gets
    // here.
    if (ownTurn && state.nClaimState == mjscene::CLAIM_GANG)
        decision.bLeaveGangSelect = true;

    if (state.bClaimPending && state.nClaimState == mjscene::CLAIM_CHI) {
        decision.action = ResolveAction::ExecuteChi;
        return decision;
    }
    if (ownTurn && state.bOwnDrawnTile) {
        decision.action = ResolveAction::TimeoutThrow;
        return decision;
    }
    // Reached only without an own drawn tile, so a catch never competes with the time-out throw.
    if (ownTurn && state.bPrevDiscardOnTable)
        decision.action = ResolveAction::Catch;
    return decision;
}

int ProxyDelaySeconds(ProxyArm kind, int extraDelay, int claimSeconds, bool claimWindow)
{
    // With an extra delay of 1 and a claim time of 5, a catch after a cut window waits 8 seconds,
    // otherwise 3. The sum is made in 64 bits and then saturated.
    if (kind == ProxyArm::Catch && !claimWindow)
        return platform::SaturateInt32(std::int64_t { extraDelay } + claimSeconds + 2);
    return platform::SaturatingAdd(extraDelay, 2);
}

std::uint32_t ProxyDelayMs(int seconds)
{
    constexpr std::int64_t kMsPerSecond = 1000;
    // Negative seconds become 0, and 5000000 seconds stop at 4294967295 instead of wrapping.
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(seconds * kMsPerSecond, 0, std::numeric_limits<std::uint32_t>::max()));
}

bool ProxyStillDue(ProxyArm kind, const ProxyCheck& check)
{
    if (kind == ProxyArm::None || !check.bGameRunning || !check.bSeated)
        return false;
    if (check.nClockPosition != kPrevPosition || check.nCountdown != 0)
        return false;
    // The table may have moved on since the timer was armed: a throw needs the drawn tile present,
    // a catch needs it absent.
    return kind == ProxyArm::Throw ? check.bPrevHoldsDrawnTile : !check.bPrevHoldsDrawnTile;
}

} // namespace mjplay
