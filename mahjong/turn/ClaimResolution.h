// The decision at the end of a claim window or a turn (the countdown at 0,
// or the server closing the claims): which proxy timer to arm for the chair
// before this one, and what the own client does next: execute the claim the
// server kept pending, leave an open gang selection, throw on time-out or
// catch the next tile. A function of the turn's state, so that each step
// can be checked alone; the game object carries the action out.
#pragma once

#include "mahjong/table/TableModel.h"

#include <cstdint>

namespace mjplay {

// The screen positions the resolution looks at: the chair that plays just
// before this one, and the own chair.
inline constexpr int kPrevPosition = 0;
using mjtable::kOwnPosition;

struct ResolveState {
    bool bLookerOn = false;
    bool bClockRunning = false;
    int nClockPosition = -1; // the clock's target / 2
    bool bPrevHoldsDrawnTile = false; // position 0's drawn-tile slot is present
    bool bClaimWindow = false; // the last discard's window ran its full time
    std::int32_t nClaimState = 0;
    bool bClaimPending = false;
    bool bOwnDrawnTile = false; // the own drawn-tile slot is present
    bool bPrevDiscardOnTable = false; // position 0's thrown tile is still shown
};

enum class ProxyArm { None, Catch, Throw };

enum class ResolveAction {
    None,
    ExecutePeng,
    ExecuteGangPending, // a discard gang (kind A) or, with a drawn tile, an added gang (kind C)
    ClaimHu,
    ExecuteChi, // a failure is followed by the catch
    TimeoutThrow,
    Catch,
};

struct ResolveDecision {
    bool bButtonsOff = false;
    ProxyArm proxy = ProxyArm::None;
    bool bClearChiMarks = false; // a chi selection that never finished
    bool bLeaveGangSelect = false; // own turn: select mode left open
    ResolveAction action = ResolveAction::None;

    bool operator==(const ResolveDecision&) const = default;
};

ResolveDecision DecideResolution(const ResolveState& state);

// The seconds a proxy timer waits: the throw (extra delay + 2); the catch
// the same after a full claim window, else the claim time longer, since
// the window was cut short and the chair had no time to claim yet.
int ProxyDelaySeconds(ProxyArm kind, int extraDelay, int claimSeconds, bool claimWindow);
// The timer's period for those seconds: the table's seconds may be any
// words, so the period stays within 0 and the timer's 32 bits.
std::uint32_t ProxyDelayMs(int seconds);

// What a proxy timer still finds when it fires.
struct ProxyCheck {
    bool bGameRunning = false;
    bool bSeated = false;
    int nClockPosition = -1;
    bool bPrevHoldsDrawnTile = false;
    std::int32_t nCountdown = 0;
};

// True when the timer of that kind still acts for the chair before this one.
bool ProxyStillDue(ProxyArm kind, const ProxyCheck& check);

} // namespace mjplay
