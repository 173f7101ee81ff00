// The tile table made a mahjong table: the tile-rule callbacks installed,
// wall break and joker by the dice, 13- or 16-tile deals, the turn (throw,
// claims open, next chair draws), draws from the head and tail, per-chair
// melds, discards and flowers, claim checks, holds, gang announcement, the
// hu resolution over several chairs, the fan judges and the scoring hooks.
#pragma once

#include "rules/HuResult.h"
#include "rules/TileRules.h"
#include "rules/TileTable.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace rules {

namespace hu_fan {
inline constexpr int kHeavenly = 0x100;
inline constexpr int kEarthly = 0x200;
inline constexpr int kBanker = 0x800;
inline constexpr int kAllPungs = 0x1000;
inline constexpr int kOneSuit = 0x2000;
inline constexpr int kMixedSuit = 0x4000;
inline constexpr int kHonoursOnly = 0x8000;
inline constexpr int kNoJokers = 0x10000;
inline constexpr int kNaturalJokers = 0x20000;
inline constexpr int kThreeJokers = 0x40000;
inline constexpr int kFourJokers = 0x80000;
inline constexpr int kGangDraw = 0x100000;
inline constexpr int kSingleWait = 0x200000;
inline constexpr int kLastWallTile = 0x400000;
inline constexpr int kConcealed = 0x10000000;
inline constexpr int kLastTile = 0x20000000;
} // namespace hu_fan

class CMJTable : public CTileTable {
public:
    CMJTable(int nTableId, int nUnitFactor, int nLevelBase, int nChairCount, std::uint32_t nRuleOptions, int nOptions2,
        int nCountLimit, int nTileCount, int nCopies, int nHandCapacity, int nKeptBack, int nShapeCount, int nSuitBase,
        int nShapeCount2, const int* optionBlock, int nThrowWait, int nRecordParamA, int nRecordParamB, int nBidHigh,
        int nBidLow, int nBidDefault, int nClaimWait, int nRecordParamC, int HuOptions, int nOptions3,
        SuitCallback suit, RankCallback rank, ShapeTestCallback flower, ShapeTestCallback honour,
        ShapeTestCallback joker, SubstituteCallback substitute);

    ~CMJTable() override;
    int Reset(bool full) override;
    int FinishDeal() override;
    int RollDice() override;
    int StartGame(int& chair, const StartParams& params) override;
    int GetTableStateSize() override;
    int FillTableState(void* out, int size, int chair, int hide) override;
    int GetResultRecordSize() override;
    int FillResultRecord(GameResultRecord& record, int a, int b) override;
    int ChooseBanker() override;
    int NextBanker(const GameResultRecord& result, int ignored) override;
    int MarkStarted() override;
    int ComputeScores(GameResultRecord& record, int a, int b, int* points) override;
    int IsBankerWin(const GameResultRecord& record, int a, int b) override;
    int ComputeDeposits(GameResultRecord& record, int a, int* scoreDeltas, int* depositDeltas) override;
    int GetPenalty(int a) override;
    int FillAutoThrow(ThrowRequest& request) override;
    int GetWallBreakPos() override;
    int GetJokerPos() override;
    int GetJokerTile() override;
    int GetFirstPlayer() override;
    int GetHandSize() override;
    int DealTiles() override;
    int ThrowTile(int chair, const int* tiles) override;
    int IsJoker(int tile) override;
    int GetSuit(int tile) override;
    int GetRank(int tile) override;
    int AfterThrow() override;
    int AdvanceTurn() override;
    int IsThrowTimedOut(int ignored) override;
    int CheckThrow(int chair, const int* tiles, int a, int b, int* out) override;

    virtual int FillStartHeader(StartHeader& out, int ignored);
    virtual int FillMeldLists(ListsBlock& out, int ignored);
    virtual int DecideNextBanker(const GameResultRecord& result, int ignored);
    virtual int CountBankerStay(const GameResultRecord& result, int ignored);
    virtual int NextTileOf(int tile);
    virtual int CountChairJokers(int chair);
    virtual int IsFlower(int tile);
    virtual int BeginTurn();
    virtual int KeepTurn();
    virtual int SetPengState(int chair);
    virtual int TurnAfterPeng(int chair);
    virtual int SetChiState(int chair);
    virtual int TurnAfterChi(int chair);
    virtual int SetGangState(int chair);
    virtual int TurnAfterGang(int chair);
    virtual int IsClaimTimedOut(int ignored, DWORD& elapsed);
    virtual int IsClaimWaitOver(int chair);
    virtual int DrawTile(int chair);
    virtual int BurnWallTile(int ignored);
    virtual int MayClaim(int chair, int thrower);
    virtual int ClaimsAllowed(int ignored);
    virtual int CheckGangAnnounce(const ClaimRequest& request);
    virtual int ClaimsAllowed2();
    virtual int CheckPeng(const ClaimRequest& request);
    virtual int CheckChi(const ClaimRequest& request);
    virtual int CheckGang(const ClaimRequest& request);
    virtual int CheckConcealedGang(const ClaimRequest& request);
    virtual int CheckAddGang(const ClaimRequest& request);
    virtual int CheckFlower(const ClaimRequest& request);
    virtual int HoldPeng(const ClaimRequest& request);
    virtual int HoldChi(const ClaimRequest& request);
    virtual int HoldGang(const ClaimRequest& request);
    virtual int HoldAddGang(const ClaimRequest& request);
    virtual int CheckHuClaim(ClaimRequest& request);
    virtual int CheckRobGangHu(int chair, int source, int tile);
    virtual int CheckRobAddGangHu(int chair, int source, int tile);
    virtual int CheckDiscardHu(int chair, int source, int tile);
    virtual int CheckSelfDrawnHu(int chair, int source, int tile);
    virtual int MarkChairDone(int chair);
    virtual int Hook217();
    virtual int AnnounceGang(const ClaimRequest& request);
    virtual int Hook219();
    virtual int ApplyPeng(const ClaimRequest& request);
    virtual int ApplyChi(const ClaimRequest& request);
    virtual int ApplyGang(const ClaimRequest& request);
    virtual int ApplyConcealedGang(const ClaimRequest& request);
    virtual int ApplyAddGang(const ClaimRequest& request);
    virtual int ApplyFlower(const ClaimRequest& request);
    virtual int DrawFromTail(int chair);
    virtual int FindFlowerInHand(int chair);
    virtual int ReplaceFlower(int chair, int flower);
    virtual int OnPengApplied(const ClaimRequest& request);
    virtual int OnChiApplied(const ClaimRequest& request);
    virtual int OnGangApplied(const ClaimRequest& request);
    virtual int OnConcealedGangApplied(const ClaimRequest& request);
    virtual int OnAddGangApplied(const ClaimRequest& request);
    virtual int OnFlowerApplied(const ClaimRequest& request);
    virtual int ResolveHu(const ClaimRequest& request);
    virtual int ResolveRobGangHu(int chair, int source, int tile);
    virtual int ResolveRobAddGangHu(int chair, int source, int tile);
    virtual int ResolveDiscardHu(int chair, int source, int tile);
    virtual int ResolveSelfDrawnHu(int chair, int source, int tile);
    virtual int OnJokerThrown(int chair, int tile);
    virtual int OnPlainThrown(int chair, int tile);
    virtual int IsWallExhausted(int ignored);
    virtual int IsWallExhausted2(int ignored);
    virtual int TurnPassesAfterGang(int chair);
    virtual int GetPossibleClaims(int chair, int tile, HuResult& result, int mask);
    virtual int CanPengWith(int chair, int tile);
    virtual int CanGangWith(int chair, int tile, int way);
    virtual int CanAddGangWith(int chair, int tile);
    virtual int CanChiWith(int chair, int tile);
    virtual int CanFlowerWith(int chair, int tile);
    virtual int CanHuWithFirst(int chair, int tile);
    virtual int CanHuWith(int chair, int tile, HuResult& result, int way);
    virtual int CheckHu(int chair, int tile, HuResult& result, int way);
    virtual int AnalyseHu(int chair, int tile, HuResult& result, int way);
    virtual int AnalyseHuVia(int chair, int tile, HuResult& result, int way);
    virtual int JudgeFans(int chair, int tile, HuResult& result, int way);
    virtual int GetHuWayFlags(int ignored);
    virtual int HuNoticeCode(int chair);
    virtual int ComputeWinScores(GameResultRecord& record, int a, int b, int* points);
    virtual int ApplyLiability(GameResultRecord& record, int a, int b, int* points);
    virtual int AddExtraScores(GameResultRecord& record, int a, int b, int* points);
    virtual int ResetClaimState();
    virtual int ClearClaimFlags();
    virtual int CollectClaims(const ClaimRequest& request, int* out);
    virtual int HasPengMeld(int chair, const int* tiles, int n);
    virtual int RemovePengMeld(int chair, const int* tiles, int n);
    virtual int HasAddGangOf(int chair, const int* tiles, int n);
    virtual int SameShapeOf(int a, int b);
    virtual int IndexInList(const std::vector<int>& list, int tile);
    virtual int CountSuitsUsed(const int* counts);
    virtual int SuitOfShape(int shape, int useSubstitute);
    virtual int CountMeldSuits(const HuResult& result, int useSubstitute, int* out);
    virtual int CountExposedSuits(int chair, int useSubstitute, int* out);
    virtual int HasExposedMelds(int chair);
    virtual int ExposedAll258(int chair);
    virtual int ConcealedSuitCheck(int chair);
    virtual int JudgeHeavenly(int chair, int tile, HuResult& result, int way);
    virtual int JudgeEarthly(int chair, int tile, HuResult& result, int way);
    virtual int JudgeBanker(int chair, int tile, HuResult& result, int way);
    virtual int JudgeAllPungs(int chair, int tile, HuResult& result, int way);
    virtual int JudgeOneSuit(int chair, int tile, HuResult& result, int way);
    virtual int JudgeMixedSuit(int chair, int tile, HuResult& result, int way);
    virtual int JudgeHonoursOnly(int chair, int tile, HuResult& result, int way);
    virtual int JudgeNoJokers(int chair, int tile, HuResult& result, int way);
    virtual int JudgeNaturalJokers(int chair, int tile, HuResult& result, int way);
    virtual int JudgeThreeJokers(int chair, int tile, HuResult& result, int way);
    virtual int JudgeFourJokers(int chair, int tile, HuResult& result, int way);
    virtual int JudgeGangDraw(int chair, int tile, HuResult& result, int way);
    virtual int JudgeSingleWait(int chair, int tile, HuResult& result, int way);
    virtual int JudgeLastWallTile(int chair, int tile, HuResult& result, int way);
    virtual int JudgeJokerStreak(int chair, int tile, HuResult& result, int way);
    virtual int JudgeConcealed(int chair, int tile, HuResult& result, int way);
    virtual int JudgeLastTile(int chair, int tile, HuResult& result, int way);

    int nClaimWait;
    int nRecordParamC;
    int HuOptions;
    int nOptions3;
    // The tile tests this table plays by, the constructor's (the standard ones where it gave none).
    TileRuleCallbacks tileRules;
    int nClearedWords[2] = {};
    int bAnyChairFlagA1 = 0;
    int nBankerStay = 1;
    int nJokerTile2 = -1;
    int nDealt = 0;
    int nTailDrawn = 0;
    int nNextDraw = 0;
    int claimFlags[4] = {};
    int claimState[4] = {};
    int nGangTile = -1;
    int nGangChair = -1;
    int nGangFromChair = -1;
    int jokerThrows[4] = {};
    int nStreakChair = -1;
    int nStreakCount = 0;
    int nGangDraws = 0;
    DWORD dwAnnounceTick = 0;
    std::vector<TableMeld> pengMelds[4];
    std::vector<TableMeld> chiMelds[4];
    std::vector<TableMeld> gangMelds[4];
    std::vector<TableMeld> concealedGangMelds[4];
    std::vector<TableMeld> addGangMelds[4];
    std::vector<int> discards[4];
    std::vector<int> flowers[4];
    int pengFeeds[4][4] = {};
    int chiFeeds[4][4] = {};
    int gangFeeds[4][4] = {};
    int draws[4] = {};
    int huValues[4] = {};
    HuResult huResults[4] = {};
    int nLoserChair = -1;
    int nWinner = -1;
    int nWinnerCount = 0;
    int nWinTile = -1;

protected:
    // The meld tables hold four chairs: a chair a request names is checked
    // against them before it indexes anything.
    static bool IsMeldChair(int chair) { return chair >= 0 && chair < 4; }
    bool ValidClaimChair(int chair) const { return ValidChair(chair) && IsMeldChair(chair); }
    const int* ChairCounts(int chair) const { return handCounts[chair]; }
    // The hand a hu test looks at: the chair's shape counts, less the drawn
    // tile when the win is self-drawn (the tile is passed on its own).
    void CountsForHu(int chair, int tile, int way, int (&counts)[kCountSize]) const
    {
        std::copy(handCounts[chair], handCounts[chair] + kCountSize, counts);
        const int shape = tile >= 0 ? GetTileShape(tile, nRuleOptions) : kInvalidShape;
        if ((way & hu_way::kSelfDrawn) && IsCountableShape(shape) && counts[shape] > 0) {
            --counts[shape];
        }
    }
    bool Frozen() const { return (nState & table_state::kFrozen) != 0; }
    bool ClaimsOpen() const { return (nState & table_state::kClaimsOpen) != 0; }
    bool JokerStreakRunning() const;
    // The tile is the source's, just thrown.
    bool ThrownBy(int tile, int source);
    bool WithinClaimHold(DWORD since) const;
    // A claim on a discard from a chair other than the source, with the hand
    // tiles it names, while claims are open and no joker streak binds them.
    bool ClaimOnDiscardFits(const ClaimRequest& r, int handTiles);
    // The chair is to throw and may lay a gang or a flower from its own hand.
    bool OwnTurnToLay(int chair);
    // The claim kinds of mask (1 peng, 2 gang, 4 chi, 8 hu) the chair could
    // make on the tile; peng and gang only when allowed.
    int PossibleClaims(int chair, int tile, HuResult& result, int mask, bool pengAndGang);
    // Some chair other than the claimer has one of the claim kinds.
    bool OtherChairClaims(int claimer, int kinds) const;
    // One win test whose result is not kept.
    bool WinsWith(int chair, int tile, int way);
    // The announced gang on the tile from source, robbed by another chair.
    bool RobsAnnouncedGang(int chair, int source, int tile) const;
    bool CanRobGang(int chair, int tile);
    // The first chair other than the gang's own and its source that could rob it, or -1.
    int FirstRobber(const ClaimRequest& r);
    // Words 0 to 3 the claimer, the source, the tile and the gang kind; from
    // word 4, per chair, 8 when it could rob the gang (nobody is asked when
    // robbing is not allowed). Returns how many could.
    int CollectRobbers(const ClaimRequest& r, int* out, bool robbingAllowed);
    void RemoveFromDiscards(int source, int tile);
    void TakeIntoMeld(int chair, int tile, int state);
    // The steps a peng, a chi and a gang on a discard share: the hand tiles
    // and the claimed tile into a new meld, the tile out of the source's
    // discards, the feed counted. A gang owes a replacement draw, a peng or a
    // chi ends the replacements.
    bool TakeClaimedTiles(const ClaimRequest& r, int handTiles, int handState, int claimedState, bool gang,
        std::vector<TableMeld> (&melds)[4], int (&feeds)[4][4]);
    // The steps a concealed and an added gang share: a replacement draw owed,
    // the three named tiles (taken from the hand, or raised from the peng they
    // lie in) and the fourth into a new meld, the turn after a gang.
    bool LayOwnGang(const ClaimRequest& r, bool addedToPeng, std::vector<TableMeld> (&melds)[4]);
    // The chair's five meld lists: pengs, chis, gangs, concealed and added gangs.
    std::array<const std::vector<TableMeld>*, 5> MeldListsOf(int chair) const;
    bool HasGangOrFlower(int chair) const
    {
        return IsMeldChair(chair)
            && (!gangMelds[chair].empty() || !concealedGangMelds[chair].empty() || !addGangMelds[chair].empty()
                || !flowers[chair].empty());
    }
    int ThrowWaitMs() const;
    // The head draw once the wall is known not to be exhausted: the position
    // drawn, or -1 when the head has reached the joker indicator or finds no
    // tile (a slot that has left the wall is passed once).
    int TakeFromHead(int chair);
    // The winners by hu value: the lowest chair, the highest and how many.
    struct Winners {
        int first = -1;
        int last = -1;
        int count = 0;
    };
    Winners CountWinners() const;
    // The hand-end word from the last winner's way bits and the winner count.
    static int HandEndWordOf(int hand, int winners);
    // The chair alone tries to win on the tile; on a win it is the one winner
    // and the tile the winning tile.
    bool WinsAlone(int chair, int tile, int way);
    // Every chair but the source (and one excluded chair) tries to win on the tile.
    int ResolveOnOthers(int source, int excluded, int tile, int way, int loser);
    // Runs one resolution: hu values cleared first; with a winner the claims
    // end, without one the hu results it may have written are put back.
    template <typename Resolve> int ResolveKeepingResults(Resolve resolve);
};

template <typename Resolve> int CMJTable::ResolveKeepingResults(Resolve resolve)
{
    for (int& value : huValues) {
        value = 0;
    }
    HuResult saved[4];
    std::copy(std::begin(huResults), std::end(huResults), saved);
    const int n = resolve();
    if (n > 0) {
        ResetClaimState();
        ClearClaimFlags();
        return n;
    }
    std::copy(std::begin(saved), std::end(saved), huResults);
    return n;
}

} // namespace rules
