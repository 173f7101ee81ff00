// The root of the table chain: who is entered at a table, who sits where,
// the state word, the turn, sides, banker, rounds, dice, the start checks and
// the settlement of a hand. Derived classes add the tile game and mahjong.
// Not safe for concurrent calls: an owner on several threads holds `lock`.
#pragma once

#include "platform/base/Random.h"
#include "platform/base/TickClock.h"
#include "rules/TableRecords.h"
#include "rules/TableTypes.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace rules {

namespace table_state {
// Each value is one bit of its own, so several can be on in one word: kPlaying | kClaimsOpen is
// 0x401. Test a state by masking its bit, as comparing the whole word fails as soon as another bit
// is on.
inline constexpr int kPlaying = 0x1;
inline constexpr int kBidding = 0x2;
inline constexpr int kChiMade = 0x20;
inline constexpr int kPengMade = 0x40;
inline constexpr int kGangMade = 0x80;
inline constexpr int kMustThrow = 0x100;
inline constexpr int kBit200 = 0x200;
inline constexpr int kClaimsOpen = 0x400;
inline constexpr int kBit1000 = 0x1000;
inline constexpr int kFrozen = 0x1000000;
inline constexpr int kGangAnnounced = 0x2000000;
inline constexpr int kAddGangAnnounced = 0x4000000;
inline constexpr int kBit8000000 = 0x8000000;
} // namespace table_state

// The start parameters that StartGame checks and stores.
struct StartParams {
    int nDepositBase = 0;
    int nMinDeposit = 0;
    int nFeeUnit = 0;
    int nForfeitCap = 0;
    int nForfeitFeePercent = 0;
    int nResultLimit = 0;
    int nFeeMode = 0;
    int nFixedFee = 0;
    int nDepositUnitCap = 0;
    int nPlayTimeLimit = 0;
    int nScoreUnitArg = 0;
    int nMinScore = 0;
    int nMaxScore = 0x7FFFFFFF;
    int nPlayerBoutLimit = 0x7FFFFFFF;
    int nTableBoutLimit = 0x7FFFFFFF;
};

// Word 0 the chair count, then from word 5 one 13-word entry per chair.
struct SeatList {
    // The array has room for kMaxChairs entries whatever word 0 says, so the size is fixed. The
    // entry of chair c starts at word 5 + 13 * c: chair 2 has words 31 to 43.
    int nWords[5 + 13 * kMaxChairs];
};

// Keeps one table's people, settings and running hand in a single object, with virtual methods
// that derived classes may override. The per-chair arrays share one chair number as their index.
// The fields are public, so outside code can change them without passing through a method and must
// then keep the rules between them itself.
class CGameTable {
public:
    // nChairCount must not exceed kMaxChairs: ValidChair compares with nChairCount alone, while
    // the per-chair arrays have kMaxChairs elements. The fields named like these arguments have no
    // initialiser in the class, nor have m_clock and m_random, so the constructor has to set them.
    CGameTable(int nTableId, int nUnitFactor, int nLevelBase, int nChairCount, std::uint32_t nRuleOptions,
        int nOptions2, int nCountLimit);
    CGameTable(const CGameTable&) = delete;
    CGameTable& operator=(const CGameTable&) = delete;

    // Seams: time and randomness, injected by tests (defaults: the system
    // clock and the process generator).
    void SetClock(const platform::TickClock* clock);
    void SetRandom(platform::RandomSource* random);
    // DWORD is unsigned and 32 bits wide, so a later tick minus an earlier one stays right when
    // the counter wraps: 5 - 0xFFFFFFFB is 10. Compare differences, not the ticks themselves.
    // m_clock is used without a null test.
    DWORD Now() const { return m_clock->Ticks(); }
    platform::RandomSource& Random() const { return *m_random; }

    // The owner's result block for ApplySavedResult.
    void SetSavedResult(const GameResultRecord& record, int size, int arg);

    virtual ~CGameTable();
    virtual int Initialize();
    virtual int Reset(bool full);
    virtual int ResetAll();
    virtual int ClearChair(int chair);
    virtual DWORD ResetGameState();
    virtual int RemoveUser(DWORD userId, int chair);
    virtual int RemoveLookerOn(DWORD userId, bool deleteObject);
    virtual int RemovePlayer(DWORD userId, bool deleteObject);
    virtual int IsPlayer(DWORD userId);
    virtual int IsLookerOn(DWORD userId);
    virtual int IsValidChair(int chair);
    virtual TableUser* FindPlayer(DWORD userId);
    virtual TableUser* FindLookerOn(DWORD userId);
    virtual int PrepareRound();
    virtual int FinishDeal();
    virtual int RollDice();
    virtual int StartGame(int& chair, const StartParams& params);
    virtual int EndGame(const GameResultRecord& result, int arg);
    virtual int SetChairFlag2(int chair);
    // WriteTableState takes its length from here, so an override changes how much of the shared
    // TableStateRecord goes out.
    virtual int GetTableStateSize();
    virtual int FillTableState(void* out, int size, int chair, int hide);
    virtual int GetSnapshotSize();
    virtual int FillSnapshot(void* out, int size, int chair, int hide);
    virtual int GetStartRecordSize();
    virtual int FillStartRecord(void* out, int size, int chair, int hide);
    virtual int GetResultRecordSize();
    virtual int FillResultRecord(GameResultRecord& record, int a, int b);
    virtual int ComputeResultFlags(const GameResultRecord& record, int a);
    virtual int ComputeExtraResultFlags(const GameResultRecord& record, int a);
    virtual int IsIdle();
    virtual int CountSides();
    virtual int CountSideChairs(int side);
    virtual int CountOtherSideChairs(int side);
    virtual int FindNextChairOfSide(int chair, int side);
    virtual int FindNextChairNotOfSide(int chair, int side);
    virtual int SetupSides();
    virtual int OnEndGame(const GameResultRecord& result, int arg);
    virtual int SameSide(int a, int b);
    virtual int StartRound();
    // An override has to repeat the ignored parameter as well; without it the method would hide
    // this one, and calls through the base class would not reach it.
    virtual int AddRoundTotal(const GameResultRecord& result, int ignored);
    virtual int GetCurrentChair();
    virtual int SetCurrentChair(int chair);
    virtual DWORD RestartTurnClock();
    virtual int NextChair(int chair);
    virtual int PrevChair(int chair);
    virtual int BankerStarts();
    virtual int ChooseBanker();
    virtual int NextBanker(const GameResultRecord& result, int ignored);
    virtual int ResultHandEndOf(const GameResultRecord& result, int ignored);
    virtual int ResultFlagsOf(const GameResultRecord& result, int ignored);
    virtual int SetStateBits(int bits);
    virtual int ClearStateBits(int bits);
    virtual int AssignState(int word);
    virtual int MarkStarted();
    virtual int TouchState();
    virtual int SetStateBit1000();
    virtual int ClearStateBit1000();
    virtual int ComputeScores(GameResultRecord& record, int a, int b, int* points);
    virtual int IsBankerWin(const GameResultRecord& record, int a, int chair);
    virtual int Hook60();
    virtual int Hook61();
    virtual int CountUp(int chair);
    virtual int SetHandEnd(int ignored, bool flag);
    virtual int SetDrawn(int ignored);
    virtual int GetScoreUnit(int given);
    virtual int GetDepositUnit(int base);
    virtual int GetLevel(int value, int base);
    virtual int ComputeLevels(const int* scores, const int* deltas, int* out);
    virtual int LevelMultiplierOf(const int* values, int ignored);
    virtual int DepositUnitOf(const int* values, int factor);
    virtual int FillLevelNames(GameResultRecord& record, int ignored, const LevelNameMap& levelNames);
    virtual int StoreDepositUnit(GameResultRecord& record, int ignored1, int ignored2);
    virtual int SumChairs(const int* values);
    virtual int SettleScores(const int* deposits, int* deltas);
    virtual int ChargeTableFee(int* deltas, int* fees);
    virtual int FeeCap();
    virtual int CheckZeroSum(int* deltas, int* fees, int totalFee);
    virtual int ApplyResult(const GameResultRecord& record, int ignored);
    virtual int ClearResultDeltas(GameResultRecord& record, int ignored);
    virtual int FillChairResults(const GameResultRecord& record, int ignored, ResultReportEntry* entries);
    virtual int GetPlayTime(int& seconds, int& minutes);
    virtual int ComputeDeposits(GameResultRecord& record, int a, int* scoreDeltas, int* depositDeltas);
    virtual int AccumulateDeltas(
        const int* unitScoreDeltas, const int* unitDepositDeltas, int* scoreDeltas, int* depositDeltas);
    virtual int IsPlaying(int a, int b);
    virtual int ChairLeftWithin(int chair, int seconds);
    virtual int TurnOwnerIfTimedOut(int chair, int seconds);
    virtual int SideRelation(int i, int j, int a);
    virtual int GetPenalty(int a);
    virtual int ComputeForfeit(int chair, int units, int& fee);
    virtual int ShareAmong(int chair, int payer, int amount);
    virtual int FillSeatList(SeatList& out, const LevelNameMap& levelNames);
    virtual int AnyChairFlag100000();
    virtual int SomeChairLacksFlag4();
    virtual int ReachedResultLimit(const GameResultRecord& record, int ignored);
    virtual int AnyChairFlag400();
    virtual int AnyChairFlag80000();
    virtual int AnyChairFlag200();
    virtual int AnyChairExtraFlag1();
    virtual int HasUsers();
    virtual int AnyChairExtraFlag1b();
    virtual int IsFirstBout();
    virtual int Hook102();
    virtual int FinishResult(GameResultRecord& record, int a, int b, bool keepScores, const LevelNameMap& levelNames);
    virtual int FillResultHeader(const GameResultRecord& record, int a, int ignored, int value,
        ResultReportHeader& header, ResultReportEntry* entries);
    virtual int AddChairTotals(const ResultReportEntry* entries);
    virtual int ApplySavedResult(const ResultReport& block, const LevelNameMap& levelNames);
    virtual int GetUserTag(DWORD userId);
    virtual int StartedWithin(int seconds);

    // Fields, in the system's order.
    int nTableId;
    // A std::mutex is not recursive: a thread that holds it must not lock it again, so code called
    // under the owner's lock has to leave it alone.
    std::mutex lock;
    int nUnitFactor;
    int nLevelBase;
    int nChairCount;
    std::uint32_t nRuleOptions;
    int nOptions2;
    int nCountLimit;
    // The map owns the users: erasing an entry destroys its TableUser. The objects sit behind
    // unique_ptr, so their addresses hold when the map grows, which the pointers in seats rely on.
    std::unordered_map<DWORD, std::unique_ptr<TableUser>> users;
    // Ids and not pointers, so an entry left behind here cannot dangle, but it can name a user who
    // is no longer in users.
    std::unordered_set<DWORD> lookerOnSets[kMaxChairs];
    // Plain pointers to objects that users owns, null at first. Clear every seat that refers to a
    // user along with erasing that user, or the seat is left pointing at freed memory.
    TableUser* seats[kMaxChairs] = {};
    int chairFlagsA[kMaxChairs] = {};
    int chairUserFlags[kMaxChairs] = {};
    int chairExtraFlags[kMaxChairs] = {};
    int bAllFlag2 = 0;
    int bDepositsInPlay = 0;
    int bAllFlag4000 = 0;
    int nOwnerWords[3] = {};
    int bRejoinAllowed = 0;
    int nDepositBase = 0;
    int nMinDeposit = 0;
    int nFeeUnit = 0;
    int nForfeitCap = 0;
    int nForfeitFeePercent = 0;
    int nResultLimit = 0;
    int nFeeMode = 0;
    int nFixedFee = 0;
    int nDepositUnitCap = 0;
    int nPlayTimeLimit = 0;
    int nMinScore = 0;
    // Initialised to 0, unlike StartParams::nMaxScore; with nMinScore also 0, the bounds admit
    // only 0 until they are set.
    int nMaxScore = 0;
    int nRound = 0;
    int nBoutCount = 0;
    int nBanker = 0;
    int chairSides[kMaxChairs] = {};
    int nLastResultFlags = 0;
    DWORD chairLeaveTicks[kMaxChairs] = {};
    char szGameId[32] = {};
    int nDice[4] = {};
    int nState = 0;
    DWORD dwStateTick = 0;
    // -1 fails ValidChair, so it stands for no chair at all; check it before using it as an index.
    // nBanker, by contrast, starts at the real chair 0.
    int nCurrentChair = -1;
    DWORD dwTurnTick = 0;
    DWORD dwTurnStartTick = 0;
    DWORD dwStartTick = 0;
    int chairWordsA[kMaxChairs] = {};
    int chairTurnTime[kMaxChairs] = {};
    int chairWordsB[kMaxChairs] = {};
    int chairWordsC[kMaxChairs] = {};
    int chairWordsD[kMaxChairs] = {};
    int chairStatus[kMaxChairs] = {};
    int nScoreUnit = 0;
    int nDepositUnit = 0;
    int nHandEnd = 0;
    int chairCarry[kMaxChairs] = {};
    int chairMultiplier[kMaxChairs] = {};
    int chairCounters[kMaxChairs] = {};
    DWORD dwResetTick = 0;
    // Owned here and null until a record is kept, so test it before reading. nSavedResultSize and
    // nSavedResultArg belong to this record and have to change along with it.
    std::unique_ptr<GameResultRecord> pSavedResult;
    int nSavedResultSize = 0;
    int nSavedResultArg = -1;
    int nSavedResultExtra = 0;

protected:
    int ChairCount() const { return nChairCount; }
    // Chairs run from 0 to nChairCount - 1: with 4 chairs, 3 passes while 4 and -1 fail. Only the
    // range is tested, so seats[chair] may still be null.
    bool ValidChair(int chair) const { return chair >= 0 && chair < nChairCount; }
    void FreeSavedResult();
    // Each class's part of the state record, after its base's.
    void FillGameStatePart(TableStateRecord& out);
    // Writes the first GetTableStateSize() bytes of the record, the buffer cleared first.
    int WriteTableState(const TableStateRecord& record, void* out, int size);
    // Writes the whole record into the owner's buffer, cleared first; 0 when
    // there is no buffer or the record does not fit.
    template <typename Record> static int WriteClearedRecord(const Record& record, void* out, int size)
    {
        // The size has to be tested before the cast, which would turn -1 into the largest size_t
        // and make memset run far past the buffer.
        if (!out || size < 0) {
            return 0;
        }
        // Clears the full size given, so bytes after a shorter record are zero and not leftovers.
        // The old contents are gone even when WriteRecord then reports failure.
        std::memset(out, 0, static_cast<std::size_t>(size));
        return WriteRecord(record, out, static_cast<std::size_t>(size)) ? 1 : 0;
    }
    int AccumulateTurnTime();

private:
    // What StartGame sets for a bout, and the bout and round counts.
    void ClearGameSettings();
    // Drops the user's object, and every seat that points at it.
    void DeleteUserObject(DWORD userId);

    // These plain pointers do not keep the clock or the generator alive: both objects must last as
    // long as Now() and Random() may be called.
    const platform::TickClock* m_clock;
    platform::RandomSource* m_random;
};

} // namespace rules
