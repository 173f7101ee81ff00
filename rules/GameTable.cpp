/*
 * Keeps the state of one game table and carries it through a game: seating users, starting a bout,
 * tracking whose turn it is, and working out scores, deposits and fees at the end. StartGame
 * checks the seats and fixes the units and limits; FinishResult then builds a result record from
 * the chair multipliers and writes it back to the seated users, and EndGame clears the per-game
 * state for the next bout. The users map owns the user objects, while seats holds plain pointers
 * into it, so both must change together. Several steps here are plain defaults that return a
 * constant or ignore their arguments.
 */
#include "rules/GameTable.h"

#include "foundation/RandomId.h"
#include "platform/base/SaturatingInt.h"
#include "rules/TableFunctions.h"
#include "rules/TileRules.h"

#include <cmath>
#include <cstring>

namespace rules {

namespace {

// Keeps the count within 1 to kMaxChairs: the chair loops index arrays by it, and NextChair and
// PrevChair divide by it, so zero must not get through.
int ClampChairCount(int n)
{
    return n < 1 ? 1 : (n > kMaxChairs ? kMaxChairs : n);
}

// Takes the array by reference so that its length comes from the type; a bare pointer will not
// compile here.
template <typename T, std::size_t N> void Zero(T (&array)[N])
{
    for (T& v : array) {
        v = T {};
    }
}

// A class without the record leaves the owner's buffer cleared.
void ClearBuffer(void* out, int size)
{
    if (out && size > 0) {
        std::memset(out, 0, static_cast<std::size_t>(size));
    }
}

} // namespace

CGameTable::CGameTable(
    int tableId, int unitFactor, int levelBase, int chairCount, std::uint32_t ruleOptions, int options2, int countLimit)
    : nTableId(tableId)
    , nUnitFactor(unitFactor)
    , nLevelBase(levelBase)
    , nChairCount(ClampChairCount(chairCount))
    , nRuleOptions(ruleOptions)
    , nOptions2(options2)
    , nCountLimit(countLimit)
    , m_clock(&platform::SystemClock())
    , m_random(&platform::RandomSource::Process())
{
    // The derived part does not exist yet during construction, so the call names this class's own
    // Reset.
    CGameTable::Reset(true);
}

CGameTable::~CGameTable()
{
    // Any derived part is already destroyed at this point, hence the qualified call again.
    CGameTable::Reset(true);
}

// Null brings back the system clock. The table keeps the bare pointer, so a clock passed in must
// outlive its use here.
void CGameTable::SetClock(const platform::TickClock* clock)
{
    m_clock = clock ? clock : &platform::SystemClock();
}

// Null goes back to the process-wide source. As with the clock, the caller keeps ownership and
// must keep the object alive.
void CGameTable::SetRandom(platform::RandomSource* random)
{
    m_random = random ? random : &platform::RandomSource::Process();
}

// Stores a copy, so the caller's record may go away afterwards. ApplySavedResult treats a size of
// 0 as no saved result, whatever the record holds.
void CGameTable::SetSavedResult(const GameResultRecord& record, int size, int arg)
{
    pSavedResult = std::make_unique<GameResultRecord>(record);
    nSavedResultSize = size;
    nSavedResultArg = arg;
}

void CGameTable::FreeSavedResult()
{
    pSavedResult.reset();
    nSavedResultSize = 0;
    nSavedResultArg = -1;
    nSavedResultExtra = 0;
}

int CGameTable::Initialize()
{
    return 0;
}

// A full reset also empties the seats, users and game settings. A partial one, as EndGame uses
// between bouts, keeps those along with the sides, banker, bout count and last result flags, and
// clears what belongs to a single game.
int CGameTable::Reset(bool full)
{
    if (full) {
        // The seats are emptied before users.clear() destroys the objects they point at.
        for (int i = 0; i < kMaxChairs; ++i) {
            seats[i] = nullptr;
        }
        users.clear();
        for (int i = 0; i < nChairCount; ++i) {
            lookerOnSets[i].clear();
        }
        Zero(chairFlagsA);
        Zero(chairUserFlags);
        Zero(chairExtraFlags);
        ClearGameSettings();
        for (int& side : chairSides) {
            // -1 means no side; 0 is a real side number, so zeroing would put every chair on side
            // 0.
            side = -1;
        }
        Zero(chairLeaveTicks);
        dwResetTick = Now();
    }
    Zero(nDice);
    nState = 0;
    dwStateTick = Now();
    nCurrentChair = -1;
    // A zero dwTurnStartTick means that no turn is being timed; AccumulateTurnTime and
    // FillGameStatePart both test for it.
    dwTurnTick = dwTurnStartTick = dwStartTick = 0;
    std::memset(szGameId, 0, sizeof szGameId);
    Zero(chairWordsA);
    Zero(chairTurnTime);
    Zero(chairWordsB);
    Zero(chairWordsC);
    Zero(chairWordsD);
    Zero(chairStatus);
    Zero(chairCarry);
    Zero(chairMultiplier);
    Zero(chairCounters);
    nHandEnd = 0;
    FreeSavedResult();
    return 1;
}

int CGameTable::ResetAll()
{
    return Reset(true);
}

// Empties a chair and its per-chair state but leaves the user object in users, so the user stays
// known to the table. The check is against kMaxChairs, the array size, and not against the chairs
// in use.
int CGameTable::ClearChair(int chair)
{
    if (chair < 0 || chair >= kMaxChairs) {
        return 0;
    }
    seats[chair] = nullptr;
    lookerOnSets[chair].clear();
    chairFlagsA[chair] = chairUserFlags[chair] = chairExtraFlags[chair] = 0;
    chairLeaveTicks[chair] = 0;
    chairWordsA[chair] = chairTurnTime[chair] = chairWordsB[chair] = chairWordsC[chair] = chairWordsD[chair] = 0;
    chairStatus[chair] = chairCarry[chair] = chairMultiplier[chair] = chairCounters[chair] = 0;
    chairSides[chair] = -1;
    return 1;
}

// Clears what StartGame copies or derives for a game, plus the round, bout and banker numbers.
// Reset(false) must not come through here, or the bout count would start again after each game.
void CGameTable::ClearGameSettings()
{
    bAllFlag2 = bDepositsInPlay = bAllFlag4000 = 0;
    Zero(nOwnerWords);
    bRejoinAllowed = 0;
    nLastResultFlags = 0;
    nScoreUnit = nDepositUnit = 0;
    nDepositBase = nMinDeposit = nFeeUnit = nForfeitCap = nForfeitFeePercent = nResultLimit = 0;
    nFeeMode = nFixedFee = nDepositUnitCap = nPlayTimeLimit = nMinScore = nMaxScore = 0;
    nRound = nBoutCount = nBanker = 0;
}

// Goes further than Reset(false) by dropping the settings and bout count, yet unlike Reset(true)
// it keeps users, seats, sides and chair flags.
DWORD CGameTable::ResetGameState()
{
    ClearGameSettings();
    AssignState(0);
    // Set directly and not through SetCurrentChair, which would add the running turn to the old
    // chair's time and start a new clock.
    nCurrentChair = -1;
    dwTurnTick = dwTurnStartTick = dwStartTick = 0;
    nHandEnd = 0;
    FreeSavedResult();
    dwResetTick = Now();
    return dwResetTick;
}

void CGameTable::DeleteUserObject(DWORD userId)
{
    const auto found = users.find(userId);
    if (found == users.end()) {
        return;
    }
    // No seat may keep pointing at the object about to go.
    for (TableUser*& seat : seats) {
        if (seat == found->second.get()) {
            seat = nullptr;
        }
    }
    users.erase(found);
}

// Deletes the user object and takes the id out of the looker-on set of the given chair. A chair
// out of range skips that second step, and the return value is 1 even for an unknown user.
int CGameTable::RemoveUser(DWORD userId, int chair)
{
    DeleteUserObject(userId);
    if (chair >= 0 && chair < kMaxChairs) {
        lookerOnSets[chair].erase(userId);
    }
    return 1;
}

int CGameTable::RemoveLookerOn(DWORD userId, bool deleteObject)
{
    if (deleteObject) {
        DeleteUserObject(userId);
    }
    // No chair is given, so each set is searched; erasing an id that is not there does nothing.
    for (auto& set : lookerOnSets) {
        set.erase(userId);
    }
    return 1;
}

// Returns the lowest chair the user held, or -1 if none. With deleteObject false the user leaves
// the seat but stays in users.
int CGameTable::RemovePlayer(DWORD userId, bool deleteObject)
{
    int chair = -1;
    for (int i = 0; i < kMaxChairs; ++i) {
        // The match reads the user object through the seat, so this loop has to run before
        // DeleteUserObject frees it.
        if (seats[i] && seats[i]->nUserId == userId) {
            seats[i] = nullptr;
            if (chair < 0) {
                chair = i;
            }
        }
    }
    if (deleteObject) {
        DeleteUserObject(userId);
    }
    if (chair >= 0) {
        ClearChair(chair);
    }
    return chair;
}

int CGameTable::IsPlayer(DWORD userId)
{
    return FindPlayer(userId) ? 1 : 0;
}
int CGameTable::IsLookerOn(DWORD userId)
{
    return FindLookerOn(userId) ? 1 : 0;
}
int CGameTable::IsValidChair(int chair)
{
    return ValidChair(chair) ? 1 : 0;
}

// Searches users and not seats, so a user found here need not be sitting on a chair.
TableUser* CGameTable::FindPlayer(DWORD userId)
{
    const auto found = users.find(userId);
    return found != users.end() && found->second && !found->second->bLookerOn ? found->second.get() : nullptr;
}

TableUser* CGameTable::FindLookerOn(DWORD userId)
{
    const auto found = users.find(userId);
    return found != users.end() && found->second && found->second->bLookerOn ? found->second.get() : nullptr;
}

int CGameTable::PrepareRound()
{
    nBanker = ChooseBanker();
    return 1;
}

int CGameTable::FinishDeal()
{
    return 1;
}

int CGameTable::RollDice()
{
    rules::RollDice(Random(), nDice[0], nDice[1], 0);
    rules::RollDice(Random(), nDice[2], nDice[3], 1);
    return 1;
}

// Returns 1 when the game starts, otherwise a START_ code with chair set to the first chair that
// failed. START_TABLE_BOUTS concerns the whole table and leaves chair as it was.
int CGameTable::StartGame(int& chair, const StartParams& p)
{
    // This check must come first: the loops below read seats[i] without testing for null.
    for (int i = 0; i < nChairCount; ++i) {
        if (!seats[i]) {
            chair = i;
            return START_EMPTY_CHAIR;
        }
    }
    // Counted before StartRound, which recognises the first bout by a count of exactly 1.
    ++nBoutCount;
    dwStartTick = Now();
    nScoreUnit = GetScoreUnit(p.nScoreUnitArg);
    bAllFlag2 = AllChairsHave2(chairUserFlags, nChairCount);
    bDepositsInPlay = AllChairsHave4(chairUserFlags, nChairCount);
    bAllFlag4000 = AllChairsHave4000(chairUserFlags, nChairCount);
    nDepositBase = p.nDepositBase;
    nMinDeposit = p.nMinDeposit;
    nFeeUnit = p.nFeeUnit;
    nForfeitCap = p.nForfeitCap;
    nForfeitFeePercent = p.nForfeitFeePercent;
    nResultLimit = p.nResultLimit;
    nFeeMode = p.nFeeMode;
    nFixedFee = p.nFixedFee;
    nDepositUnitCap = p.nDepositUnitCap;
    nPlayTimeLimit = p.nPlayTimeLimit;
    nMinScore = p.nMinScore;
    nMaxScore = p.nMaxScore;
    // GetDepositUnit reads bAllFlag2, nFeeMode and nDepositUnitCap, so the assignments above must
    // be done by now. Rule bit 0x400000 skips both the unit and the minimum deposit check.
    if (bDepositsInPlay && !(nRuleOptions & 0x400000)) {
        nDepositUnit = GetDepositUnit(p.nDepositBase);
        for (int i = 0; i < nChairCount; ++i) {
            if (seats[i]->nDeposit < p.nMinDeposit) {
                chair = i;
                return START_DEPOSIT_LOW;
            }
        }
    }
    // Both score limits are inclusive: a score equal to nMinScore or nMaxScore may play.
    for (int i = 0; i < nChairCount; ++i) {
        if (seats[i]->nScore < p.nMinScore) {
            chair = i;
            return START_SCORE_LOW;
        }
    }
    for (int i = 0; i < nChairCount; ++i) {
        if (seats[i]->nScore > p.nMaxScore) {
            chair = i;
            return START_SCORE_HIGH;
        }
    }
    for (int i = 0; i < nChairCount; ++i) {
        // The bout being started is counted before the test, so with a limit of 10 the tenth bout
        // passes and the eleventh is refused. Saturation keeps a huge count from wrapping to a
        // negative one that would pass.
        seats[i]->nBouts = platform::SaturatingAdd(seats[i]->nBouts, 1);
        if (seats[i]->nBouts > p.nPlayerBoutLimit) {
            chair = i;
            return START_PLAYER_BOUTS;
        }
    }
    if (nBoutCount > p.nTableBoutLimit) {
        return START_TABLE_BOUTS;
    }
    RollDice();
    // PrepareRound picks the banker, so it has to precede BankerStarts, which gives that chair the
    // first turn.
    PrepareRound();
    FinishDeal();
    MarkStarted();
    BankerStarts();
    SetupSides();
    StartRound();
    MakeRandomId(szGameId);
    return 1;
}

// Everything that reads the result or the finished game's state runs before Reset(false), which
// clears that state and frees the saved record. The new banker and the result flags survive
// because a partial reset does not touch them.
int CGameTable::EndGame(const GameResultRecord& result, int arg)
{
    nBanker = NextBanker(result, arg);
    OnEndGame(result, arg);
    AddRoundTotal(result, arg);
    nLastResultFlags = ResultFlagsOf(result, arg);
    Reset(false);
    return 1;
}

// Returns the chair passed in, even when it is invalid and nothing was set.
int CGameTable::SetChairFlag2(int chair)
{
    if (ValidChair(chair)) {
        chairStatus[chair] |= 0x2;
    }
    return chair;
}

// Serves both as the smallest buffer WriteTableState accepts and as the byte count it passes to
// WriteRecord, so it must stay in step with the record layout.
int CGameTable::GetTableStateSize()
{
    return 444;
}
int CGameTable::FillTableState(void* out, int size, int, int)
{
    auto record = std::make_unique<TableStateRecord>();
    // Clears padding and any field that is not filled below, so no stray memory ends up in the
    // output.
    std::memset(record.get(), 0, sizeof *record);
    FillGameStatePart(*record);
    return WriteTableState(*record, out, size);
}

int CGameTable::WriteTableState(const TableStateRecord& record, void* out, int size)
{
    // A null or short buffer is refused before anything is written to it.
    if (!out || size < GetTableStateSize()) {
        return 0;
    }
    // Clears the whole buffer and not just the record's part, so a larger buffer has zeros after
    // the record.
    std::memset(out, 0, static_cast<std::size_t>(size));
    return WriteRecord(record, out, static_cast<std::size_t>(size), static_cast<std::size_t>(GetTableStateSize())) ? 1
                                                                                                                   : 0;
}

void CGameTable::FillGameStatePart(TableStateRecord& r)
{
    r.nUnitFactor = nUnitFactor;
    r.nLevelBase = nLevelBase;
    r.nChairCount = nChairCount;
    r.nRuleOptions = static_cast<int>(nRuleOptions);
    r.nCountLimit = nCountLimit;
    // Copies kMaxChairs entries whatever the chair count; a reader takes nChairCount to know which
    // ones are in use.
    for (int i = 0; i < kMaxChairs; ++i) {
        r.chairFlagsA[i] = chairFlagsA[i];
        r.chairUserFlags[i] = chairUserFlags[i];
        r.chairSides[i] = chairSides[i];
        r.chairTurnTime[i] = chairTurnTime[i];
        r.chairWordsC[i] = chairWordsC[i];
        r.chairWordsD[i] = chairWordsD[i];
        r.chairStatus[i] = chairStatus[i];
        r.chairCarry[i] = chairCarry[i];
        r.chairMultiplier[i] = chairMultiplier[i];
        r.chairCounters[i] = chairCounters[i];
    }
    r.bAllFlag2 = bAllFlag2;
    r.bDepositsInPlay = bDepositsInPlay;
    r.bAllFlag4000 = bAllFlag4000;
    r.nStartParams[0] = nDepositBase;
    r.nStartParams[1] = nMinDeposit;
    r.nStartParams[2] = nFeeUnit;
    r.nStartParams[3] = nForfeitCap;
    r.nStartParams[4] = nForfeitFeePercent;
    r.nRound = nRound;
    r.nBoutCount = nBoutCount;
    r.nBanker = nBanker;
    std::memcpy(r.nDice, nDice, sizeof r.nDice);
    r.nState = nState;
    r.nCurrentChair = GetCurrentChair();
    r.nScoreUnit = nScoreUnit;
    r.nDepositUnit = nDepositUnit;
    r.nHandEnd = nHandEnd;
    // Reports 0 when no chair has the turn or no turn clock has been started.
    r.nTurnElapsed = nCurrentChair >= 0 && dwTurnStartTick != 0 ? static_cast<int>(Now() - dwTurnStartTick) : 0;
    r.nLastResultFlags = nLastResultFlags;
    r.bAnyChairExtraFlag1 = AnyChairExtraFlag1b();
}

int CGameTable::GetSnapshotSize()
{
    return 0;
}
int CGameTable::FillSnapshot(void* out, int size, int, int)
{
    ClearBuffer(out, size);
    return 0;
}
int CGameTable::GetStartRecordSize()
{
    return 0;
}
int CGameTable::FillStartRecord(void* out, int size, int, int)
{
    ClearBuffer(out, size);
    return 0;
}
int CGameTable::GetResultRecordSize()
{
    return kGameTableResultSize;
}

// Builds the result in steps that feed each other: unit deltas, totals, deposit settlement, fee,
// then levels and flags. Deltas, fees and flags are added to what the record already holds, so the
// caller must pass a cleared record or one with intended starting amounts.
int CGameTable::FillResultRecord(GameResultRecord& r, int a, int b)
{
    r.nHandEnd = nHandEnd;
    r.nChairCount = nChairCount;
    r.nBoutCount = nBoutCount;
    r.nBanker = nBanker;
    for (int i = 0; i < kMaxChairs; ++i) {
        r.chairSides[i] = chairSides[i];
        r.chairCarry[i] = chairCarry[i];
        r.chairMultiplier[i] = chairMultiplier[i];
    }
    r.nScoreUnit = nScoreUnit;
    r.nDepositUnit = nDepositUnit;
    for (int i = 0; i < nChairCount; ++i) {
        r.nOldScores[i] = seats[i] ? seats[i]->nScore : 0;
        r.nOldDeposits[i] = seats[i] ? seats[i]->nDeposit : 0;
        // The multiplier's sign decides between win and loss: a unit of 10 with a multiplier of -3
        // gives -30.
        r.nUnitScoreDeltas[i] = platform::SaturatingMultiply(nScoreUnit, chairMultiplier[i]);
        r.nUnitDepositDeltas[i] = platform::SaturatingMultiply(chairMultiplier[i], nDepositUnit);
    }
    AccumulateDeltas(r.nUnitScoreDeltas, r.nUnitDepositDeltas, r.nScoreDeltas, r.nDepositDeltas);
    ComputeScores(r, a, b, r.nPoints);
    r.bBankerWin = IsBankerWin(r, a, b);
    ComputeDeposits(r, a, r.nScoreDeltas, r.nDepositDeltas);
    if (bDepositsInPlay && nDepositUnit) {
        // Settling comes before the fee, because the fee is taken from winnings that have already
        // been cut to what the losers can pay. The zero-sum check needs the final deltas and the
        // fee total, so it comes last.
        SettleScores(r.nOldDeposits, r.nDepositDeltas);
        const int fee = ChargeTableFee(r.nDepositDeltas, r.nFees);
        CheckZeroSum(r.nDepositDeltas, r.nFees, fee);
    }
    // Levels depend on the final score deltas, so this must follow every step that changes them.
    ComputeLevels(r.nOldScores, r.nScoreDeltas, r.nNewLevels);
    r.nFlags |= ComputeResultFlags(r, a);
    r.nFlags |= ComputeExtraResultFlags(r, a);
    return 1;
}

int CGameTable::ComputeResultFlags(const GameResultRecord&, int)
{
    return 0;
}
int CGameTable::ComputeExtraResultFlags(const GameResultRecord&, int)
{
    return 0;
}
int CGameTable::IsIdle()
{
    return (nState & table_state::kPlaying) ? 0 : 1;
}

// Counts the different sides in play by comparing each chair with those before it. Sides 0, 1, 0,
// -1 give 2: the second 0 has been seen and -1 is no side.
int CGameTable::CountSides()
{
    int distinct = 0;
    for (int i = 0; i < nChairCount; ++i) {
        if (chairSides[i] < 0) {
            continue;
        }
        bool seen = false;
        for (int j = 0; j < i; ++j) {
            seen = seen || chairSides[j] == chairSides[i];
        }
        distinct += !seen;
    }
    return distinct;
}

int CGameTable::CountSideChairs(int side)
{
    int count = 0;
    for (int i = 0; i < nChairCount; ++i) {
        count += chairSides[i] == side;
    }
    return count;
}

// Chairs without a side are left out: with sides 0, 1, 0, -1 and side 0 the answer is 1.
int CGameTable::CountOtherSideChairs(int side)
{
    int count = 0;
    for (int i = 0; i < nChairCount; ++i) {
        count += chairSides[i] != -1 && chairSides[i] != side;
    }
    return count;
}

// Walks in NextChair order and stops on returning to the starting chair, which is itself not
// tested. Returns -1 when no other chair matches, as at a table with one chair.
int CGameTable::FindNextChairOfSide(int chair, int side)
{
    if (!ValidChair(chair)) {
        return -1;
    }
    for (int c = NextChair(chair); c != chair; c = NextChair(c)) {
        if (chairSides[c] == side) {
            return c;
        }
    }
    return -1;
}

int CGameTable::FindNextChairNotOfSide(int chair, int side)
{
    if (!ValidChair(chair)) {
        return -1;
    }
    for (int c = NextChair(chair); c != chair; c = NextChair(c)) {
        // A chair with side -1 also counts as not of this side, unlike in CountOtherSideChairs.
        if (chairSides[c] != side) {
            return c;
        }
    }
    return -1;
}

// Puts each chair on a side of its own, so here everyone plays against everyone.
int CGameTable::SetupSides()
{
    for (int i = 0; i < nChairCount; ++i) {
        chairSides[i] = i;
    }
    return nChairCount;
}

int CGameTable::OnEndGame(const GameResultRecord&, int)
{
    return 0;
}
// Takes side numbers, not chair numbers; callers pass entries of chairSides.
int CGameTable::SameSide(int a, int b)
{
    return a == b ? 1 : 0;
}

int CGameTable::StartRound()
{
    if (nBoutCount == 1) {
        nRound = 1;
    }
    return nRound;
}

int CGameTable::AddRoundTotal(const GameResultRecord&, int)
{
    return nRound;
}
int CGameTable::GetCurrentChair()
{
    return nCurrentChair;
}

// Adds the time since dwTurnStartTick to the current chair but does not move that tick. A caller
// must restart the clock afterwards, as SetCurrentChair does, or the same span is counted twice.
int CGameTable::AccumulateTurnTime()
{
    if (ValidChair(nCurrentChair) && dwTurnStartTick != 0) {
        chairTurnTime[nCurrentChair] += static_cast<int>(Now() - dwTurnStartTick);
    }
    return 1;
}

int CGameTable::SetCurrentChair(int chair)
{
    // Naming the chair that already has the turn changes nothing, so its clock keeps running.
    if (chair == nCurrentChair) {
        return chair;
    }
    // Has to run while nCurrentChair and dwTurnStartTick still describe the old turn.
    AccumulateTurnTime();
    nCurrentChair = chair;
    dwTurnTick = dwTurnStartTick = Now();
    return chair;
}

// Moves only the tick that TurnOwnerIfTimedOut measures from. dwTurnStartTick stays, so the
// chair's accumulated turn time still covers the whole turn.
DWORD CGameTable::RestartTurnClock()
{
    dwTurnTick = Now();
    return dwTurnTick;
}

// Play runs towards lower chair numbers. The remainder of a negative number is negative in C++,
// hence the added nChairCount: with 4 chairs, chair 0 gives (-1 + 4) % 4 = 3.
int CGameTable::NextChair(int chair)
{
    return ((chair - 1) % nChairCount + nChairCount) % nChairCount;
}
// The reverse of NextChair: with 4 chairs, chair 3 leads to 0.
int CGameTable::PrevChair(int chair)
{
    return ((chair + 1) % nChairCount + nChairCount) % nChairCount;
}

int CGameTable::BankerStarts()
{
    // After a reset nCurrentChair is -1, so this counts as a change of chair and starts the turn
    // clock.
    SetCurrentChair(nBanker);
    return GetCurrentChair();
}

int CGameTable::ChooseBanker()
{
    return RandomBelow(Random(), nChairCount);
}
int CGameTable::NextBanker(const GameResultRecord&, int)
{
    return RandomBelow(Random(), nChairCount);
}
int CGameTable::ResultHandEndOf(const GameResultRecord& result, int)
{
    return result.nHandEnd;
}
int CGameTable::ResultFlagsOf(const GameResultRecord& result, int)
{
    return result.nFlags;
}

// Stamps dwStateTick even when no bit changes; TouchState relies on that by passing 0.
int CGameTable::SetStateBits(int bits)
{
    nState |= bits;
    dwStateTick = Now();
    return nState;
}

int CGameTable::ClearStateBits(int bits)
{
    nState &= ~bits;
    dwStateTick = Now();
    return nState;
}

int CGameTable::AssignState(int word)
{
    nState = word;
    dwStateTick = Now();
    return nState;
}

int CGameTable::MarkStarted()
{
    return SetStateBits(table_state::kPlaying);
}
int CGameTable::TouchState()
{
    return SetStateBits(0);
}
int CGameTable::SetStateBit1000()
{
    return SetStateBits(table_state::kBit1000);
}
int CGameTable::ClearStateBit1000()
{
    return ClearStateBits(table_state::kBit1000);
}
int CGameTable::ComputeScores(GameResultRecord&, int, int, int*)
{
    return 0;
}

// The last argument is the chair asked about, and the answer depends on how the hand ended. Bit
// 0x1 gives 1 to chairs on the banker's side, while bits 0x4 and 0x8 give 1 to the others. Any
// other ending, such as the 2 from SetDrawn, gives 0 to everyone.
int CGameTable::IsBankerWin(const GameResultRecord&, int, int chair)
{
    if (!ValidChair(chair)) {
        return 0;
    }
    const bool bankerSide = ValidChair(nBanker) && SameSide(chairSides[chair], chairSides[nBanker]);
    if (nHandEnd & 0x1) {
        return bankerSide ? 1 : 0;
    }
    if (nHandEnd & 0xC) {
        return bankerSide ? 0 : 1;
    }
    return 0;
}

int CGameTable::Hook60()
{
    return 1;
}
int CGameTable::Hook61()
{
    return 1;
}

// Returns 1 if the count went up and 0 once the limit is reached: with a limit of 3, three calls
// succeed and the fourth is refused.
int CGameTable::CountUp(int chair)
{
    if (!ValidChair(chair) || chairCounters[chair] >= nCountLimit) {
        return 0;
    }
    ++chairCounters[chair];
    return 1;
}

// Overwrites the earlier ending. Both values fall under the 0xC mask in IsBankerWin.
int CGameTable::SetHandEnd(int, bool flag)
{
    nHandEnd = flag ? 8 : 4;
    return nHandEnd;
}

int CGameTable::SetDrawn(int)
{
    nHandEnd = 2;
    return nHandEnd;
}

// A positive unit given by the caller wins; otherwise it is worked out from the seated users'
// scores, with an empty seat counting as 0.
int CGameTable::GetScoreUnit(int given)
{
    if (given > 0) {
        return given;
    }
    int scores[kMaxChairs] = {};
    for (int i = 0; i < nChairCount; ++i) {
        scores[i] = seats[i] ? seats[i]->nScore : 0;
    }
    return LevelMultiplierOf(scores, 0);
}

// Multiplies the base by a multiplier taken from the seats' current deposits, so the answer
// changes once ApplyResult has updated them.
int CGameTable::GetDepositUnit(int base)
{
    const int factor = bAllFlag2 ? 0 : nUnitFactor;
    int deposits[kMaxChairs] = {};
    for (int i = 0; i < nChairCount; ++i) {
        deposits[i] = seats[i] ? seats[i]->nDeposit : 0;
    }
    int unit = platform::SaturatingMultiply(base, DepositUnitOf(deposits, factor));
    // The cap holds in fee modes 0 and 1, and a cap of 0 means none. Base 100 with multiplier 3
    // gives 300, which a cap of 250 cuts to 250.
    if ((nFeeMode == 0 || nFeeMode == 1) && nDepositUnitCap != 0 && nDepositUnitCap < unit) {
        unit = nDepositUnitCap;
    }
    return unit;
}

int CGameTable::GetLevel(int value, int base)
{
    return rules::GetLevel(value, base);
}

int CGameTable::ComputeLevels(const int* scores, const int* deltas, int* out)
{
    for (int i = 0; i < nChairCount; ++i) {
        // The level follows from the score after the game, old score plus delta, and not from the
        // old score alone.
        out[i] = GetLevel(platform::SaturatingAdd(scores[i], deltas[i]), nLevelBase);
    }
    return 1;
}

int CGameTable::LevelMultiplierOf(const int* values, int ignored)
{
    return GetLevelMultiplier(values, ignored, nChairCount, nLevelBase);
}

int CGameTable::DepositUnitOf(const int* values, int factor)
{
    return DepositUnitOfValues(values, factor, nChairCount);
}

// Needs nNewLevels to be final. If any chair has extra flag 0x1 it returns 0 and leaves the names
// as they were.
int CGameTable::FillLevelNames(GameResultRecord& record, int, const LevelNameMap& levelNames)
{
    if (AnyChairExtraFlag1()) {
        return 0;
    }
    for (int i = 0; i < nChairCount; ++i) {
        CopyLevelName(levelNames, record.nNewLevels[i], record.szLevelNames[i], 16);
    }
    return 1;
}

int CGameTable::StoreDepositUnit(GameResultRecord& record, int, int)
{
    record.nStartDepositUnit = GetDepositUnit(nDepositBase);
    return record.nStartDepositUnit;
}

int CGameTable::SumChairs(const int* values)
{
    return SumValues(values, nChairCount);
}

// Limits each loss to the deposit that backs it and takes the shortfall from the winners in
// proportion to their wins. Deposits 100, 500, 500 with deltas -300, 200, 100 leave a shortfall of
// 200: the loser drops to -100, and the winners give up 134 and 67, ending at 66 and 33.
int CGameTable::SettleScores(const int* deposits, int* deltas)
{
    int start[kMaxChairs] = {};
    long long winnings = 0;
    for (int i = 0; i < nChairCount; ++i) {
        // The original deltas are kept so that, with several losers, each shortfall is split by
        // the original wins and not by ones already reduced.
        start[i] = deltas[i];
        winnings += deltas[i] > 0 ? deltas[i] : 0;
    }
    int lowest = nChairCount > 0 ? deposits[0] : 0;
    for (int i = 1; i < nChairCount; ++i) {
        lowest = deposits[i] < lowest ? deposits[i] : lowest;
    }
    const bool own = (nRuleOptions & rule_option::kOwnDeposit) != 0;
    for (int i = 0; i < nChairCount; ++i) {
        // Without kOwnDeposit the smallest deposit at the table limits every loss, so nobody loses
        // more than the poorest player could.
        const int deposit = own ? deposits[i] : lowest;
        if (deltas[i] >= 0 || static_cast<long long>(deltas[i]) + deposit >= 0) {
            continue;
        }
        // Worked out in 64 bits, as a large loss plus a deposit could leave the int range.
        const long long shortfall = -(static_cast<long long>(deltas[i]) + deposit);
        deltas[i] = platform::SaturatingSubtract(0, deposit);
        if (winnings <= 0) {
            continue; // nobody to take the shortfall from
        }
        for (int j = 0; j < nChairCount; ++j) {
            if (start[j] <= 0) {
                continue;
            }
            // Shares are rounded up so that winners never receive more than losers pay. In the
            // example above the deltas add up to -1, which CheckZeroSum accepts.
            const double share = std::ceil(static_cast<double>(shortfall) / static_cast<double>(winnings) * start[j]);
            const long long reduced = deltas[j] - static_cast<long long>(share);
            // Rounding up for several losers can exceed a win, so a winner stops at 0 and does not
            // become a loser.
            deltas[j] = reduced < 0 ? 0 : static_cast<int>(reduced);
        }
    }
    return SumChairs(deltas);
}

// Takes the fee out of deltas, adds it to fees and returns the total taken. Mode 6 charges winners
// by the size of their win, mode 1 charges each chair a fixed fee, and other modes change nothing.
int CGameTable::ChargeTableFee(int* deltas, int* fees)
{
    long long total = 0;
    if (nFeeMode == 6) {
        for (int i = 0; i < nChairCount; ++i) {
            const int b = deltas[i];
            if (b <= 0) {
                continue;
            }
            // Whole hundreds of the win; the rest is free of charge, so 5099 is charged as 5000.
            const long long h = b / 100;
            const long long base = static_cast<long long>(nFeeUnit) * h;
            long long fee = 0;
            if (b <= 100) {
                fee = 0;
            } else if (b <= 10000) {
                fee = base;
            } else if (b <= 100000) {
                // The rate climbs in steps with the win. For 50000 and nFeeUnit 1, base is 500 and
                // the factor is 2.5 rounded up to 3, so the fee is 1500.
                fee = static_cast<long long>(std::ceil(b * 0.00005) * static_cast<double>(base));
            } else {
                fee = 5 * base;
            }
            // FeeCap is the most that may be taken per hundred won: at 5, a win of 50000 pays at
            // most 2500.
            const long long cap = static_cast<long long>(FeeCap()) * h;
            fee = fee > cap ? cap : fee;
            deltas[i] = platform::SaturateInt32(deltas[i] - fee);
            fees[i] = platform::SaturateInt32(fees[i] + fee);
            total += fee;
        }
        return platform::SaturateInt32(total);
    }
    if (nFeeMode == 1) {
        long long shortfall = 0;
        for (int i = 0; i < nChairCount; ++i) {
            // A chair can pay from its deposit after the game's win or loss. This relies on
            // nDeposit still being the old value, so ApplyResult must not have run yet.
            const long long canPay = static_cast<long long>(deltas[i]) + (seats[i] ? seats[i]->nDeposit : 0);
            long long fee = nFixedFee;
            if (canPay < fee) {
                shortfall += fee - (canPay > 0 ? canPay : 0);
                fee = canPay > 0 ? canPay : 0;
            }
            deltas[i] = platform::SaturateInt32(deltas[i] - fee);
            fees[i] = platform::SaturateInt32(fees[i] + fee);
            total += fee;
        }
        // Winners cover what others could not pay, in chair order. With a fee of 10, a chair that
        // has just 4 left pays 4, and the first chair still ahead pays the missing 6 on top of its
        // own 10.
        for (int i = 0; i < nChairCount && shortfall > 0; ++i) {
            if (deltas[i] <= 0) {
                continue;
            }
            const long long give = deltas[i] < shortfall ? deltas[i] : shortfall;
            deltas[i] = platform::SaturateInt32(deltas[i] - give);
            fees[i] = platform::SaturateInt32(fees[i] + give);
            shortfall -= give;
            total += give;
        }
        return platform::SaturateInt32(total);
    }
    return 0;
}

int CGameTable::FeeCap()
{
    return 5;
}

// Deltas and fees together must not create money. Deltas of -20 with a fee of 20 pass, and so does
// a slightly negative sum from rounding; a positive sum wipes every delta and fee and returns 0.
int CGameTable::CheckZeroSum(int* deltas, int* fees, int totalFee)
{
    if (static_cast<long long>(totalFee) + SumChairs(deltas) <= 0) {
        return 1;
    }
    for (int i = 0; i < nChairCount; ++i) {
        deltas[i] = 0;
        fees[i] = 0;
    }
    return 0;
}

int CGameTable::ApplyResult(const GameResultRecord& record, int)
{
    for (int i = 0; i < nChairCount; ++i) {
        if (!seats[i]) {
            continue;
        }
        // Starts from the record's old values and not from the seat's current ones, so applying
        // the same record twice gives the same score.
        seats[i]->nScore = platform::SaturatingAdd(record.nOldScores[i], record.nScoreDeltas[i]);
        seats[i]->nLevel = record.nNewLevels[i];
        if (bDepositsInPlay && nDepositUnit) {
            const int deposit = platform::SaturatingAdd(record.nOldDeposits[i], record.nDepositDeltas[i]);
            // A deposit never goes below 0, even if the delta is larger than what was there.
            seats[i]->nDeposit = deposit < 0 ? 0 : deposit;
        }
    }
    return 1;
}

// Turns the record into one without gains or losses and puts back the levels the seats have now,
// so FinishResult can report a game that does not count.
int CGameTable::ClearResultDeltas(GameResultRecord& record, int)
{
    for (int i = 0; i < nChairCount; ++i) {
        record.nScoreDeltas[i] = 0;
        record.nDepositDeltas[i] = 0;
        record.nNewLevels[i] = seats[i] ? seats[i]->nLevel : 0;
    }
    return 1;
}

// The entries array must hold nChairCount elements. Table id and value are not set here;
// FillResultHeader fills them.
int CGameTable::FillChairResults(const GameResultRecord& record, int, ResultReportEntry* entries)
{
    int seconds = 0;
    int minutes = 0;
    // Read once before the loop so that every chair reports the same playing time.
    GetPlayTime(seconds, minutes);
    for (int i = 0; i < nChairCount; ++i) {
        ResultReportEntry& e = entries[i];
        e.nUserId = seats[i] ? static_cast<int>(seats[i]->nUserId) : 0;
        e.nUnitFactor = nUnitFactor;
        e.nChair = i;
        e.nScoreUnit = record.nScoreUnit;
        e.nDepositUnit = record.nDepositUnit;
        e.nOldScore = record.nOldScores[i];
        e.nOldDeposit = record.nOldDeposits[i];
        e.nMinutes = minutes;
        e.nSeconds = seconds;
        e.nOne = 1;
        e.nZero = 0;
        // Won, lost and drawn go by the score delta alone; the deposit may move differently after
        // settlement and fees.
        e.bWon = record.nScoreDeltas[i] > 0;
        e.bLost = record.nScoreDeltas[i] < 0;
        e.bDrawn = record.nScoreDeltas[i] == 0;
        e.nScoreDelta = record.nScoreDeltas[i];
        e.nDepositDelta = record.nDepositDeltas[i];
        e.nNewLevel = record.nNewLevels[i];
        std::memcpy(e.szLevelName, record.szLevelNames[i], sizeof e.szLevelName);
        e.nFee = record.nFees[i];
    }
    return 1;
}

int CGameTable::GetPlayTime(int& seconds, int& minutes)
{
    if (nPlayTimeLimit <= 0) {
        // The default is stored in the member, so later calls use it too.
        nPlayTimeLimit = 60000;
    }
    return ElapsedSince(*m_clock, dwStartTick, seconds, minutes, nPlayTimeLimit);
}

int CGameTable::ComputeDeposits(GameResultRecord&, int, int*, int*)
{
    return 0;
}

int CGameTable::AccumulateDeltas(
    const int* unitScoreDeltas, const int* unitDepositDeltas, int* scoreDeltas, int* depositDeltas)
{
    for (int i = 0; i < nChairCount; ++i) {
        // Adds to the totals already present, so calling this twice on one record counts the unit
        // deltas twice.
        scoreDeltas[i] = platform::SaturatingAdd(scoreDeltas[i], unitScoreDeltas[i]);
        if (bDepositsInPlay && nDepositUnit) {
            depositDeltas[i] = platform::SaturatingAdd(depositDeltas[i], unitDepositDeltas[i]);
        }
    }
    return 0;
}

// Returns the masked bit itself and not necessarily 1, so callers should test for non-zero.
int CGameTable::IsPlaying(int, int)
{
    return nState & table_state::kPlaying;
}

int CGameTable::ChairLeftWithin(int chair, int seconds)
{
    // Holds just before the first bout, with no game running and rejoining allowed.
    if ((nState & table_state::kPlaying) || nBoutCount != 0 || !bRejoinAllowed || !ValidChair(chair)) {
        return 0;
    }
    // A zero tick means the chair was not left. The limit is exclusive: with 30 seconds, 29999 ms
    // still counts and 30000 ms does not.
    return chairLeaveTicks[chair] != 0 && Now() - chairLeaveTicks[chair] < static_cast<DWORD>(seconds) * 1000u ? 1 : 0;
}

// Gives the chair that holds the turn when someone else asks and the turn clock has run longer
// than the limit; otherwise hands back the asking chair.
int CGameTable::TurnOwnerIfTimedOut(int chair, int seconds)
{
    if (chair != nCurrentChair && Now() - dwTurnTick > static_cast<DWORD>(seconds) * 1000u) {
        return nCurrentChair;
    }
    return chair;
}

int CGameTable::SideRelation(int i, int j, int a)
{
    // Tested before the chairs are checked, so equal numbers give -a even when they are out of
    // range.
    if (i == j) {
        return -a;
    }
    if (!ValidChair(i) || !ValidChair(j)) {
        return 0;
    }
    return SameSide(chairSides[i], chairSides[j]) ? 0 : 1;
}

int CGameTable::GetPenalty(int a)
{
    return -a;
}

// Losses are negative units. With a deposit unit of 100 and -5 units the amount is -500; a deposit
// of 300 limits it to -300 and a cap of 200 to -200. At 10 percent the fee is then 20.
int CGameTable::ComputeForfeit(int chair, int units, int& fee)
{
    long long amount = static_cast<long long>(nDepositUnit) * units;
    const int deposit = ValidChair(chair) && seats[chair] ? seats[chair]->nDeposit : 0;
    if (deposit < -amount) {
        amount = -deposit;
    }
    if (nForfeitCap != 0 && -amount > nForfeitCap) {
        amount = -nForfeitCap;
    }
    // The divisor is negative because amount is, which makes the fee come out positive.
    fee = platform::SaturateInt32(static_cast<long long>(nForfeitFeePercent) * amount / -100);
    return platform::SaturateInt32(amount);
}

int CGameTable::ShareAmong(int chair, int payer, int amount)
{
    if (chair == payer || !ValidChair(payer)) {
        return 0;
    }
    const int k = CountOtherSideChairs(chairSides[payer]);
    if (k <= 0) {
        return 0; // nobody on another side to share with
    }
    // Integer division leaves a remainder, which goes to the first chair of another side after the
    // payer. With 4 separate sides, payer 0 and 100 to share, chair 3 gets 34 and chairs 2 and 1
    // get 33 each.
    int share = amount / k;
    for (int c = NextChair(payer); c != payer; c = NextChair(c)) {
        if (!SameSide(chairSides[c], chairSides[payer])) {
            if (c == chair) {
                share += amount % k;
            }
            break;
        }
    }
    return share;
}

// Refuses with 0, before writing anything, unless every chair in use has status bit 0x1.
int CGameTable::FillSeatList(SeatList& out, const LevelNameMap& levelNames)
{
    for (int i = 0; i < nChairCount; ++i) {
        if (!(chairStatus[i] & 0x1)) {
            return 0;
        }
    }
    out.nWords[0] = nChairCount;
    for (int i = 0; i < nChairCount; ++i) {
        // Each chair takes 13 words after 5 leading ones: five numbers, then a 32-byte name
        // filling eight words. Chair 2 therefore begins at word 31.
        int* entry = out.nWords + 5 + 13 * i;
        const TableUser* user = seats[i];
        entry[0] = user ? static_cast<int>(user->nUserId) : 0;
        entry[1] = i;
        entry[2] = user ? user->nScore : 0;
        entry[3] = user ? user->nDeposit : 0;
        entry[4] = user ? user->nLevel : 0;
        char name[32] = {};
        LookupLevelName(levelNames, entry[4], name, sizeof name);
        std::memcpy(entry + 5, name, sizeof name);
    }
    return 1;
}

int CGameTable::AnyChairFlag100000()
{
    // The rule bit stands in for the chair flag and switches it on for the whole table.
    return (nRuleOptions & 0x1000000) || AnyHasBits(chairUserFlags, nChairCount, 0x100000) ? 1 : 0;
}
int CGameTable::SomeChairLacksFlag4()
{
    return AllChairsHave4(chairUserFlags, nChairCount) ? 0 : 1;
}

// Needs both the rule bit and a non-zero limit. A deposit win equal to the limit already counts.
int CGameTable::ReachedResultLimit(const GameResultRecord& record, int)
{
    if (!(nRuleOptions & 0x2000000) || nResultLimit == 0) {
        return 0;
    }
    for (int i = 0; i < nChairCount; ++i) {
        if (record.nDepositDeltas[i] >= nResultLimit) {
            return 1;
        }
    }
    return 0;
}

int CGameTable::AnyChairFlag400()
{
    return AnyHasBits(chairUserFlags, nChairCount, 0x400);
}
int CGameTable::AnyChairFlag80000()
{
    return AnyHasBits(chairUserFlags, nChairCount, 0x80000);
}
int CGameTable::AnyChairFlag200()
{
    return AnyHasBits(chairUserFlags, nChairCount, 0x200);
}
int CGameTable::AnyChairExtraFlag1()
{
    return AnyHasBits(chairExtraFlags, nChairCount, 0x1);
}
int CGameTable::HasUsers()
{
    return users.empty() ? 0 : 1;
}
int CGameTable::AnyChairExtraFlag1b()
{
    return AnyChairExtraFlag1() ? 1 : 0;
}
// Holds until StartGame counts the first bout, so it is false while that bout is being played.
int CGameTable::IsFirstBout()
{
    return nBoutCount == 0 ? 1 : 0;
}
int CGameTable::Hook102()
{
    return 1;
}

int CGameTable::FinishResult(GameResultRecord& record, int a, int b, bool keepScores, const LevelNameMap& levelNames)
{
    FillResultRecord(record, a, b);
    if (keepScores) {
        ClearResultDeltas(record, a);
    } else {
        ApplyResult(record, a);
    }
    // Names are looked up from nNewLevels, which ClearResultDeltas may just have replaced.
    FillLevelNames(record, a, levelNames);
    // Runs after the seats are updated, so the stored unit reflects the deposits after this game.
    StoreDepositUnit(record, a, b);
    return 1;
}

int CGameTable::FillResultHeader(
    const GameResultRecord& record, int a, int, int value, ResultReportHeader& header, ResultReportEntry* entries)
{
    header.nChairCount = nChairCount;
    header.nTableId = nTableId;
    header.nValue = value;
    header.nResetTick = static_cast<int>(dwResetTick);
    // Bit 0x1 says that some chair lacks flag 4, and bit 0x2 that a chair reached the result
    // limit.
    header.nFlags = (SomeChairLacksFlag4() ? 0x1 : 0) | (ReachedResultLimit(record, a) ? 0x2 : 0);
    for (int i = 0; i < nChairCount; ++i) {
        entries[i].nTableId = nTableId;
        entries[i].nValue = value;
    }
    FillChairResults(record, a, entries);
    return 1;
}

int CGameTable::AddChairTotals(const ResultReportEntry* entries)
{
    for (int i = 0; i < nChairCount; ++i) {
        // Matched by user id and not by seat, so a user who changed chairs is still credited; ids
        // no longer in users are skipped.
        const auto found = users.find(static_cast<DWORD>(entries[i].nUserId));
        if (found != users.end()) {
            found->second->nMinutes = platform::SaturatingAdd(found->second->nMinutes, entries[i].nMinutes);
        }
    }
    return 1;
}

// Replaces the saved record's figures with the reported ones and applies them to the seats.
// Returns 0 when nothing is saved; a report with another chair count returns 1 but changes
// nothing.
int CGameTable::ApplySavedResult(const ResultReport& block, const LevelNameMap& levelNames)
{
    if (!pSavedResult || nSavedResultSize == 0) {
        return 0;
    }
    if (block.header.nChairCount != nChairCount) {
        return 1;
    }
    GameResultRecord& kept = *pSavedResult;
    for (int i = 0; i < nChairCount; ++i) {
        const ResultReportEntry& e = block.entries[i];
        kept.nOldScores[i] = e.nOldScore;
        kept.nOldDeposits[i] = e.nOldDeposit;
        kept.nScoreDeltas[i] = e.nScoreDelta;
        kept.nDepositDeltas[i] = e.nDepositDelta;
        kept.nNewLevels[i] = e.nNewLevel;
        kept.nFees[i] = e.nFee;
    }
    ApplyResult(kept, nSavedResultArg);
    kept.nFlags |= ComputeResultFlags(kept, nSavedResultArg);
    kept.nFlags |= ComputeExtraResultFlags(kept, nSavedResultArg);
    StoreDepositUnit(kept, nSavedResultArg, 0);
    // Recomputes the record's levels from its scores; the names below depend on them, so this
    // order must stay.
    ComputeLevels(kept.nOldScores, kept.nScoreDeltas, kept.nNewLevels);
    FillLevelNames(kept, nSavedResultSize, levelNames);
    return 1;
}

int CGameTable::GetUserTag(DWORD userId)
{
    for (const auto& [key, user] : users) {
        // Compares the object's own id and not the map key, hence the walk over the whole map. An
        // unknown user gives 0.
        if (user && user->nUserId == userId) {
            return user->nSeedHigh;
        }
    }
    return 0;
}

// A limit of 0 seconds turns the check off and gives 0.
int CGameTable::StartedWithin(int seconds)
{
    return seconds != 0 && Now() - dwStartTick < static_cast<DWORD>(seconds) * 1000u ? 1 : 0;
}

} // namespace rules
