/*
 * Carries a mahjong hand from the dice to the result record on top of CTileTable. The steps feed
 * one another: the dice and the banker give the wall break, the break gives the joker position,
 * that slot gives the joker tile, and DealTiles hands out from the break before FinishDeal sets
 * the head counters. From then on a throw fills claimFlags, and the state bits in nState say
 * whether a chair owes a throw or claims are open. Head draws advance nNextDraw and nDealt, while
 * tail draws work back from the wall break. The fill methods at the end copy this state into
 * fixed-size records.
 */
#include "rules/MJTable.h"

#include "platform/base/SaturatingInt.h"
#include "rules/MeldTests.h"
#include "rules/TableFunctions.h"

#include <algorithm>
#include <cstring>

namespace rules {

using namespace table_state;

CMJTable::CMJTable(int tableId, int unitFactor, int levelBase, int chairCount, std::uint32_t ruleOptions, int options2,
    int countLimit, int tileCount, int copies, int handCapacity, int keptBack, int shapeCount, int suitBase,
    int shapeCount2, const int* options, int throwWait, int recordParamA, int recordParamB, int bidHigh, int bidLow,
    int bidDefault, int claimWait, int recordParamC, int huOptions, int options3, SuitCallback suit, RankCallback rank,
    ShapeTestCallback flower, ShapeTestCallback honour, ShapeTestCallback joker, SubstituteCallback substitute)
    : CTileTable(tableId, unitFactor, levelBase, chairCount, ruleOptions, options2, countLimit, tileCount, copies,
        handCapacity, keptBack, shapeCount, suitBase, shapeCount2, options, throwWait, recordParamA, recordParamB,
        bidHigh, bidLow, bidDefault)
    , nClaimWait(claimWait)
    , nRecordParamC(recordParamC)
    , HuOptions(huOptions)
    , nOptions3(options3)
    , tileRules(WithDefaults({ suit, rank, flower, honour, joker, substitute }))
{
    // The wall is laid again with the table's own suit and rank.
    CMJTable::Reset(true);
}

CMJTable::~CMJTable() = default;

int CMJTable::Reset(bool full)
{
    // The base reset comes first and the mahjong fields are put back on top of it. nBankerStay
    // survives a reset that is not full, so a banker's run can be counted from one hand to the
    // next.
    CTileTable::Reset(full);
    if (full) {
        bAnyChairFlagA1 = 0;
        nBankerStay = 1;
    }
    nJokerTile2 = -1;
    nDealt = nTailDrawn = nNextDraw = 0;
    std::memset(claimFlags, 0, sizeof claimFlags);
    std::memset(claimState, 0, sizeof claimState);
    nGangTile = nGangChair = nGangFromChair = -1;
    std::memset(jokerThrows, 0, sizeof jokerThrows);
    nStreakChair = -1;
    nStreakCount = 0;
    nGangDraws = 0;
    dwAnnounceTick = 0;
    for (int i = 0; i < 4; ++i) {
        pengMelds[i].clear();
        chiMelds[i].clear();
        gangMelds[i].clear();
        concealedGangMelds[i].clear();
        addGangMelds[i].clear();
        discards[i].clear();
        flowers[i].clear();
    }
    std::memset(pengFeeds, 0, sizeof pengFeeds);
    std::memset(chiFeeds, 0, sizeof chiFeeds);
    std::memset(gangFeeds, 0, sizeof gangFeeds);
    std::memset(draws, 0, sizeof draws);
    std::memset(huValues, 0, sizeof huValues);
    std::memset(huResults, 0, sizeof huResults);
    nLoserChair = nWinner = -1;
    nWinnerCount = 0;
    nWinTile = -1;
    // Just the three claim marks are taken out of nState here; its other bits stay as the base
    // reset left them.
    nState &= ~(kChiMade | kPengMade | kGangMade);
    return 1;
}

int CMJTable::StartGame(int& chair, const StartParams& params)
{
    const int result = CGameTable::StartGame(chair, params);
    bAnyChairFlagA1 = AnyHasBits(chairFlagsA, nChairCount, 0x1);
    return result;
}

int CMJTable::RollDice()
{
    rules::RollDice(Random(), nDice[0], nDice[1], 0);
    if (nRuleOptions & rule_option::kSecondDice) {
        rules::RollDice(Random(), nDice[2], nDice[3], 1);
    } else {
        // An unused second pair is zeroed so that a roll from an earlier hand does not linger; the
        // wall break and the joker position use the first pair alone.
        nDice[2] = nDice[3] = 0;
    }
    return 1;
}

int CMJTable::MarkStarted()
{
    return SetStateBits(kPlaying | kMustThrow);
}

int CMJTable::ChooseBanker()
{
    // Chance picks the banker for bout 1 only. Later bouts keep nBanker as it stands.
    return nBoutCount == 1 ? RandomBelow(Random(), nChairCount) : nBanker;
}

int CMJTable::DecideNextBanker(const GameResultRecord&, int)
{
    if (nHandEnd & 0x2) {
        return NextChair(nBanker);
    }
    if (nWinnerCount == 0) {
        return 0;
    }
    // A banker with a hu value above 0 keeps the seat, even when other chairs won on the same
    // tile.
    if (IsMeldChair(nBanker) && huValues[nBanker] > 0) {
        return nBanker;
    }
    return NextChair(nBanker);
}

int CMJTable::CountBankerStay(const GameResultRecord& result, int)
{
    // The comparison needs nBanker to be still the banker of the finished hand. With banker 2 and
    // a stay of 3, a next banker of 2 gives 4 and a next banker of 3 gives 1. Each call counts
    // again, so it must run once per hand.
    nBankerStay = result.nNextBanker == nBanker ? nBankerStay + 1 : 1;
    return nBankerStay;
}

int CMJTable::NextBanker(const GameResultRecord& result, int arg)
{
    CountBankerStay(result, arg);
    return result.nNextBanker;
}

int CMJTable::GetWallBreakPos()
{
    const int s = nDice[0] + nDice[1];
    const int n = nChairCount;
    // With 136 tiles, four chairs, banker 0 and dice 3 and 4, s is 7 and a side holds 34 tiles, so
    // the break is 34 * (0 + 4 - 3) + 14 = 48. The sum is formed in 64 bits, and the double modulo
    // below keeps the position within the wall.
    const long long pos = static_cast<long long>(nTileCount / n) * (nBanker + n - s % n) + 2LL * s;
    return static_cast<int>(((pos % nTileCount) + nTileCount) % nTileCount);
}

int CMJTable::GetJokerPos()
{
    if (!(nRuleOptions & rule_option::kJokers)) {
        return -1;
    }
    const int s = nDice[0] + nDice[1];
    // Counts twice the dice sum back from the wall break, which must be set by now. A break at 48
    // with a sum of 7 gives position 34, and a break at 4 wraps round to 126.
    return ((nWallBreak + nTileCount - 2 * s) % nTileCount + nTileCount) % nTileCount;
}

int CMJTable::GetJokerTile()
{
    if (!(nRuleOptions & rule_option::kJokers) || nJokerPos < 0) {
        return -1;
    }
    // Needs nJokerPos to be set already. The slot there holds the indicator, which is itself the
    // joker unless kJokerIsNext makes its successor the joker.
    const int indicator = GetWallTile(nJokerPos);
    if (indicator < 0) {
        return -1;
    }
    return (nRuleOptions & rule_option::kJokerIsNext) ? NextTileOf(indicator) : indicator;
}

int CMJTable::NextTileOf(int tile)
{
    // Tiles go up by one, except where a run ends and must not spill into the next. Each block of
    // 36 wraps to its own start, so 71 gives 36. From 108 the tiles repeat in copies of seven: the
    // fourth of a copy (111, 118, 125, 132) returns to 108 and the seventh (114, 121, 128, 135) to
    // 112. So 117 gives 118, but 118 gives 108.
    switch (tile) {
    case 35:
        return 0;
    case 71:
        return 36;
    case 107:
        return 72;
    case 111:
    case 118:
    case 125:
    case 132:
        return 108;
    case 114:
    case 121:
    case 128:
    case 135:
        return 112;
    default:
        return tile + 1;
    }
}

int CMJTable::GetFirstPlayer()
{
    return nBanker;
}
int CMJTable::GetHandSize()
{
    return (nRuleOptions & rule_option::kHandOf16) ? 16 : 13;
}

int CMJTable::DealTiles()
{
    if (wall.empty() || !ValidChair(nFirstPlayer)) {
        return 0;
    }
    int p = nWallBreak;
    const auto give = [&](int chair, int k) {
        for (int i = 0; i < k; ++i) {
            if (WallSlot* slot = SlotAt(((p % nTileCount) + nTileCount) % nTileCount)) {
                GiveSlot(*slot, chair);
            }
            // The position moves on even when no slot was found, so the tiles passed still agree
            // with the count FinishDeal works out.
            ++p;
        }
    };
    const bool sixteen = GetHandSize() == 16;
    // Three rounds of four make 12 tiles each; the first player then takes two and the others one,
    // for 14 and 13. With hands of 16, four rounds fill every hand and only the first player takes
    // a seventeenth.
    const int rounds = sixteen ? 4 : 3;
    for (int round = 0; round < rounds; ++round) {
        int c = nFirstPlayer;
        for (int i = 0; i < nChairCount; ++i) {
            give(c, 4);
            c = NextChair(c);
        }
    }
    if (sixteen) {
        give(nFirstPlayer, 1);
        return 1;
    }
    give(nFirstPlayer, 2);
    int c = NextChair(nFirstPlayer);
    for (int i = 1; i < nChairCount; ++i) {
        give(c, 1);
        c = NextChair(c);
    }
    return 1;
}

int CMJTable::FinishDeal()
{
    // The extra one is the first player's additional tile. Four chairs with 13 tiles give 53, and
    // with the break at 48 the next head draw is at position 101.
    nDealt = nChairCount * GetHandSize() + 1;
    nNextDraw = (nDealt + nWallBreak) % nTileCount;
    return 1;
}

int CMJTable::GetSuit(int tile)
{
    return tileRules.suit(tile, nRuleOptions);
}
int CMJTable::GetRank(int tile)
{
    return tileRules.rank(tile, nRuleOptions);
}
int CMJTable::IsJoker(int tile)
{
    return tileRules.IsJokerTile(tile, nJokerTile, nJokerTile2, nRuleOptions);
}
int CMJTable::IsFlower(int tile)
{
    return tileRules.IsFlowerTile(tile, nJokerTile, nJokerTile2, nRuleOptions);
}

int CMJTable::CountChairJokers(int chair)
{
    if (!ValidChair(chair)) {
        return 0;
    }
    int extra = 0;
    // CountJokers returns one kind and leaves the other in extra; the chair's total is both.
    const int first = CountJokers(handCounts[chair], nJokerTile, nJokerTile2, nRuleOptions, extra);
    return first + extra;
}

int CMJTable::BeginTurn()
{
    // From here on, each state setter clears kMustThrow or kClaimsOpen as it sets the other, so a
    // chair never owes a throw while a discard can still be claimed. A new setter must keep the
    // two apart.
    ClearStateBits(kChiMade | kPengMade | kGangMade | kClaimsOpen);
    return SetStateBits(kMustThrow);
}

int CMJTable::AfterThrow()
{
    ClearStateBits(kChiMade | kPengMade | kGangMade | kMustThrow);
    return SetStateBits(kClaimsOpen);
}

int CMJTable::SetPengState(int)
{
    // The claimed tile takes the place of a draw, so the claimer goes straight to owing a throw.
    // The chair itself is moved separately, by TurnAfterPeng.
    ClearStateBits(kClaimsOpen);
    return SetStateBits(kPengMade | kMustThrow);
}

int CMJTable::SetChiState(int)
{
    ClearStateBits(kClaimsOpen);
    return SetStateBits(kChiMade | kMustThrow);
}

int CMJTable::SetGangState(int chair)
{
    ClearStateBits(kChiMade | kPengMade);
    // The same hook decides here and in TurnAfterGang, so the state and the current chair agree.
    // It answers 0 in this class, which leaves the gang's chair to throw; an override answering 1
    // opens claims instead and passes the turn on.
    if (TurnPassesAfterGang(chair)) {
        ClearStateBits(kMustThrow);
        return SetStateBits(kClaimsOpen);
    }
    ClearStateBits(kClaimsOpen);
    return SetStateBits(kGangMade | kMustThrow);
}

int CMJTable::AdvanceTurn()
{
    SetCurrentChair(NextChair(GetCurrentChair()));
    return GetCurrentChair();
}

int CMJTable::KeepTurn()
{
    return GetCurrentChair();
}

int CMJTable::TurnAfterPeng(int chair)
{
    // The turn jumps to the claimer, and any chairs between it and the thrower lose theirs.
    SetCurrentChair(chair);
    return GetCurrentChair();
}

int CMJTable::TurnAfterChi(int chair)
{
    SetCurrentChair(chair);
    return GetCurrentChair();
}

int CMJTable::TurnAfterGang(int chair)
{
    SetCurrentChair(TurnPassesAfterGang(chair) ? NextChair(chair) : chair);
    return GetCurrentChair();
}

int CMJTable::ThrowWaitMs() const
{
    // The wait is in seconds, with two more allowed on top: 15 gives 17000 ms.
    return nThrowWait * 1000 + 2000;
}

int CMJTable::IsThrowTimedOut(int)
{
    return Now() - dwTurnStartTick > static_cast<DWORD>(ThrowWaitMs()) ? 1 : 0;
}

int CMJTable::IsClaimTimedOut(int, DWORD& elapsed)
{
    // elapsed is written whether or not the time is up, so the caller can use it either way. This
    // limit runs from the start of the turn with two seconds added, unlike IsClaimWaitOver, which
    // runs from the last throw and ends half a second early.
    elapsed = Now() - dwTurnStartTick;
    return elapsed > static_cast<DWORD>(nClaimWait * 1000 + 2000) ? 1 : 0;
}

int CMJTable::IsClaimWaitOver(int chair)
{
    if (Frozen()) {
        return 0;
    }
    // A wait of 10 gives 9500 ms. The sum is signed and 64 bits wide, so a wait of 0 gives -500
    // and is over at once instead of turning into a huge unsigned number.
    const long long window = static_cast<long long>(nClaimWait) * 1000 - 500;
    if (static_cast<long long>(Now() - dwLastThrowTick) >= window) {
        return 1;
    }
    // Before the window ends, the wait can still be over if no third chair holds a claim. The
    // asking chair and the one before it are left out, so their own flags never hold up the draw.
    for (int i = 0; i < nChairCount && i < 4; ++i) {
        if (i != chair && i != PrevChair(chair) && claimFlags[i] != 0) {
            return 0;
        }
    }
    return 1;
}

int CMJTable::IsWallExhausted(int)
{
    // nDealt covers the deal, the head draws and the burnt tiles, so the two ends of the wall
    // together are measured against its size.
    return nTailDrawn + nDealt >= nTileCount ? 1 : 0;
}
int CMJTable::IsWallExhausted2(int ignored)
{
    return IsWallExhausted(ignored);
}

int CMJTable::DrawTile(int chair)
{
    // These are cleared before the wall is tested, so a draw that fails also ends the open claims
    // and the run of gang replacements. On success the result is a wall position, whereas
    // DrawFromTail returns the tile itself.
    nGangDraws = 0;
    ResetClaimState();
    ClearClaimFlags();
    if (IsWallExhausted(0) || !ValidClaimChair(chair)) {
        return -1;
    }
    return TakeFromHead(chair);
}

int CMJTable::TakeFromHead(int chair)
{
    if (nNextDraw == nJokerPos) {
        return -1;
    }
    WallSlot* slot = SlotAt(nNextDraw);
    if (slot && slot->nState != tile_state::kInWall) {
        nNextDraw = (nNextDraw + 1) % nTileCount;
        // The indicator is tested again because the step may have landed on it. nNextDraw keeps
        // the step even when the draw then fails.
        if (nNextDraw == nJokerPos) {
            return -1;
        }
        slot = SlotAt(nNextDraw);
    }
    if (!slot || slot->nTile < 0 || slot->nState != tile_state::kInWall) {
        return -1;
    }
    GiveSlot(*slot, chair);
    ++nDealt;
    ++draws[chair];
    // Saved before the step, since the caller is told the slot just drawn and not the next one.
    const int position = nNextDraw;
    nNextDraw = (nNextDraw + 1) % nTileCount;
    return position;
}

int CMJTable::BurnWallTile(int)
{
    if (WallSlot* slot = SlotAt(nNextDraw)) {
        // Marked as thrown, the slot no longer counts as in the wall, so draws from either end
        // pass over it. It is added to nDealt like a drawn tile, and the result is the next
        // position, not the burnt one.
        slot->nState = tile_state::kThrown;
    }
    ++nDealt;
    nNextDraw = (nNextDraw + 1) % nTileCount;
    return nNextDraw;
}

int CMJTable::DrawFromTail(int chair)
{
    if (IsWallExhausted2(chair) || !ValidClaimChair(chair) || nTileCount <= 0) {
        return -1;
    }
    int skipped = 0;
    int e = NextTailDrawPos(nWallBreak, nJokerPos, nTileCount, nTailDrawn, skipped);
    WallSlot* slot = SlotAt(e);
    if (slot && slot->nState == tile_state::kInWall) {
        // When the computed position stepped over the indicator, that slot leaves the wall too,
        // under the drawing chair's name, though the chair does not get the tile in hand.
        if (skipped) {
            if (WallSlot* indicator = SlotAt(nJokerPos)) {
                indicator->nState = tile_state::kThrown;
                indicator->nOwner = chair;
            }
        }
    } else {
        // Move on by position past the slots that have left the wall (and
        // past the indicator, which is never drawn); a full round without a
        // tile ends the draw.
        slot = nullptr;
        for (int step = 1; step < nTileCount && !slot; ++step) {
            e = (e + 1) % nTileCount;
            WallSlot* candidate = SlotAt(e);
            if (candidate && candidate->nState == tile_state::kInWall && e != nJokerPos) {
                slot = candidate;
            }
        }
    }
    if (!slot || slot->nTile < 0) {
        return -1;
    }
    // nNextDraw and nDealt stay as they are, because they follow the head of the wall only.
    GiveSlot(*slot, chair);
    ++draws[chair];
    return slot->nTile;
}

int CMJTable::FindFlowerInHand(int chair)
{
    // The search follows wall order, so with several flowers in hand it finds the one lowest in
    // the wall, not the one drawn first.
    for (const WallSlot& slot : wall) {
        if (slot.nOwner == chair && slot.nState == tile_state::kInHand && IsFlower(slot.nTile)) {
            return slot.nTile;
        }
    }
    return -1;
}

int CMJTable::ReplaceFlower(int chair, int flower)
{
    // The replacement is drawn before the flower is laid. If the wall gives nothing the flower is
    // still laid, and the caller gets -1. The flower's tile travels to ApplyFlower in nOtherChair.
    const int tile = DrawFromTail(chair);
    ClaimRequest request {};
    request.header.nChair = chair;
    request.nOtherChair = flower;
    ApplyFlower(request);
    return tile;
}

int CMJTable::OnJokerThrown(int chair, int)
{
    if (!IsMeldChair(chair)) {
        return 0;
    }
    ++jokerThrows[chair];
    if (nRuleOptions & rule_option::kJokerStreak) {
        // The first chair to throw a joker owns the streak. A joker from another chair neither
        // extends it nor takes it over; only a plain tile from the owner, in OnPlainThrown, ends
        // it.
        if (nStreakChair == -1) {
            nStreakChair = chair;
            nStreakCount = 1;
        } else if (nStreakChair == chair) {
            ++nStreakCount;
        }
    }
    return 0;
}

int CMJTable::OnPlainThrown(int chair, int)
{
    if ((nRuleOptions & rule_option::kJokerStreak) && nStreakChair == chair) {
        nStreakChair = -1;
        nStreakCount = 0;
    }
    return 0;
}

int CMJTable::TurnPassesAfterGang(int)
{
    return 0;
}

int CMJTable::ThrowTile(int chair, const int* tiles)
{
    nGangDraws = 0;
    ResetClaimState();
    CTileTable::ThrowTile(chair, tiles);
    const int tile = tiles[0];
    if (IsMeldChair(chair)) {
        discards[chair].push_back(tile);
    }
    // The streak is brought up to date before the claims below are worked out, so a claim test
    // that looks at it already counts this throw.
    if (IsJoker(tile)) {
        OnJokerThrown(chair, tile);
    } else {
        OnPlainThrown(chair, tile);
    }
    for (int i = 0; i < nChairCount && i < 4; ++i) {
        HuResult result = {};
        // The mask adds up the claim kinds 1 peng, 2 gang, 4 chi and 8 hu. Only the chair after
        // the thrower gets 15; the others get 11, which leaves out chi.
        claimFlags[i] = GetPossibleClaims(i, tile, result, i == NextChair(chair) ? 15 : 11);
    }
    // A second pass, so that claimFlags is complete for every chair before MayClaim is first
    // asked.
    for (int i = 0; i < nChairCount && i < 4; ++i) {
        if (MayClaim(i, chair)) {
            claimState[i] |= 0x20;
        }
    }
    return nChairCount;
}

int CMJTable::CheckThrow(int chair, const int* tiles, int a, int b, int* out)
{
    if (Frozen()) {
        return 0;
    }
    return CTileTable::CheckThrow(chair, tiles, a, b, out);
}

int CMJTable::FillAutoThrow(ThrowRequest& request)
{
    request.nAuto = 1;
    request.nTileCount = 1;
    // The unused entries must read -1, and the first one stays -1 as well when the chair is not
    // valid.
    FillMinusOne(request.nTiles, 64);
    const int chair = request.header.nChair;
    request.nTiles[0] = ValidChair(chair) ? FirstHandTile(chair) : -1;
    return 1;
}

int CMJTable::GetPenalty(int)
{
    return -8;
}

int CMJTable::FillStartHeader(StartHeader& h, int)
{
    std::memcpy(h.szGameId, szGameId, sizeof h.szGameId);
    h.nBoutCount = nBoutCount;
    h.nDepositUnit = nDepositUnit;
    h.nScoreUnit = nScoreUnit;
    h.nBanker = nBanker;
    h.nBankerStay = nBankerStay;
    h.nCurrentChair = GetCurrentChair();
    h.nState = nState;
    // 8 is the hu bit of the claim kinds. The test needs kPlaying, which MarkStarted sets, so a
    // header filled before that reports 0.
    h.nBankerWinsAtDeal
        = (nState & kPlaying) && ValidChair(nBanker) && CanHuWithFirst(nBanker, FirstHandTile(nBanker)) ? 8 : 0;
    h.nFirstPlayer = nFirstPlayer;
    h.nFirstPlayer2 = nFirstPlayer2;
    h.nThrowWait = nThrowWait;
    h.nRecordParamA = nRecordParamA;
    h.nRecordParamB = nRecordParamB;
    h.bDepositsInPlay = bDepositsInPlay;
    h.bAllFlag4000 = bAllFlag4000;
    std::memcpy(h.nDice, nDice, sizeof h.nDice);
    h.bAnyChairFlagA1 = bAnyChairFlagA1;
    h.bChiAllowed = (nRuleOptions & rule_option::kNoChi) ? 0 : 1;
    h.bOption20000000 = (nRuleOptions & 0x20000000u) ? 1 : 0;
    h.bOption40000000 = (nRuleOptions & 0x40000000u) ? 1 : 0;
    h.bOption80000000 = (nRuleOptions & 0x80000000u) ? 1 : 0;
    h.nWallBreak = nWallBreak;
    h.nJokerPos = nJokerPos;
    h.nJokerTile = nJokerTile;
    h.nJokerTile2 = nJokerTile2;
    // This is the tile lying in the wall, which differs from nJokerTile under kJokerIsNext: an
    // indicator of 35 goes with joker tile 0.
    h.nIndicatorTile = nJokerPos < 0 ? -1 : GetWallTile(nJokerPos);
    h.nTailDrawn = nTailDrawn;
    h.nNextDraw = nNextDraw;
    h.nClaimWait = nClaimWait;
    h.nProxyDelay = 2;
    return 1;
}

namespace {

void FillMeldBlock(MeldListBlock& block, const std::vector<TableMeld>* lists)
{
    // lists must point at four vectors, one per chair. Each chair has six places: spare ones are
    // filled with -1, further melds are left out, and the count is capped at six so it never
    // points past what was copied.
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 6; ++i) {
            TableMeld& meld = block.melds[c][i];
            if (i < static_cast<int>(lists[c].size())) {
                meld = lists[c][static_cast<std::size_t>(i)];
            } else {
                meld = TableMeld { { -1, -1, -1, -1 }, -1, { 0, 0 } };
            }
        }
        block.nCounts[c] = static_cast<int>(std::min<std::size_t>(lists[c].size(), 6));
    }
}

void FillTileList(int (&out)[4][36], int* counts, const std::vector<int>* lists)
{
    for (int c = 0; c < 4; ++c) {
        // The same scheme with 36 places: a chair with 40 discards sends its first 36 and a count
        // of 36.
        const int n = static_cast<int>(std::min<std::size_t>(lists[c].size(), 36));
        for (int i = 0; i < 36; ++i) {
            out[c][i] = i < n ? lists[c][static_cast<std::size_t>(i)] : -1;
        }
        counts[c] = n;
    }
}

} // namespace

int CMJTable::FillMeldLists(ListsBlock& out, int)
{
    FillMeldBlock(out.pengs, pengMelds);
    FillMeldBlock(out.chis, chiMelds);
    FillMeldBlock(out.gangs, gangMelds);
    FillMeldBlock(out.concealedGangs, concealedGangMelds);
    FillMeldBlock(out.addedGangs, addGangMelds);
    FillTileList(out.nDiscards, out.nDiscardCounts, discards);
    FillTileList(out.nFlowers, out.nFlowerCounts, flowers);
    return 1;
}

int CMJTable::GetTableStateSize()
{
    // A literal, so it does not follow a change to the record's layout by itself.
    return 10716;
}

int CMJTable::FillTableState(void* out, int size, int chair, int hide)
{
    auto record = TileTableState(chair, hide);
    // The words follow the order in which the class declares these members, and a reader knows
    // them by position alone. A new word has to be added to the array, its size and the record
    // together.
    const int words[30] = { nClaimWait, nRecordParamC, HuOptions, nOptions3, nClearedWords[0], nClearedWords[1],
        bAnyChairFlagA1, nBankerStay, nJokerTile2, nDealt, nTailDrawn, nNextDraw, claimFlags[0], claimFlags[1],
        claimFlags[2], claimFlags[3], claimState[0], claimState[1], claimState[2], claimState[3], nGangTile, nGangChair,
        nGangFromChair, jokerThrows[0], jokerThrows[1], jokerThrows[2], jokerThrows[3], nStreakChair, nStreakCount,
        nGangDraws };
    std::memcpy(record->nMJWords, words, sizeof record->nMJWords);
    std::memcpy(record->pengFeeds, pengFeeds, sizeof pengFeeds);
    std::memcpy(record->chiFeeds, chiFeeds, sizeof chiFeeds);
    std::memcpy(record->gangFeeds, gangFeeds, sizeof gangFeeds);
    FillMeldLists(record->lists, 0);
    return WriteTableState(*record, out, size);
}

int CMJTable::GetResultRecordSize()
{
    return kMJTableResultSize;
}

int CMJTable::FillResultRecord(GameResultRecord& r, int a, int b)
{
    for (int c = 0; c < 4; ++c) {
        r.nGangCounts[c] = static_cast<int>(gangMelds[c].size());
        r.nConcealedGangCounts[c] = static_cast<int>(concealedGangMelds[c].size());
        r.nAddedGangCounts[c] = static_cast<int>(addGangMelds[c].size());
        r.nFlowerCounts[c] = static_cast<int>(flowers[c].size());
        r.nHuValues[c] = huValues[c];
        r.nWinFlags[c] = huValues[c] > 0 ? 1 : 0;
    }
    r.nLoserChair = nLoserChair;
    r.nWinner = nWinner;
    r.nWinnerCount = nWinnerCount;
    r.nWinTile = nWinTile;
    r.nBankerStay = nBankerStay;
    // Decided once the win fields are in the record, and before the base class fills in its part.
    // nBankerStay above is still the count for this hand, since CountBankerStay needs the next
    // banker set here.
    r.nNextBanker = DecideNextBanker(r, a);
    return CTileTable::FillResultRecord(r, a, b);
}

int CMJTable::ComputeScores(GameResultRecord& record, int a, int b, int* points)
{
    // Win scores need a winner and a hand that did not end with bit 0x2. Liability and extras run
    // in either case, on top of the points already there.
    if (!(nHandEnd & 0x2) && nWinnerCount != 0) {
        ComputeWinScores(record, a, b, points);
    }
    if (nRuleOptions & rule_option::kLiability) {
        ApplyLiability(record, a, b, points);
    }
    AddExtraScores(record, a, b, points);
    return 0;
}

int CMJTable::IsBankerWin(const GameResultRecord&, int, int)
{
    return !(nHandEnd & 0x2) && nWinnerCount != 0 && IsMeldChair(nBanker) && huValues[nBanker] > 0 ? 1 : 0;
}

int CMJTable::ComputeDeposits(GameResultRecord& record, int, int* scoreDeltas, int* depositDeltas)
{
    for (int i = 0; i < nChairCount; ++i) {
        // The product stops at the limits of int instead of wrapping round, which could turn a
        // large loss into a gain. Eight points lost at a unit of 1000 give -8000.
        scoreDeltas[i] = platform::SaturatingMultiply(record.nPoints[i], nScoreUnit);
        // With no deposit unit the entry is not written at all, so the caller's own value stands.
        if (nDepositUnit != 0) {
            depositDeltas[i] = platform::SaturatingMultiply(nDepositUnit, record.nPoints[i]);
        }
    }
    return 0;
}

} // namespace rules
