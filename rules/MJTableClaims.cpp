// CMJTable: who may claim a thrown tile, the checks and holds of claim
// requests, laying melds and flowers, gang announcements, the hu resolution,
// the fan judges and the scoring hooks.
#include "platform/base/SaturatingInt.h"
#include "rules/HuTests.h"
#include "rules/MJTable.h"
#include "rules/MeldTests.h"
#include "rules/TableFunctions.h"
#include "rules/WaitTries.h"

#include <algorithm>
#include <cstring>

namespace rules {

using namespace table_state;

// Needs the rule option, a recorded chair (-1 means none) and a non-zero count together. While it
// holds, ClaimOnDiscardFits refuses peng, chi and gang; the hu checks do not ask it.
bool CMJTable::JokerStreakRunning() const
{
    return (nRuleOptions & rule_option::kJokerStreak) && nStreakChair != -1 && nStreakCount != 0;
}

// Ownership alone is not enough: once TakeClaimedTiles gives the tile its claimed state, this
// turns false, so one discard cannot be claimed twice.
bool CMJTable::ThrownBy(int tile, int source)
{
    return TileOwner(tile) == source && GetTileState(tile) == tile_state::kThrown;
}

bool CMJTable::WithinClaimHold(DWORD since) const
{
    // The hold ends one second before the claim wait: with nClaimWait at 5 it is 4000 ms. A wait
    // of 1 gives 0 and a wait of 0 gives -1000, and no elapsed time is below either, so nothing is
    // held.
    const long long hold = static_cast<long long>(nClaimWait) * 1000 - 1000;
    return static_cast<long long>(Now() - since) < hold;
}

// Common gate for peng, chi and gang on a discard; handTiles is how many entries of nWords must be
// in the claimer's hand, 2 for peng and chi, 3 for gang. The chair is validated before it is used
// to look up tiles.
bool CMJTable::ClaimOnDiscardFits(const ClaimRequest& r, int handTiles)
{
    const int chair = r.header.nChair;
    const int source = r.nOtherChair;
    return !Frozen() && ClaimsOpen() && ValidClaimChair(chair) && chair != source && ValidClaimChair(source)
        && HoldsTiles(chair, r.nWords, handTiles) && ThrownBy(r.nTile, source) && !JokerStreakRunning();
}

// Laying a concealed gang, an added gang or a flower needs the turn and a pending throw, since no
// discard is involved.
bool CMJTable::OwnTurnToLay(int chair)
{
    return !Frozen() && ValidClaimChair(chair) && chair == GetCurrentChair() && (nState & kMustThrow);
}

// Reads the flags raised for the current discard, not requests already received; one matching bit
// in kinds is enough.
bool CMJTable::OtherChairClaims(int claimer, int kinds) const
{
    for (int i = 0; i < nChairCount && i < 4; ++i) {
        if (i != claimer && (claimFlags[i] & kinds)) {
            return true;
        }
    }
    return false;
}

// The HuResult is scratch and is dropped, so the caller's results stay untouched by a mere yes or
// no question.
bool CMJTable::WinsWith(int chair, int tile, int way)
{
    HuResult result = {};
    return CanHuWith(chair, tile, result, way) != 0;
}

// All the values come from AnnounceGang. For an added gang nGangFromChair is the announcer, so
// source must then be the announcing chair; for a gang on a discard it is the thrower.
bool CMJTable::RobsAnnouncedGang(int chair, int source, int tile) const
{
    return tile == nGangTile && source == nGangFromChair && chair != nGangChair;
}

// Goes through CheckHu, which also weighs the exposed melds, rather than the plainer test behind
// WinsWith. Only a return of exactly 8 counts, the same value CollectRobbers writes for a robber.
bool CMJTable::CanRobGang(int chair, int tile)
{
    HuResult result = {};
    return CheckHu(chair, tile, result, hu_way::kRobGang) == 8;
}

// Scans by chair number, not by play order, so the result shows that a robber exists rather than
// who has precedence. The ganging chair and the tile's source are left out.
int CMJTable::FirstRobber(const ClaimRequest& r)
{
    for (int i = 0; i < nChairCount && i < 4; ++i) {
        if (i != r.header.nChair && i != r.nOtherChair && CanRobGang(i, r.nTile)) {
            return i;
        }
    }
    return -1;
}

// Fills out with four request values, then one slot per chair holding 8 for a robber or 0, so out
// needs room for 8 ints at a full table. The slots are zeroed before the early return, which keeps
// the array complete when robbing is not allowed.
int CMJTable::CollectRobbers(const ClaimRequest& r, int* out, bool robbingAllowed)
{
    out[0] = r.header.nChair;
    out[1] = r.nOtherChair;
    out[2] = r.nTile;
    out[3] = GangKindOf(r);
    for (int i = 0; i < nChairCount && i < 4; ++i) {
        out[4 + i] = 0;
    }
    if (!robbingAllowed) {
        return 0;
    }
    int count = 0;
    for (int i = 0; i < nChairCount && i < 4; ++i) {
        if (i != r.header.nChair && i != r.nOtherChair && CanRobGang(i, r.nTile)) {
            out[4 + i] = 8;
            ++count;
        }
    }
    return count;
}

// Takes out the first match only; an invalid chair or a tile that is not in the list changes
// nothing.
void CMJTable::RemoveFromDiscards(int source, int tile)
{
    if (!IsMeldChair(source)) {
        return;
    }
    auto& list = discards[source];
    const auto found = std::find(list.begin(), list.end(), tile);
    if (found != list.end()) {
        list.erase(found);
    }
}

// Moves a tile out of the hand: the state changes and the hand count drops with it. A negative
// chair changes the state alone. A claimed discard does not pass through here, because it was
// never in the claimer's count.
void CMJTable::TakeIntoMeld(int chair, int tile, int state)
{
    SetTileState(tile, state);
    if (chair >= 0) {
        RemoveFromCount(chair, tile);
    }
}

int CMJTable::GetPossibleClaims(int chair, int tile, HuResult& result, int mask)
{
    return PossibleClaims(chair, tile, result, mask, true);
}

// Each mask bit asks for one kind: 1 peng, 2 gang, 4 chi, 8 hu, so 12 asks for chi and hu only.
// With pengAndGang false the first two are skipped whatever the mask says. The result is written
// only by the hu test.
int CMJTable::PossibleClaims(int chair, int tile, HuResult& result, int mask, bool pengAndGang)
{
    int claims = 0;
    if ((mask & 1) && pengAndGang) {
        claims |= CanPengWith(chair, tile);
    }
    if ((mask & 2) && pengAndGang) {
        claims |= CanGangWith(chair, tile, 1);
    }
    // The rule options override the mask, so chi and wins on a discard can be switched off for the
    // whole table.
    if ((mask & 4) && !(nRuleOptions & rule_option::kNoChi)) {
        claims |= CanChiWith(chair, tile);
    }
    if ((mask & 8) && !(nRuleOptions & rule_option::kNoDiscardWin)) {
        claims |= CanHuWith(chair, tile, result, hu_way::kDiscard);
    }
    return claims;
}

int CMJTable::CanPengWith(int chair, int tile)
{
    return ValidClaimChair(chair) ? HasPengShape(ChairCounts(chair), tile, nJokerTile, nJokerTile2, nRuleOptions) : 0;
}

int CMJTable::CanChiWith(int chair, int tile)
{
    return ValidClaimChair(chair) ? HasChiShape(ChairCounts(chair), tile, nJokerTile, nJokerTile2, nRuleOptions) : 0;
}

int CMJTable::CanFlowerWith(int chair, int tile)
{
    return ValidClaimChair(chair) ? CanFlower(ChairCounts(chair), tile, nJokerTile, nJokerTile2, nRuleOptions) : 0;
}

int CMJTable::CanGangWith(int chair, int tile, int way)
{
    if (!ValidClaimChair(chair)) {
        return 0;
    }
    // Way 1 completes a gang with a discard, 4 looks for four in the own hand and 2 adds a tile to
    // a laid peng; another value yields 0.
    switch (way) {
    case 1:
        return HasGangShape(ChairCounts(chair), tile, nJokerTile, nJokerTile2, nRuleOptions);
    case 4: {
        int shape = 0;
        return FindFourShape(ChairCounts(chair), tile, nJokerTile, nJokerTile2, nRuleOptions, shape);
    }
    case 2:
        return CanAddGangWith(chair, tile);
    default:
        return 0;
    }
}

// Compares the first tile of each peng meld, which is one of the claimer's own hand tiles, as
// TakeClaimedTiles stores those first and the thrown tile last.
int CMJTable::CanAddGangWith(int chair, int tile)
{
    if (!IsMeldChair(chair)) {
        return 0;
    }
    for (const TableMeld& meld : pengMelds[chair]) {
        if (SameShapeOf(meld.nTiles[0], tile)) {
            return claim_kind::kGang;
        }
    }
    return 0;
}

// The counts are rebuilt on each call because CountsForHu depends on the way of winning. An
// invalid chair returns 0 and leaves the result as it was.
int CMJTable::CanHuWith(int chair, int tile, HuResult& result, int way)
{
    if (!ValidClaimChair(chair)) {
        return 0;
    }
    int counts[kCountSize];
    CountsForHu(chair, tile, way, counts);
    return CanHuWithTile(counts, tile, nJokerTile, nJokerTile2, nRuleOptions, HuOptions, result, way);
}

// Like CanHuWith, but runs the all-waits check and hands it the ConcealedSuitCheck code, so what
// the chair has already exposed can affect the answer.
int CMJTable::CheckHu(int chair, int tile, HuResult& result, int way)
{
    if (!ValidClaimChair(chair)) {
        return 0;
    }
    int counts[kCountSize];
    CountsForHu(chair, tile, way, counts);
    return CheckHuAllWaits(
        counts, tile, nJokerTile, nJokerTile2, nRuleOptions, HuOptions, result, way, ConcealedSuitCheck(chair));
}

int CMJTable::CanHuWithFirst(int chair, int tile)
{
    if (tile == -1) {
        return 0;
    }
    HuResult result = {};
    return CanHuWith(chair, tile, result, hu_way::kSelfDrawn);
}

// Lets a chair claim at once only when it is the sole chair with a raised flag, the thrower aside;
// a second flagged chair makes it 0, and priority has to be settled elsewhere. A chair flagged for
// chi must also sit right after the thrower.
int CMJTable::MayClaim(int chair, int thrower)
{
    if (!IsMeldChair(chair) || chair == thrower || claimFlags[chair] == 0) {
        return 0;
    }
    for (int i = 0; i < nChairCount && i < 4; ++i) {
        if (i != chair && i != thrower && claimFlags[i] != 0) {
            return 0;
        }
    }
    if ((claimFlags[chair] & claim_kind::kChi) && chair != NextChair(thrower)) {
        return 0;
    }
    return 1;
}

// Ignores its argument; like ClaimsAllowed2, the answer depends on the frozen state alone.
int CMJTable::ClaimsAllowed(int)
{
    return Frozen() ? 0 : 1;
}
int CMJTable::ClaimsAllowed2()
{
    return Frozen() ? 0 : 1;
}

// Ends any gang announcement. The bits and the three gang fields go together, so RobsAnnouncedGang
// cannot match a tile from an earlier announcement. Each Apply method reaches this before it moves
// tiles.
int CMJTable::ResetClaimState()
{
    nState &= ~(kGangAnnounced | kAddGangAnnounced | kBit8000000);
    dwStateTick = Now();
    dwAnnounceTick = 0;
    nGangTile = nGangChair = nGangFromChair = -1;
    return 1;
}

// Separate from ResetClaimState: taking a discard runs both, while own gangs and flowers run only
// the other, as they answer no discard.
int CMJTable::ClearClaimFlags()
{
    std::memset(claimFlags, 0, sizeof claimFlags);
    std::memset(claimState, 0, sizeof claimState);
    return 1;
}

// Tests twice on purpose: CanPengWith asks whether the hand as a whole can do it, CanPeng whether
// the two tiles named in the request do. The arrangement written to out is not needed.
int CMJTable::CheckPeng(const ClaimRequest& r)
{
    int out[2];
    return ClaimOnDiscardFits(r, 2) && CanPengWith(r.header.nChair, r.nTile)
            && CanPeng(r.nWords, 2, r.nTile, nJokerTile, nJokerTile2, nRuleOptions, out)
        ? 1
        : 0;
}

// Chi is tied to the turn as well as the seat: the claimer must be the chair after the thrower and
// already the current one.
int CMJTable::CheckChi(const ClaimRequest& r)
{
    const int chair = r.header.nChair;
    int out[2];
    return ClaimOnDiscardFits(r, 2) && chair == GetCurrentChair() && chair == NextChair(r.nOtherChair)
            && CanChiWith(chair, r.nTile) && CanChi(r.nWords, 2, r.nTile, nJokerTile, nJokerTile2, nRuleOptions, out)
        ? 1
        : 0;
}

int CMJTable::CheckGang(const ClaimRequest& r)
{
    int out[3];
    return ClaimOnDiscardFits(r, 3) && CanGangWith(r.header.nChair, r.nTile, 1)
            && CanGang(r.nWords, 3, r.nTile, nJokerTile, nJokerTile2, nRuleOptions, out)
        ? 1
        : 0;
}

// Source and chair must be the same, since all four tiles come from one hand. Three are listed in
// nWords and the fourth is nTile, so each part is checked for possession.
int CMJTable::CheckConcealedGang(const ClaimRequest& r)
{
    const int chair = r.header.nChair;
    if (!OwnTurnToLay(chair) || r.nOtherChair != chair || !HoldsTiles(chair, r.nWords, 3)
        || !HoldsTile(chair, r.nTile)) {
        return 0;
    }
    // The shape test wants the complete set, so the fourth tile is joined to the three from the
    // request.
    const int four[4] = { r.nWords[0], r.nWords[1], r.nWords[2], r.nTile };
    int out[4];
    return CanGangWith(chair, r.nTile, 4)
            && FindConcealedGang(four, 4, r.nTile, nJokerTile, nJokerTile2, nRuleOptions, out)
        ? 1
        : 0;
}

// Here nWords names a peng already on the table, not hand tiles; only nTile has to be in the hand.
int CMJTable::CheckAddGang(const ClaimRequest& r)
{
    const int chair = r.header.nChair;
    return OwnTurnToLay(chair) && r.nOtherChair == chair && HasPengMeld(chair, r.nWords, 3) && HoldsTile(chair, r.nTile)
            && CanGangWith(chair, r.nTile, 2)
        ? 1
        : 0;
}

int CMJTable::CheckFlower(const ClaimRequest& r)
{
    const int chair = r.header.nChair;
    // A flower request carries the tile in nOtherChair, not in nTile; ApplyFlower reads it from
    // the same field.
    const int flower = r.nOtherChair;
    return OwnTurnToLay(chair) && HoldsTile(chair, flower) && CanFlowerWith(chair, flower) ? 1 : 0;
}

// Tests that an announced gang still stands. For kind 1 the discard must still lie as thrown with
// claims open. For kind 2 the added tile must still be in the source's hand, as it is laid only
// when the gang is applied. Other kinds pass with 1.
int CMJTable::CheckGangAnnounce(const ClaimRequest& r)
{
    const int chair = r.header.nChair;
    const int source = r.nOtherChair;
    switch (GangKindOf(r)) {
    case 1:
        return ClaimsOpen() && ValidClaimChair(chair) && HoldsTiles(chair, r.nWords, 3) && ThrownBy(r.nTile, source)
            ? 1
            : 0;
    case 2:
        return (nState & kMustThrow) && ValidClaimChair(chair) && HasPengMeld(chair, r.nWords, 3)
                && TileOwner(r.nTile) == source && GetTileState(r.nTile) == tile_state::kInHand
            ? 1
            : 0;
    default:
        return 1;
    }
}

// Picks the check from the way, and for a robbed gang also from the gang kind packed in the
// request; an unknown combination is refused. ResolveHu branches the same way, so a new way
// belongs in both.
int CMJTable::CheckHuClaim(ClaimRequest& r)
{
    if (Frozen()) {
        return 0;
    }
    const int chair = r.header.nChair;
    const int source = r.nOtherChair;
    switch (HuWayOf(r)) {
    case hu_way::kRobGang:
        if (HuGangKindOf(r) == 1) {
            return CheckRobGangHu(chair, source, r.nTile);
        }
        return HuGangKindOf(r) == 2 ? CheckRobAddGangHu(chair, source, r.nTile) : 0;
    case hu_way::kDiscard:
        return CheckDiscardHu(chair, source, r.nTile);
    case hu_way::kSelfDrawn:
        return CheckSelfDrawnHu(chair, source, r.nTile);
    default:
        return 0;
    }
}

// Works only between announcement and laying: the tile is still a thrown discard, and
// kGangAnnounced falls as soon as ApplyGang runs ResetClaimState.
int CMJTable::CheckRobGangHu(int chair, int source, int tile)
{
    return (nRuleOptions & rule_option::kRobDiscardGang) && ClaimsOpen() && ThrownBy(tile, source)
            && (nState & kGangAnnounced) && RobsAnnouncedGang(chair, source, tile)
            && WinsWith(chair, tile, hu_way::kRobGang)
        ? 1
        : 0;
}

// The robbed tile is still in the announcer's hand, so this asks for kInHand and a pending throw
// where CheckRobGangHu asks for a thrown tile and open claims.
int CMJTable::CheckRobAddGangHu(int chair, int source, int tile)
{
    return (nRuleOptions & rule_option::kRobAddedGang) && (nState & kMustThrow) && TileOwner(tile) == source
            && GetTileState(tile) == tile_state::kInHand && (nState & kAddGangAnnounced)
            && RobsAnnouncedGang(chair, source, tile) && WinsWith(chair, tile, hu_way::kRobGang)
        ? 1
        : 0;
}

int CMJTable::CheckDiscardHu(int chair, int source, int tile)
{
    return ClaimsOpen() && ThrownBy(tile, source) && chair != source && WinsWith(chair, tile, hu_way::kDiscard) ? 1 : 0;
}

// A pending throw is not enough: kChiMade or kPengMade bars the win, because the chair then
// completed a meld with a discard instead of drawing.
int CMJTable::CheckSelfDrawnHu(int chair, int source, int tile)
{
    return chair == GetCurrentChair() && source == chair && (nState & kMustThrow) && !(nState & (kChiMade | kPengMade))
            && HoldsTile(chair, tile) && WinsWith(chair, tile, hu_way::kSelfDrawn)
        ? 1
        : 0;
}

// Non-zero means wait. Peng gives way only to a possible hu of another chair, and only until the
// hold since the last throw runs out.
int CMJTable::HoldPeng(const ClaimRequest& r)
{
    return OtherChairClaims(r.header.nChair, claim_kind::kHu) && WithinClaimHold(dwLastThrowTick) ? 1 : 0;
}

// Chi ranks lowest, so a peng, gang or hu flag of another chair holds it back.
int CMJTable::HoldChi(const ClaimRequest& r)
{
    return OtherChairClaims(r.header.nChair, claim_kind::kPeng | claim_kind::kGang | claim_kind::kHu)
            && WithinClaimHold(dwLastThrowTick)
        ? 1
        : 0;
}

// Waits for chairs that could rob the gang, found by testing their hands rather than by reading
// claim flags.
int CMJTable::HoldGang(const ClaimRequest& r)
{
    return FirstRobber(r) >= 0 && WithinClaimHold(dwLastThrowTick) ? 1 : 0;
}

// Times the hold from the announcement: the tile comes from the own hand, so the last throw says
// nothing about how long the others have had.
int CMJTable::HoldAddGang(const ClaimRequest& r)
{
    return FirstRobber(r) >= 0 && WithinClaimHold(dwAnnounceTick) ? 1 : 0;
}

int CMJTable::MarkChairDone(int)
{
    return 0;
}
int CMJTable::Hook217()
{
    return 0;
}
int CMJTable::Hook219()
{
    return 0;
}

// Records what a robber must match later. The tick is set for every kind, and HoldAddGang measures
// from it.
int CMJTable::AnnounceGang(const ClaimRequest& r)
{
    const int kind = GangKindOf(r);
    if (kind == 1) {
        SetStateBits(kGangAnnounced);
        nGangTile = r.nTile;
        nGangFromChair = r.nOtherChair;
        nGangChair = r.header.nChair;
    } else if (kind == 2) {
        SetStateBits(kAddGangAnnounced);
        nGangTile = r.nTile;
        // For an added gang the announcer is both maker and source: if chair 2 adds a tile, both
        // fields are 2, and a robbing request must name 2 as its source.
        nGangFromChair = nGangChair = r.header.nChair;
    }
    dwAnnounceTick = Now();
    return 0;
}

int CMJTable::CollectClaims(const ClaimRequest& r, int* out)
{
    return CollectRobbers(r, out, true);
}

// Shared move for peng, chi and gang on a discard. Both chairs are checked before anything
// changes, so false means the table is as it was. Afterwards the hand tiles and the discard form
// one meld in the given list, and the feed table has counted it.
bool CMJTable::TakeClaimedTiles(const ClaimRequest& r, int handTiles, int handState, int claimedState, bool gang,
    std::vector<TableMeld> (&melds)[4], int (&feeds)[4][4])
{
    const int chair = r.header.nChair;
    const int source = r.nOtherChair;
    if (!ValidClaimChair(chair) || !ValidClaimChair(source)) {
        return false;
    }
    ResetClaimState();
    // Counts gangs and flowers in a row: two gangs give 2, and a following peng or chi sets it
    // back to 0. JudgeGangDraw relies on this.
    nGangDraws = gang ? nGangDraws + 1 : 0;
    ClearClaimFlags();
    // Slots stay -1 when unused, so a peng or chi ends with -1 in the fourth; readers of all four
    // slots must skip it, as ExposedAll258 does.
    TableMeld meld { { -1, -1, -1, -1 }, source, { 0, 0 } };
    for (int i = 0; i < handTiles; ++i) {
        TakeIntoMeld(chair, r.nWords[i], handState);
        meld.nTiles[i] = r.nWords[i];
    }
    // Only the state changes for the discard; lowering the claimer's count for it would be wrong,
    // since the tile was not in that hand.
    SetTileState(r.nTile, claimedState);
    meld.nTiles[handTiles] = r.nTile;
    melds[chair].push_back(meld);
    RemoveFromDiscards(source, r.nTile);
    // The row is the chair that gave the tile and the column the one that took it; ApplyLiability
    // reads the tables in both directions.
    ++feeds[source][chair];
    return true;
}

// Lays a gang without a discard. Claim flags and feeds are left alone because no other chair gave
// a tile.
bool CMJTable::LayOwnGang(const ClaimRequest& r, bool addedToPeng, std::vector<TableMeld> (&melds)[4])
{
    const int chair = r.header.nChair;
    if (!ValidClaimChair(chair)) {
        return false;
    }
    ResetClaimState();
    ++nGangDraws;
    for (int i = 0; i < 3; ++i) {
        // The three tiles of a concealed gang leave the hand count now. Those of a peng left it
        // when the peng was laid, so for an added gang only their state changes.
        if (!addedToPeng) {
            TakeIntoMeld(chair, r.nWords[i], tile_state::kGang);
            continue;
        }
        // Keeps the trace of which tile was once claimed: kPengClaimed turns into kGangClaimed,
        // while the two from the hand become kGang.
        const int state = GetTileState(r.nWords[i]);
        if (state == tile_state::kPengHand) {
            SetTileState(r.nWords[i], tile_state::kGang);
        } else if (state == tile_state::kPengClaimed) {
            SetTileState(r.nWords[i], tile_state::kGangClaimed);
        }
    }
    // The fourth tile comes from the hand in both cases, so it is always taken off the count.
    TakeIntoMeld(chair, r.nTile, tile_state::kGang);
    melds[chair].push_back(TableMeld { { r.nWords[0], r.nWords[1], r.nWords[2], r.nTile }, r.nOtherChair, { 0, 0 } });
    SetGangState(chair);
    TurnAfterGang(chair);
    return true;
}

// The order is tiles, state, turn, then the hook, so the hook sees the table after the move. A
// failed take returns 0 before any of it.
int CMJTable::ApplyPeng(const ClaimRequest& r)
{
    if (!TakeClaimedTiles(r, 2, tile_state::kPengHand, tile_state::kPengClaimed, false, pengMelds, pengFeeds)) {
        return 0;
    }
    SetPengState(r.header.nChair);
    TurnAfterPeng(r.header.nChair);
    OnPengApplied(r);
    return 1;
}

int CMJTable::ApplyChi(const ClaimRequest& r)
{
    if (!TakeClaimedTiles(r, 2, tile_state::kChiHand, tile_state::kChiClaimed, false, chiMelds, chiFeeds)) {
        return 0;
    }
    SetChiState(r.header.nChair);
    TurnAfterChi(r.header.nChair);
    OnChiApplied(r);
    return 1;
}

// Passing true for gang makes the gang-draw count grow instead of being cleared.
int CMJTable::ApplyGang(const ClaimRequest& r)
{
    if (!TakeClaimedTiles(r, 3, tile_state::kGang, tile_state::kGangClaimed, true, gangMelds, gangFeeds)) {
        return 0;
    }
    SetGangState(r.header.nChair);
    TurnAfterGang(r.header.nChair);
    OnGangApplied(r);
    return 1;
}

int CMJTable::ApplyConcealedGang(const ClaimRequest& r)
{
    if (!LayOwnGang(r, false, concealedGangMelds)) {
        return 0;
    }
    OnConcealedGangApplied(r);
    return 1;
}

int CMJTable::ApplyAddGang(const ClaimRequest& r)
{
    if (!LayOwnGang(r, true, addGangMelds)) {
        return 0;
    }
    OnAddGangApplied(r);
    return 1;
}

// A flower is treated like a gang: it raises nGangDraws and goes through SetGangState and
// TurnAfterGang. The tile goes to the flower list and forms no meld.
int CMJTable::ApplyFlower(const ClaimRequest& r)
{
    const int chair = r.header.nChair;
    const int flower = r.nOtherChair;
    if (!ValidClaimChair(chair)) {
        return 0;
    }
    ResetClaimState();
    ++nGangDraws;
    TakeIntoMeld(chair, flower, tile_state::kFlower);
    flowers[chair].push_back(flower);
    SetGangState(chair);
    TurnAfterGang(chair);
    OnFlowerApplied(r);
    return 1;
}

// This and the next five hooks run last in their Apply methods, which ignore the return value.
int CMJTable::OnPengApplied(const ClaimRequest&)
{
    return 0;
}
int CMJTable::OnChiApplied(const ClaimRequest&)
{
    return 0;
}
int CMJTable::OnGangApplied(const ClaimRequest&)
{
    return 0;
}
int CMJTable::OnConcealedGangApplied(const ClaimRequest&)
{
    return 0;
}
int CMJTable::OnAddGangApplied(const ClaimRequest&)
{
    return 0;
}
int CMJTable::OnFlowerApplied(const ClaimRequest&)
{
    return 0;
}

// Tries every reading of the hand and keeps the one with the highest fan score. Scores start at 0
// and must be beaten, so when no reading scores above 0, out keeps the merge of all readings that
// fit and the return is 0.
int CMJTable::AnalyseHu(int chair, int tile, HuResult& out, int way)
{
    if (!ValidClaimChair(chair)) {
        return 0;
    }
    int counts[kCountSize];
    CountsForHu(chair, tile, way, counts);
    out.nHand |= way & 7;
    // Worked out once, as only the all-honours and all-258 tries take it; those two have a longer
    // signature and so stand outside the table.
    const int permission = ConcealedSuitCheck(chair);
    using Try = int (*)(const int*, int, int, int, std::uint32_t, int, HuResult&, int);
    static constexpr Try kTries[] = { TryJokerPairWin, TryPairWait, TryPungWait, TryMiddleWait, TryEdgeWait,
        TryTwoSidedWait, TrySevenPairsWin, TryKnittedWin, TrySevenHonoursWin };
    HuResult best = {};
    int bestScore = 0;
    bool haveBest = false;
    const auto consider = [&](HuResult& r) {
        // Merging comes before judging, so the marks the judges put on r are not in the merge;
        // they reach the caller only through the best reading.
        MergeHuResult(out, r);
        const int score = JudgeFans(chair, tile, r, way);
        // Strictly greater, so on equal scores the earlier try in the list wins.
        if (score > bestScore) {
            best = r;
            bestScore = score;
            haveBest = true;
        }
    };
    for (Try attempt : kTries) {
        // A fresh result for each try keeps melds and marks of one reading out of the next.
        HuResult r = {};
        if (attempt(counts, tile, nJokerTile, nJokerTile2, nRuleOptions, HuOptions, r, way)) {
            consider(r);
        }
    }
    {
        HuResult r = {};
        if (TryAllHonoursWin(counts, tile, nJokerTile, nJokerTile2, nRuleOptions, HuOptions, r, way, permission)) {
            consider(r);
        }
    }
    {
        HuResult r = {};
        if (TryAll258Win(counts, tile, nJokerTile, nJokerTile2, nRuleOptions, HuOptions, r, way, permission)) {
            consider(r);
        }
    }
    if (haveBest) {
        out = best;
    }
    return bestScore;
}

int CMJTable::AnalyseHuVia(int chair, int tile, HuResult& result, int way)
{
    return AnalyseHu(chair, tile, result, way);
}

// Runs only the judges whose bit is set in HuOptions. Their return values are dropped, since each
// leaves its mark in r. The return of 0 gives AnalyseHu no score to rank by.
int CMJTable::JudgeFans(int chair, int tile, HuResult& r, int way)
{
    using Judge = int (CMJTable::*)(int, int, HuResult&, int);
    struct Entry {
        int bit;
        Judge judge;
    };
    static constexpr Entry kJudges[] = {
        { hu_fan::kHeavenly, &CMJTable::JudgeHeavenly },
        { hu_fan::kEarthly, &CMJTable::JudgeEarthly },
        { hu_fan::kBanker, &CMJTable::JudgeBanker },
        { hu_fan::kAllPungs, &CMJTable::JudgeAllPungs },
        { hu_fan::kOneSuit, &CMJTable::JudgeOneSuit },
        { hu_fan::kMixedSuit, &CMJTable::JudgeMixedSuit },
        { hu_fan::kHonoursOnly, &CMJTable::JudgeHonoursOnly },
        { hu_fan::kNoJokers, &CMJTable::JudgeNoJokers },
        { hu_fan::kNaturalJokers, &CMJTable::JudgeNaturalJokers },
        { hu_fan::kThreeJokers, &CMJTable::JudgeThreeJokers },
        { hu_fan::kFourJokers, &CMJTable::JudgeFourJokers },
        { hu_fan::kGangDraw, &CMJTable::JudgeGangDraw },
        { hu_fan::kSingleWait, &CMJTable::JudgeSingleWait },
        { hu_fan::kLastWallTile, &CMJTable::JudgeLastWallTile },
        { hu_fan::kConcealed, &CMJTable::JudgeConcealed },
        { hu_fan::kLastTile, &CMJTable::JudgeLastTile },
    };
    for (const Entry& entry : kJudges) {
        if (HuOptions & entry.bit) {
            (this->*entry.judge)(chair, tile, r, way);
        }
    }
    // Kept out of the table because it marks nWait rather than nHand and depends on two bits of
    // nOptions3 plus a wait bit already in the result.
    if ((nOptions3 & 0x1) && (nOptions3 & 0x2) && (r.nWait & 0x1)) {
        JudgeJokerStreak(chair, tile, r, way);
    }
    return 0;
}

// Only positive values count as wins, so a negative one such as -1000 is passed over. With values
// 0, 3, 0, 5 the result is first 1, last 3, count 2.
CMJTable::Winners CMJTable::CountWinners() const
{
    Winners winners;
    for (int i = 0; i < 4; ++i) {
        if (huValues[i] > 0) {
            winners.first = winners.count == 0 ? i : winners.first;
            winners.last = i;
            ++winners.count;
        }
    }
    return winners;
}

// Moves the three low bits of hand up by 24 places and adds a flag for several winners: hand 2
// with two winners gives 0x12000000.
int CMJTable::HandEndWordOf(int hand, int winners)
{
    int word = 0;
    if (hand & 0x1) {
        word += 0x1000000;
    }
    if (hand & 0x2) {
        word += 0x2000000;
    }
    if (hand & 0x4) {
        word += 0x4000000;
    }
    if (winners > 1) {
        word += 0x10000000;
    }
    return word;
}

int CMJTable::GetHuWayFlags(int)
{
    const Winners winners = CountWinners();
    // With several winners, the hand bits come from the one with the highest chair number; without
    // a winner the word is 0.
    nHandEnd = winners.count > 0 ? HandEndWordOf(huResults[winners.last].nHand, winners.count) : 0;
    return nHandEnd;
}

// Exactly -1000 selects the first code; any other value, and an invalid chair, gives the second.
int CMJTable::HuNoticeCode(int chair)
{
    return IsMeldChair(chair) && huValues[chair] == -1000 ? 229100 : 10100;
}

int CMJTable::ResolveHu(const ClaimRequest& r)
{
    const int chair = r.header.nChair;
    const int source = r.nOtherChair;
    return ResolveKeepingResults([&] {
        switch (HuWayOf(r)) {
        case hu_way::kRobGang:
            if (HuGangKindOf(r) == 1) {
                return ResolveRobGangHu(chair, source, r.nTile);
            }
            return HuGangKindOf(r) == 2 ? ResolveRobAddGangHu(chair, source, r.nTile) : 0;
        case hu_way::kDiscard:
            return ResolveDiscardHu(chair, source, r.nTile);
        case hu_way::kSelfDrawn:
            return ResolveSelfDrawnHu(chair, source, r.nTile);
        default:
            return 0;
        }
    });
}

// Analyses every chair except source and excluded, not just the one that asked, and returns how
// many wins stand. An excluded of -1 leaves out nobody further. Without a win, the winner, loser
// and tile fields keep their old values.
int CMJTable::ResolveOnOthers(int source, int excluded, int tile, int way, int loser)
{
    int n = 0;
    for (int i = 0; i < nChairCount && i < 4; ++i) {
        if (i == source || i == excluded) {
            continue;
        }
        huValues[i] = AnalyseHuVia(i, tile, huResults[i], way);
        n += huValues[i] > 0;
    }
    // If play runs 1, 2, 3, 0 and chair 1 is the source, wins at 0 and 3 leave only 3. The walk
    // starts from source, hence the check that it is valid.
    if (n > 1 && !(nRuleOptions & rule_option::kEqualHuPriority) && ValidChair(source)) {
        // Only the first winner after the source in play order keeps the win.
        int keep = -1;
        for (int c = NextChair(source), step = 0; step < nChairCount; c = NextChair(c), ++step) {
            if (c < 4 && huValues[c] > 0) {
                keep = c;
                break;
            }
        }
        // The other wins are zeroed rather than just ignored, because CountWinners reads huValues
        // to set nWinner below.
        for (int i = 0; i < 4; ++i) {
            if (i != keep) {
                huValues[i] = 0;
            }
        }
        n = 1;
    }
    if (n > 0) {
        nWinTile = tile;
        nLoserChair = loser;
        nWinnerCount = n;
        nWinner = CountWinners().first;
    }
    return n;
}

// The asking chair is ignored, as all the others are examined anyway; the thrower is recorded as
// the loser.
int CMJTable::ResolveDiscardHu(int, int source, int tile)
{
    return ResolveOnOthers(source, -1, tile, hu_way::kDiscard, source);
}

// The gang maker is both left out and recorded as the loser, even when the tile was thrown by
// another chair. The thrower is skipped as well.
int CMJTable::ResolveRobGangHu(int, int source, int tile)
{
    return ResolveOnOthers(source, nGangChair, tile, hu_way::kRobGang, nGangChair);
}

// For an added gang source equals nGangChair, so the same routine leaves out a single chair.
int CMJTable::ResolveRobAddGangHu(int chair, int source, int tile)
{
    return ResolveRobGangHu(chair, source, tile);
}

// Stores the value even if it is no win, but sets the count and tile only for one; nWinner is left
// to the caller.
bool CMJTable::WinsAlone(int chair, int tile, int way)
{
    if (!ValidClaimChair(chair)) {
        return false;
    }
    huValues[chair] = AnalyseHuVia(chair, tile, huResults[chair], way);
    if (huValues[chair] <= 0) {
        return false;
    }
    nWinnerCount = 1;
    nWinTile = tile;
    return true;
}

int CMJTable::ResolveSelfDrawnHu(int chair, int, int tile)
{
    if (!WinsAlone(chair, tile, hu_way::kSelfDrawn)) {
        return 0;
    }
    nWinner = chair;
    return 1;
}

int CMJTable::ComputeWinScores(GameResultRecord&, int, int, int*)
{
    return 0;
}

// Makes one chair pay for everybody when it and the winner fed each other heavily. Returns that
// chair, or -1 when nobody is liable and points are unchanged. Expects points to hold nChairCount
// entries.
int CMJTable::ApplyLiability(GameResultRecord& record, int, int, int* points)
{
    if (nWinnerCount == 0 || !IsMeldChair(nWinner)) {
        return -1;
    }
    const int w = nWinner;
    // Starts after the winner in play order, and the first chair that qualifies ends the search,
    // so at most one is liable.
    for (int c = NextChair(w), step = 0; step < nChairCount && c != w; c = NextChair(c), ++step) {
        if (!IsMeldChair(c)) {
            continue;
        }
        // All three kinds of claimed meld add up: two pengs and one chi from the same chair make
        // 3, which passes the limit of 2. Either direction suffices.
        const int fedWinner = pengFeeds[c][w] + chiFeeds[c][w] + gangFeeds[c][w];
        const int fedByWinner = pengFeeds[w][c] + chiFeeds[w][c] + gangFeeds[w][c];
        if (fedWinner > 2 || fedByWinner > 2) {
            // With points 30, -10, -10, -10 and chair 0 winning, the sum is -30; the liable chair
            // gets -30, the other two 0, and the winner keeps 30. The sum is 64-bit and clamped
            // when stored, so it cannot overflow.
            long long negative = 0;
            for (int i = 0; i < nChairCount; ++i) {
                negative += points[i] < 0 ? points[i] : 0;
            }
            for (int i = 0; i < nChairCount; ++i) {
                if (i != w && i != c) {
                    points[i] = 0;
                }
            }
            points[c] = platform::SaturateInt32(negative);
            record.nSpare5[0] = seats[c] ? static_cast<int>(seats[c]->nUserId) : 0; // the liable user
            return c;
        }
    }
    return -1;
}

int CMJTable::AddExtraScores(GameResultRecord&, int, int, int*)
{
    return 1;
}

// Compares three slots only, as the fourth slot of a peng is -1.
int CMJTable::HasPengMeld(int chair, const int* tiles, int n)
{
    if (!IsMeldChair(chair)) {
        return 0;
    }
    for (const TableMeld& meld : pengMelds[chair]) {
        if (SameSet(meld.nTiles, 3, tiles, n)) {
            return 1;
        }
    }
    return 0;
}

int CMJTable::RemovePengMeld(int chair, const int* tiles, int n)
{
    if (!IsMeldChair(chair)) {
        return 0;
    }
    auto& list = pengMelds[chair];
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (SameSet(it->nTiles, 3, tiles, n)) {
            // Erasing invalidates the iterator, so the method returns at once; a second equal meld
            // would stay.
            list.erase(it);
            return 1;
        }
    }
    return 0;
}

// Asks for containment, not equality, so fewer than four tiles of the gang may be given.
int CMJTable::HasAddGangOf(int chair, const int* tiles, int n)
{
    if (!IsMeldChair(chair)) {
        return 0;
    }
    for (const TableMeld& meld : addGangMelds[chair]) {
        if (ContainsAll(meld.nTiles, 4, tiles, n)) {
            return 1;
        }
    }
    return 0;
}

int CMJTable::SameShapeOf(int a, int b)
{
    return SameShape(a, b, nRuleOptions);
}

int CMJTable::IndexInList(const std::vector<int>& list, int tile)
{
    const auto found = std::find(list.begin(), list.end(), tile);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

// Counts the suits that occur, not the tiles in them: 3, 0, 0, 2, 0 gives 2. The array must have
// five entries.
int CMJTable::CountSuitsUsed(const int* counts)
{
    int used = 0;
    for (int i = 0; i < 5; ++i) {
        used += counts[i] != 0;
    }
    return used;
}

// With useSubstitute set, a tile of the joker's substitute shape is counted in the suit of the
// joker's own shape. A suit base of 0 yields suit 0 instead of a division by zero.
int CMJTable::SuitOfShape(int shape, int useSubstitute)
{
    if (useSubstitute && (nRuleOptions & rule_option::kSubstitute) && nJokerTile >= 0
        && shape == JokerSubstituteShape(nJokerTile, nJokerTile2, nRuleOptions)) {
        shape = GetTileShape(nJokerTile, nRuleOptions);
    }
    return nSuitBase != 0 ? shape / nSuitBase : 0;
}

// Clears out first, whereas CountExposedSuits adds to what is there; when both fill one array this
// one has to run first. It counts tiles and the other counts melds, so the sums serve only to show
// which suits occur.
int CMJTable::CountMeldSuits(const HuResult& result, int useSubstitute, int* out)
{
    std::memset(out, 0, sizeof(int) * 5);
    for (int i = 0; i < result.nMeldCount && i < kMaxMelds; ++i) {
        for (int shape : result.melds[i].nShape) {
            if (shape > 0) {
                const int suit = SuitOfShape(shape, useSubstitute);
                if (suit >= 0 && suit < 5) {
                    ++out[suit];
                }
            }
        }
    }
    return 1;
}

// Indexes without a check, so callers must have tested the chair. The pointers refer to the
// table's own lists, not to copies.
std::array<const std::vector<TableMeld>*, 5> CMJTable::MeldListsOf(int chair) const
{
    return { &pengMelds[chair], &chiMelds[chair], &gangMelds[chair], &concealedGangMelds[chair], &addGangMelds[chair] };
}

int CMJTable::CountExposedSuits(int chair, int useSubstitute, int* out)
{
    if (!IsMeldChair(chair)) {
        return 0;
    }
    for (const auto* list : MeldListsOf(chair)) {
        for (const TableMeld& meld : *list) {
            // One tile stands for the whole meld, so each meld adds 1.
            const int suit = SuitOfShape(ShapeOf(meld.nTiles[0]), useSubstitute);
            if (suit >= 0 && suit < 5) {
                ++out[suit];
            }
        }
    }
    return 1;
}

// Concealed gangs count too, since they are laid on the table.
int CMJTable::HasExposedMelds(int chair)
{
    if (!IsMeldChair(chair)) {
        return 0;
    }
    // Asked for every chair at every judged hand: plain tests, no list walk.
    return !pengMelds[chair].empty() || !chiMelds[chair].empty() || !gangMelds[chair].empty()
            || !concealedGangMelds[chair].empty() || !addGangMelds[chair].empty()
        ? 1
        : 0;
}

// A chair with nothing laid gets 0, not 1, so a caller cannot take it for an all-258 hand. The
// empty -1 slots are skipped.
int CMJTable::ExposedAll258(int chair)
{
    if (!HasExposedMelds(chair)) {
        return 0;
    }
    for (const auto* list : MeldListsOf(chair)) {
        for (const TableMeld& meld : *list) {
            for (int tile : meld.nTiles) {
                if (tile >= 0 && !Is258Shape(GetTileShape(tile, nRuleOptions))) {
                    return 0;
                }
            }
        }
    }
    return 1;
}

// Packs what the laid melds allow into one code: 0 for no melds, 1 when all are in suit 3, 2 when
// all are 258 tiles, 3 for both, and 0x10000000 when melds exist but fit neither.
int CMJTable::ConcealedSuitCheck(int chair)
{
    if (!HasExposedMelds(chair)) {
        return 0;
    }
    int suits[5] = {};
    CountExposedSuits(chair, 0, suits);
    const int o = CountSuitsUsed(suits) == 1 && suits[3] != 0 ? 1 : 0;
    if (ExposedAll258(chair)) {
        return 2 + o;
    }
    return o == 1 ? o : 0x10000000;
}

namespace {

// The first meld's kind decides for the whole hand; a result without melds counts as ordinary.
bool IsSpecialHand(const HuResult& r)
{
    if (r.nMeldCount <= 0) {
        return false;
    }
    const int kind = r.melds[0].nKind;
    return kind == meld_kind::kKnitted || kind == meld_kind::kSevenHonours || kind == meld_kind::kAllHonours
        || kind == meld_kind::kAll258;
}

// Returns the bit it sets, so a judge can mark and report in one expression.
int Mark(HuResult& r, int bit)
{
    r.nHand |= bit;
    return bit;
}

// The suits an ordinary hand uses: its melds' and the chair's exposed ones;
// false for a special hand, which the suit judges leave alone.
bool CountHandSuits(CMJTable& table, int chair, HuResult& r, int useSubstitute, int (&suits)[5])
{
    // Suits is left unfilled on this path; callers must test the return value before reading it,
    // which their && order does.
    if (IsSpecialHand(r)) {
        return false;
    }
    table.CountMeldSuits(r, useSubstitute, suits);
    table.CountExposedSuits(chair, useSubstitute, suits);
    return true;
}

} // namespace

// Needs an untouched table: no chair may have laid a meld or thrown a tile, and the banker may not
// have laid a flower.
int CMJTable::JudgeHeavenly(int chair, int, HuResult& r, int)
{
    for (int i = 0; i < 4; ++i) {
        if (HasExposedMelds(i) || !discards[i].empty()) {
            return 0;
        }
    }
    return chair == nBanker && IsMeldChair(chair) && flowers[chair].empty() ? Mark(r, hu_fan::kHeavenly) : 0;
}

int CMJTable::JudgeEarthly(int chair, int, HuResult& r, int)
{
    if (!IsMeldChair(chair) || chair == nBanker || HasExposedMelds(chair) || !discards[chair].empty()
        || !flowers[chair].empty()) {
        return 0;
    }
    // Two ways in: a win on a discard before the chair's first draw, or a self-drawn win on
    // exactly that first draw. Low bits 1 and 2 of nHand tell them apart.
    const bool onDiscard = draws[chair] == 0 && (r.nHand & 0x1);
    const bool selfDrawn = draws[chair] == 1 && (r.nHand & 0x2);
    return onDiscard || selfDrawn ? Mark(r, hu_fan::kEarthly) : 0;
}

int CMJTable::JudgeBanker(int chair, int, HuResult& r, int)
{
    return chair == nBanker ? Mark(r, hu_fan::kBanker) : 0;
}

int CMJTable::JudgeAllPungs(int chair, int, HuResult& r, int)
{
    if (!IsMeldChair(chair) || !chiMelds[chair].empty()) {
        return 0;
    }
    int pairs = 0;
    for (int i = 0; i < r.nMeldCount && i < kMaxMelds; ++i) {
        const int kind = r.melds[i].nKind;
        if (kind == meld_kind::kPair) {
            ++pairs;
        } else if (kind != meld_kind::kPung && kind != meld_kind::kKong) {
            return 0;
        }
    }
    // The limit of one pair keeps hands made of many pairs from passing as all pungs.
    return pairs <= 1 ? Mark(r, hu_fan::kAllPungs) : 0;
}

// The only suit judge that counts substitute tiles in the joker's own suit; suits 3 and 4 must be
// absent.
int CMJTable::JudgeOneSuit(int chair, int, HuResult& r, int)
{
    int suits[5];
    return CountHandSuits(*this, chair, r, 1, suits) && CountSuitsUsed(suits) == 1 && suits[3] == 0 && suits[4] == 0
        ? Mark(r, hu_fan::kOneSuit)
        : 0;
}

// Exactly one suit besides suit 3: counts 5, 0, 0, 2, 0 pass, while 5, 2, 0, 0, 0 fail for want of
// suit 3.
int CMJTable::JudgeMixedSuit(int chair, int, HuResult& r, int)
{
    int suits[5];
    return CountHandSuits(*this, chair, r, 0, suits) && CountSuitsUsed(suits) == 2 && suits[3] != 0 && suits[4] == 0
        ? Mark(r, hu_fan::kMixedSuit)
        : 0;
}

int CMJTable::JudgeHonoursOnly(int chair, int, HuResult& r, int)
{
    int suits[5];
    return CountHandSuits(*this, chair, r, 0, suits) && CountSuitsUsed(suits) == 1 && suits[3] != 0
        ? Mark(r, hu_fan::kHonoursOnly)
        : 0;
}

int CMJTable::JudgeNoJokers(int chair, int tile, HuResult& r, int way)
{
    if (!(nRuleOptions & rule_option::kJokers) || !ValidClaimChair(chair)) {
        return 0;
    }
    int counts[kCountSize];
    CountsForHu(chair, tile, way, counts);
    int extra = 0;
    // The two joker counts, one returned and one through extra, are added, so either kind spoils
    // the mark.
    const int jokers = CountJokers(counts, nJokerTile, nJokerTile2, nRuleOptions, extra) + extra;
    return jokers == 0 && !IsJoker(tile) ? Mark(r, hu_fan::kNoJokers) : 0;
}

int CMJTable::JudgeNaturalJokers(int chair, int tile, HuResult& r, int way)
{
    if (!(nRuleOptions & rule_option::kJokers) || !ValidClaimChair(chair)) {
        return 0;
    }
    // The probe is a copy, so the no-jokers bit does not land in r. A hand without jokers stops
    // here, which keeps this mark and the no-jokers mark apart.
    HuResult probe = r;
    if (JudgeNoJokers(chair, tile, probe, way)) {
        return 0;
    }
    if (!IsSpecialHand(r)) {
        // An ordinary hand passes if no joker tile sits in its melds, or if those that do stand
        // for themselves.
        if (CountJokerTilesInMelds(r) == 0 || CheckJokerMeldsNatural(r, nJokerTile, nJokerTile2, nRuleOptions)) {
            return Mark(r, hu_fan::kNaturalJokers);
        }
        return 0;
    }
    int counts[kCountSize];
    CountsForHu(chair, tile, way, counts);
    const int kind = r.melds[0].nKind;
    // A special hand has no ordinary melds to inspect, so it is checked again with jokers taken at
    // face value, asking for the same kind. The last branch can only be all-258, since
    // IsSpecialHand admits just four kinds.
    const int request = kind == meld_kind::kKnitted ? hu_way::kKnitted
        : kind == meld_kind::kSevenHonours          ? hu_way::kSevenHonours
        : kind == meld_kind::kAllHonours            ? hu_way::kAllHonours
                                                    : hu_way::kAll258;
    HuResult scratch = {};
    return CheckWithNaturalJokers(counts, tile, nRuleOptions, HuOptions, scratch, way | request)
        ? Mark(r, hu_fan::kNaturalJokers)
        : 0;
}

// Exactly three, so a chair with four gets only the four-jokers mark.
int CMJTable::JudgeThreeJokers(int chair, int, HuResult& r, int)
{
    return (nRuleOptions & rule_option::kJokers) && CountChairJokers(chair) == 3 ? Mark(r, hu_fan::kThreeJokers) : 0;
}

int CMJTable::JudgeFourJokers(int chair, int, HuResult& r, int)
{
    return (nRuleOptions & rule_option::kJokers) && CountChairJokers(chair) == 4 ? Mark(r, hu_fan::kFourJokers) : 0;
}

int CMJTable::JudgeGangDraw(int chair, int, HuResult& r, int)
{
    // A gang earlier in the round is not enough: a later peng or chi clears nGangDraws.
    return HasGangOrFlower(chair) && nGangDraws != 0 ? Mark(r, hu_fan::kGangDraw) : 0;
}

int CMJTable::JudgeSingleWait(int chair, int, HuResult& r, int way)
{
    const int held = CountHandTiles(chair);
    // A self-drawn winning tile is already in the hand, so a lone waiting tile shows as 2 held; on
    // a discard it shows as 1.
    return held == ((way & hu_way::kSelfDrawn) ? 2 : 1) ? Mark(r, hu_fan::kSingleWait) : 0;
}

int CMJTable::JudgeLastWallTile(int, int, HuResult& r, int way)
{
    return (way & hu_way::kSelfDrawn) && IsWallExhausted(0) ? Mark(r, hu_fan::kLastWallTile) : 0;
}

// Sets bit 2 of nWait, and only for the chair that owns the streak.
int CMJTable::JudgeJokerStreak(int chair, int, HuResult& r, int)
{
    if ((nRuleOptions & rule_option::kJokerStreak) && chair == nStreakChair && nStreakCount != 0) {
        r.nWait |= 0x2;
        return 2;
    }
    return 0;
}

int CMJTable::JudgeConcealed(int chair, int, HuResult& r, int)
{
    if (!IsMeldChair(chair)) {
        return 0;
    }
    // Tests the lists filled by claiming discards; a concealed gang does not cost the mark.
    return pengMelds[chair].empty() && chiMelds[chair].empty() && gangMelds[chair].empty() ? Mark(r, hu_fan::kConcealed)
                                                                                           : 0;
}

int CMJTable::JudgeLastTile(int chair, int, HuResult& r, int way)
{
    if (!IsMeldChair(chair) || !(way & hu_way::kDiscard)) {
        return 0;
    }
    // The chair must be down to one tile with no concealed gang, and the win must come on a
    // discard.
    return CountHandTiles(chair) == 1 && concealedGangMelds[chair].empty() ? Mark(r, hu_fan::kLastTile) : 0;
}

} // namespace rules
