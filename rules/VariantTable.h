// The table of this variant: an exhaustive hand search that keeps the
// decomposition worth the most fans, the variant's winning kinds and
// scoring, claim priorities and holding, round preparation, draws and
// throws, and its records. Its four chairs are built into its rules.
#pragma once

#include "rules/MJTable.h"

#include <string>

namespace rules {

// The names and fan values of the variant's winning kinds, by counter row.
extern const char HuNameTable[32][16];
extern const int FanValueTable[32];

namespace variant_fan {
inline constexpr int kRobGang = 0;
inline constexpr int kSelfDrawn = 1;
inline constexpr int kJokerPair = 2;
inline constexpr int kJokerStreak = 3;
inline constexpr int kGangDraw = 4;
inline constexpr int kSevenPairs = 6;
inline constexpr int kLuxurySevenPairs = 7;
inline constexpr int kHeavenly = 8;
inline constexpr int kEarthly = 9;
inline constexpr int kTenHonours = 10;
} // namespace variant_fan

// Fan values and scores saturate here, so streaks and repeated doublings
// never overflow.
inline constexpr long long kFanCap = 1LL << 24;

// The dice bonus: the first pair sums above 9 or shows two equal dice.
inline bool DiceBonusOf(const int* dice)
{
    return dice[0] > 0 && (dice[0] + dice[1] > 9 || dice[0] == dice[1]);
}

// The variant's construction values, as the client and the test server pass them.
struct VariantTableParams {
    int nTableId = -1;
    int nUnitFactor = -1;
    int nLevelBase = 1;
    int nChairCount = 4;
    std::uint32_t nRuleOptions = kVariantRuleOptions;
    int nOptions2 = 0;
    int nCountLimit = 3;
};

class CVariantTable : public CMJTable {
public:
    CVariantTable(int nTableId, int nUnitFactor, int nLevelBase, int nChairCount, std::uint32_t nRuleOptions,
        int nOptions2, int nCountLimit, int nTileCount, int nCopies, int nHandCapacity, int nKeptBack, int nShapeCount,
        int nSuitBase, int nShapeCount2, const int* optionBlock, int nThrowWait, int nRecordParamA, int nRecordParamB,
        int nBidHigh, int nBidLow, int nBidDefault, int nClaimWait, int nRecordParamC, int HuOptions, int nOptions3,
        SuitCallback suit, RankCallback rank, ShapeTestCallback flower, ShapeTestCallback honour,
        ShapeTestCallback joker, SubstituteCallback substitute);
    // The variant's own values (the client's 31 arguments).
    explicit CVariantTable(const VariantTableParams& params = {});

    // The settings file with the sections "throwwait" and "pgchwait".
    void SetSettingsPath(std::string path) { m_settingsPath = std::move(path); }

    ~CVariantTable() override;
    int Reset(bool full) override;
    int PrepareRound() override;
    int FinishDeal() override;
    int GetSnapshotSize() override;
    int FillSnapshot(void* out, int size, int chair, int hide) override;
    int GetStartRecordSize() override;
    int FillStartRecord(void* out, int size, int chair, int hide) override;
    int GetResultRecordSize() override;
    int FillResultRecord(GameResultRecord& record, int a, int b) override;
    int ComputeScores(GameResultRecord& record, int a, int b, int* points) override;
    int IsBankerWin(const GameResultRecord& record, int a, int b) override;
    int IsPlaying(int a, int b) override;
    int GetPenalty(int base) override;
    int FillAutoThrow(ThrowRequest& request) override;
    int GetWallBreakPos() override;
    int NextFirstPlayer(const GameResultRecord& result, int arg) override;
    int ShuffleDeck() override;
    int IsDeckValid() override;
    int ThrowTile(int chair, const int* tiles) override;
    int GetSuit(int tile) override;
    int GetRank(int tile) override;
    int CheckThrow(int chair, const int* tiles, int a, int b, int* out) override;
    int DecideNextBanker(const GameResultRecord& result, int ignored) override;
    int IsClaimWaitOver(int discarder) override;
    int DrawTile(int chair) override;
    int MayClaim(int chair, int discarder) override;
    int CheckPeng(const ClaimRequest& request) override;
    int CheckChi(const ClaimRequest& request) override;
    int CheckGang(const ClaimRequest& request) override;
    int CheckAddGang(const ClaimRequest& request) override;
    int HoldPeng(const ClaimRequest& request) override;
    int HoldChi(const ClaimRequest& request) override;
    int HoldGang(const ClaimRequest& request) override;
    int HoldAddGang(const ClaimRequest& request) override;
    int CheckHuClaim(ClaimRequest& request) override;
    int MarkChairDone(int chair) override;
    int ApplyFlower(const ClaimRequest& request) override;
    int DrawFromTail(int chair) override;
    int OnPengApplied(const ClaimRequest& request) override;
    int OnChiApplied(const ClaimRequest& request) override;
    int OnGangApplied(const ClaimRequest& request) override;
    int OnConcealedGangApplied(const ClaimRequest& request) override;
    int OnAddGangApplied(const ClaimRequest& request) override;
    int ResolveHu(const ClaimRequest& request) override;
    int GetPossibleClaims(int chair, int tile, HuResult& result, int mask) override;
    int CanChiWith(int chair, int tile) override;
    int CanHuWith(int chair, int tile, HuResult& result, int way) override;
    int CheckHu(int chair, int tile, HuResult& result, int way) override;
    int AnalyseHu(int chair, int tile, HuResult& result, int way) override;
    int JudgeFans(int chair, int tile, HuResult& result, int way) override;
    int GetHuWayFlags(int ignored) override;
    int ApplyLiability(GameResultRecord& record, int a, int b, int* points) override;
    int AddExtraScores(GameResultRecord& record, int a, int b, int* points) override;
    int ResetClaimState() override;
    int CollectClaims(const ClaimRequest& request, int* out) override;
    int JudgeGangDraw(int chair, int tile, HuResult& result, int way) override;
    int JudgeConcealed(int chair, int tile, HuResult& result, int way) override;
    int JudgeLastTile(int chair, int tile, HuResult& result, int way) override;

    virtual int GetResultBonus();
    virtual int FillChairResult(int chair, ChairResultEntry& entry, const HuResult& result);
    virtual int CountLuxuryKongs(const HuResult& result);
    virtual int CountGangs(int chair);
    virtual int SortInts(int* values, int n);
    virtual int SpareRuleHook();
    virtual int SumFans(const int* counters, int n);
    virtual int GetHandCounts(int chair, int* counts, int flags);
    virtual int BuildMeldList(int chair, HuResult& result, int flags);
    virtual int SpareMeldHook();
    virtual int CheckMeld(const MeldEntry& a, const MeldEntry& b);
    virtual int ClaimPriority(int claimer, int discarder, int kind);
    virtual int FindBestFan(int chair, HuResult& best);
    virtual int CheckHuEntry(const int* counts, int tile, int j1, int j2, std::uint32_t opts, int huOpts,
        HuResult& best, int way, int chair);
    virtual int SearchMelds(int* counts, int jokers1, int jokers2, int jokerShape1, int jokerShape2, int winningShape,
        std::uint32_t opts, int huOpts, HuResult& best, int& bestValue, int pairTaken, int chair, int tile,
        const HuResult& working, int way, int fanTarget, int& depth);
    virtual int HoldHu(const ClaimRequest& request);
    virtual int CheckTenHonoursHu(int claimer, int other, int tile);
    virtual int RecordHu(int chair, int supplier, int tile);
    virtual int UpdateRotation(int chair);

    // Members of the variant (per chair: four entries).
    int resultWords[4] = {};
    int shapesSinceDiscard[4][49] = {};
    int rotation[4] = {};
    int heldPriority[4] = {};
    int answered[4] = {};
    int discardsThisHand[4] = {};
    int feedCounts[4][4] = {};
    int liabilityShapes[4][2] = {};
    int nFanTarget = 100;
    int jokerStreak[4] = {};
    int lastDrawnTile[4] = { -1, -1, -1, -1 };
    int nDrawnHandsInRow = 0;
    int honourStreak[4] = {};
    int gangDraw[4] = {};
    int scoreHistory[4][100] = {};
    int scoreTotals[4] = {};

private:
    bool OtherChairHasJokerStreak(int chair) const;
    bool ChairAnswered(int chair) const { return IsMeldChair(chair) && answered[chair] != 0; }
    int HoldAgainst(int claimer, int discarder, int kind, DWORD since);
    // The claim waits at its priority while the hold lasts; after it, the
    // claimer counts as answered and goes ahead.
    int HoldAtPriority(int claimer, int priority, DWORD since);
    // The claimer is no chair, or a claim held earlier ranks above this one.
    bool OutrankedByAHeldClaim(const ClaimRequest& r, int kind);
    bool AnyPriorityAbove(int priority) const;
    int SearchTry(int* counts, int jokers1, int jokers2, int jokerShape1, int jokerShape2, int winningShape,
        std::uint32_t opts, int huOpts, HuResult& best, int& bestValue, int pairTaken, int chair, int tile,
        const HuResult& working, int way, int fanTarget, int& depth, int kind, const int (&shapes)[4],
        int jokersNeeded);
    void CountFeed(int taker, int giver);
    // A peng record whose tiles no added gang has taken over.
    bool PengStillStands(const TableMeld& meld);
    // A peng or a chi from the source: the feed counted, the chair's honour
    // streak and gang draws ended. True at the third such meld from that source.
    bool CountMeldFeed(const ClaimRequest& r);
    void RecordChiLiability(int chair, const ClaimRequest& request);
    // A concealed or an added gang: the chair's gang draws go on.
    int OnOwnGangApplied(const ClaimRequest& request);

    std::string m_settingsPath;
};

} // namespace rules
