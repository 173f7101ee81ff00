// CVariantTable: claim priority by kind and seat, holding weaker claims,
// the claim checks and their resolution, the ten-honours win and the feed
// bookkeeping behind liability.
#include "rules/MeldTests.h"
#include "rules/VariantTable.h"

#include <cstring>

namespace rules {

// The hundreds stand for the kind and the small offset for the seat, so a seat can never outweigh
// a better kind. With discarder 0, chairs 3, 2 and 1 get -1, -2 and -3: a peng from chair 3 is 199
// and one from chair 1 is 197. If several kinds are set, the strongest counts, because the tests
// run from hu down to chi.
int CVariantTable::ClaimPriority(int claimer, int discarder, int kind)
{
    int d = 0;
    if (claimer == (discarder + 3) % 4) {
        d = -1;
    } else if (claimer == (discarder + 1) % 4) {
        d = -3;
    } else if (claimer == (discarder + 2) % 4) {
        d = -2;
    }
    if (kind & claim_kind::kHu) {
        return (nRuleOptions & rule_option::kEqualHuPriority) ? 400 : 400 + d;
    }
    if (kind & claim_kind::kGang) {
        return 300 + d;
    }
    if (kind & claim_kind::kPeng) {
        return 200 + d;
    }
    if (kind & claim_kind::kChi) {
        return 100 + d;
    }
    return 0;
}

// Makes a claim wait while another chair could still make a stronger one. The comparison uses what
// the others may claim, from claimFlags, not what they have claimed so far, and equal priority
// does not hold anyone back.
int CVariantTable::HoldAgainst(int claimer, int discarder, int kind, DWORD since)
{
    if (!ValidClaimChair(claimer)) {
        return 0;
    }
    const int p = ClaimPriority(claimer, discarder, kind);
    for (int i = 0; i < 4; ++i) {
        if (i != claimer && i != discarder && ClaimPriority(i, discarder, claimFlags[i]) > p) {
            // A held chi is stored as 1, not as its real value near 100. It still counts as held
            // in IsClaimWaitOver, yet it outranks no other claim.
            return HoldAtPriority(claimer, kind == claim_kind::kChi ? 1 : p, since);
        }
    }
    return 0;
}

// Returns 1 while the claim must go on waiting. Once the hold time is over the stored priority is
// cleared again, because a leftover value would keep blocking weaker claims and IsClaimWaitOver.
// The chair remains marked as answered either way.
int CVariantTable::HoldAtPriority(int claimer, int priority, DWORD since)
{
    heldPriority[claimer] = priority;
    answered[claimer] = 1;
    if (WithinClaimHold(since)) {
        return 1;
    }
    heldPriority[claimer] = 0;
    return 0;
}

int CVariantTable::HoldPeng(const ClaimRequest& r)
{
    return HoldAgainst(r.header.nChair, r.nOtherChair, claim_kind::kPeng, dwLastThrowTick);
}

int CVariantTable::HoldGang(const ClaimRequest& r)
{
    return HoldAgainst(r.header.nChair, r.nOtherChair, claim_kind::kGang, dwLastThrowTick);
}

int CVariantTable::HoldChi(const ClaimRequest& r)
{
    return HoldAgainst(r.header.nChair, r.nOtherChair, claim_kind::kChi, dwLastThrowTick);
}

int CVariantTable::HoldAddGang(const ClaimRequest& r)
{
    const int claimer = r.header.nChair;
    if (!(nRuleOptions & rule_option::kRobAddedGang) || !ValidClaimChair(claimer)) {
        return 0;
    }
    for (int i = 0; i < 4; ++i) {
        if (i != claimer && i != r.nOtherChair && !answered[i] && CanRobGang(i, r.nTile)) {
            // The hold is timed from the announcement, since an added gang does not begin with a
            // throw.
            return HoldAtPriority(claimer, ClaimPriority(claimer, r.nOtherChair, claim_kind::kGang), dwAnnounceTick);
        }
    }
    return 0;
}

int CVariantTable::HoldHu(const ClaimRequest& r)
{
    if (Frozen() || HuWayOf(r) == hu_way::kSelfDrawn || !(nRuleOptions & rule_option::kEqualHuPriority)) {
        return 0;
    }
    const int claimer = r.header.nChair;
    for (int i = 0; i < 4; ++i) {
        if (i != claimer && i != r.nOtherChair && (claimFlags[i] & claim_kind::kHu) && !answered[i]) {
            return HoldAgainst(claimer, r.nOtherChair, claim_kind::kHu, dwLastThrowTick);
        }
    }
    return 0;
}

bool CVariantTable::AnyPriorityAbove(int priority) const
{
    for (int held : heldPriority) {
        if (held > priority) {
            return true;
        }
    }
    return false;
}

// A claim held at its own priority does not outrank itself, as the comparison is strict, so the
// same claim can be tried again after its wait. A chair that is not valid counts as outranked,
// which makes the checks refuse it.
bool CVariantTable::OutrankedByAHeldClaim(const ClaimRequest& r, int kind)
{
    return !ValidClaimChair(r.header.nChair) || AnyPriorityAbove(ClaimPriority(r.header.nChair, r.nOtherChair, kind));
}

int CVariantTable::CheckPeng(const ClaimRequest& r)
{
    return OutrankedByAHeldClaim(r, claim_kind::kPeng) || IsWallExhausted(0) ? 0 : CMJTable::CheckPeng(r);
}

int CVariantTable::CheckGang(const ClaimRequest& r)
{
    return OutrankedByAHeldClaim(r, claim_kind::kGang) || IsWallExhausted(0) ? 0 : CMJTable::CheckGang(r);
}

// Unlike peng and gang, a chi is not refused here for an exhausted wall.
int CVariantTable::CheckChi(const ClaimRequest& r)
{
    return OutrankedByAHeldClaim(r, claim_kind::kChi) ? 0 : CMJTable::CheckChi(r);
}

int CVariantTable::CheckAddGang(const ClaimRequest& r)
{
    return OutrankedByAHeldClaim(r, claim_kind::kGang) ? 0 : CMJTable::CheckAddGang(r);
}

int CVariantTable::CheckHuClaim(ClaimRequest& r)
{
    if (Frozen()) {
        return 0;
    }
    const int chair = r.header.nChair;
    const int other = r.nOtherChair;
    switch (HuWayOf(r)) {
    case hu_way::kRobGang:
        if (HuGangKindOf(r) == 1) {
            if (CheckRobGangHu(chair, other, r.nTile)) {
                return 0;
            }
            if (CheckDiscardHu(chair, other, r.nTile)) {
                // Writes the plain discard win back into the request, which is why r is not const:
                // later handling finds that way in word 0.
                r.nWords[0] = hu_way::kDiscard;
                return 1;
            }
            return 0;
        }
        return HuGangKindOf(r) == 2 ? CheckRobAddGangHu(chair, other, r.nTile) : 0;
    case hu_way::kTenHonours:
        return CheckTenHonoursHu(chair, other, r.nTile);
    case hu_way::kDiscard:
        return CheckDiscardHu(chair, other, r.nTile);
    case hu_way::kSelfDrawn:
        return CheckSelfDrawnHu(chair, other, r.nTile);
    default:
        return 0;
    }
}

// This win is made on the claimer's own throw, so claimer and other must be the same chair.
// MayClaim leaves room for it by letting the discarder act when it has a hu flag.
int CVariantTable::CheckTenHonoursHu(int claimer, int other, int tile)
{
    return ClaimsOpen() && ThrownBy(tile, other) && claimer == other && WinsWith(claimer, tile, hu_way::kTenHonours)
        ? 1
        : 0;
}

int CVariantTable::MayClaim(int chair, int discarder)
{
    if (!IsMeldChair(chair)) {
        return 0;
    }
    const int bits = claimFlags[chair] & ~claim_kind::kPass;
    if (chair == discarder && !(bits & claim_kind::kHu)) {
        return 0;
    }
    if (bits == 0) {
        return 0;
    }
    // A chi is open only to the chair after the discarder. For any other chair a chi flag leads to
    // refusal, whatever else is set beside it.
    return !(bits & claim_kind::kChi) || chair == NextChair(discarder) ? 1 : 0;
}

int CVariantTable::IsClaimWaitOver(int discarder)
{
    if (Frozen()) {
        return 0;
    }
    // The window closes half a second early: a wait of 10 seconds gives 9500 ms. Signed 64-bit
    // arithmetic matters for a wait of 0, where the window is -500 and so already over; as an
    // unsigned value it would be huge.
    const long long window = static_cast<long long>(nClaimWait) * 1000 - 500;
    if (static_cast<long long>(Now() - dwLastThrowTick) < window) {
        for (int i = 0; i < 4; ++i) {
            if (i != discarder && i != PrevChair(discarder) && claimFlags[i] != 0) {
                return 0;
            }
        }
    }
    // A held claim keeps the wait open even after the window has passed, until its priority is
    // cleared.
    for (int held : heldPriority) {
        if (held != 0) {
            return 0;
        }
    }
    return 1;
}

// Returns 1 only for the call that brings in the last missing answer. A repeated call for the same
// chair gives 0, so the caller can use the result to go on exactly once.
int CVariantTable::MarkChairDone(int chair)
{
    if (!IsMeldChair(chair) || answered[chair]) {
        return 0;
    }
    claimFlags[chair] = 0;
    answered[chair] = 1;
    for (int done : answered) {
        if (!done) {
            return 0;
        }
    }
    return 1;
}

int CVariantTable::GetPossibleClaims(int chair, int tile, HuResult& result, int mask)
{
    // While another chair has a joker streak, a chair without one of its own gets no claims.
    if (!ValidClaimChair(chair) || (OtherChairHasJokerStreak(chair) && jokerStreak[chair] == 0)) {
        return 0;
    }
    // No peng or gang once the wall is exhausted.
    return PossibleClaims(chair, tile, result, mask, !IsWallExhausted(0));
}

int CVariantTable::CanChiWith(int chair, int tile)
{
    if (!ValidClaimChair(chair)) {
        return 0;
    }
    const int* counts = ChairCounts(chair);
    const int s = tile >= 0 ? GetTileShape(tile, nRuleOptions) : kInvalidShape;
    if (!IsCountableShape(s)) {
        return 0;
    }
    // The feed count includes pengs and gangs taken from that chair, not only chis.
    if (feedCounts[chair][PrevChair(chair)] >= 2) {
        // A third chi from the same chair must leave three tiles free to throw.
        const int r = s % 10;
        // Holding s-2 and s-1, the chair could also have used s-3, so that shape is not free
        // either; highRun is the mirror case with s+3. The rank limits keep both within the suit.
        // For tile shape 5 and a hand of 2, 3, 4, 5, shapes 5 and 2 are left out, the sum is 2 and
        // the chi is refused. The sum still includes the two tiles the chi would use.
        const bool lowRun = s < 30 && r >= 4 && counts[s - 2] && counts[s - 1];
        const bool highRun = s < 30 && r <= 6 && counts[s + 1] && counts[s + 2];
        int free = 0;
        for (int shape = 1; shape < kCountSize; ++shape) {
            if (shape == s || (lowRun && shape == s - 3) || (highRun && shape == s + 3)) {
                continue;
            }
            free += counts[shape];
        }
        if (free < 3) {
            return 0;
        }
    }
    return HasChiShape(counts, tile, nJokerTile, nJokerTile2, nRuleOptions);
}

// The same chair on both sides means an added gang, which has its own rule option for robbing.
// Entry 4 + i of out belongs to chair i, so out needs at least eight ints.
int CVariantTable::CollectClaims(const ClaimRequest& r, int* out)
{
    const bool ownGang = r.header.nChair == r.nOtherChair;
    const std::uint32_t robbing = ownGang ? rule_option::kRobAddedGang : rule_option::kRobDiscardGang;
    const int count = CollectRobbers(r, out, (nRuleOptions & robbing) != 0);
    // A chair that could rob has still to answer.
    for (int i = 0; i < 4; ++i) {
        if (out[4 + i] == 8) {
            // HoldAddGang waits only for chairs that have not answered, so without this a possible
            // robber could be passed over.
            answered[i] = 0;
        }
    }
    return count;
}

int CVariantTable::ResolveHu(const ClaimRequest& r)
{
    // Only the ten-honours win is the variant's own; every other way resolves
    // as on any mahjong table.
    if (HuWayOf(r) != hu_way::kTenHonours) {
        return CMJTable::ResolveHu(r);
    }
    return ResolveKeepingResults([&] { return RecordHu(r.header.nChair, r.nOtherChair, r.nTile); });
}

int CVariantTable::ResetClaimState()
{
    CMJTable::ResetClaimState();
    return 1;
}

void CVariantTable::CountFeed(int taker, int giver)
{
    if (IsMeldChair(taker) && IsMeldChair(giver)) {
        ++feedCounts[taker][giver];
    }
}

// Returns true only at the third meld from the same giver. Testing for exactly 3 means that a
// fourth does not record liability again. Taking a meld also ends the chair's honour streak and
// its run of gang draws.
bool CVariantTable::CountMeldFeed(const ClaimRequest& r)
{
    const int c = r.header.nChair;
    const int d = r.nOtherChair;
    if (!IsMeldChair(c) || !IsMeldChair(d)) {
        return false;
    }
    CountFeed(c, d);
    honourStreak[c] = 0;
    gangDraw[c] = 0;
    return feedCounts[c][d] == 3;
}

int CVariantTable::OnPengApplied(const ClaimRequest& r)
{
    if (CountMeldFeed(r)) {
        liabilityShapes[r.header.nChair][0] = GetTileShape(r.nTile, nRuleOptions);
    }
    return 0;
}

// Finds which tiles in the hand would also complete the two tiles used for the chi. A pair of 4
// and 5 fits both 3 and 6, hence two entries per chair, where 0 means unused. Repeated shapes are
// not stored twice.
void CVariantTable::RecordChiLiability(int chair, const ClaimRequest& r)
{
    int pair[kCountSize] = {};
    CountShapes(r.nWords, 2, pair, nRuleOptions);
    for (const WallSlot& slot : wall) {
        if (slot.nOwner != chair || slot.nState != tile_state::kInHand) {
            continue;
        }
        if (!HasChiShape(pair, slot.nTile, nJokerTile, nJokerTile2, nRuleOptions)) {
            continue;
        }
        const int shape = GetTileShape(slot.nTile, nRuleOptions);
        if (liabilityShapes[chair][0] == 0) {
            liabilityShapes[chair][0] = shape;
        } else if (liabilityShapes[chair][0] != shape) {
            liabilityShapes[chair][1] = shape;
        }
    }
}

int CVariantTable::OnChiApplied(const ClaimRequest& r)
{
    if (CountMeldFeed(r)) {
        RecordChiLiability(r.header.nChair, r);
    }
    return 0;
}

int CVariantTable::OnGangApplied(const ClaimRequest& r)
{
    const int c = r.header.nChair;
    if (!IsMeldChair(c)) {
        return 0;
    }
    CountFeed(c, r.nOtherChair);
    honourStreak[c] = 0;
    // A gang extends the run of gang draws, where a peng or chi sets it back to zero.
    ++gangDraw[c];
    return 0;
}

// An own gang takes nothing from another chair, so neither the feed counts nor the honour streak
// change.
int CVariantTable::OnOwnGangApplied(const ClaimRequest& r)
{
    if (IsMeldChair(r.header.nChair)) {
        ++gangDraw[r.header.nChair];
    }
    return 0;
}

int CVariantTable::OnConcealedGangApplied(const ClaimRequest& r)
{
    return OnOwnGangApplied(r);
}

int CVariantTable::OnAddGangApplied(const ClaimRequest& r)
{
    return OnOwnGangApplied(r);
}

} // namespace rules
