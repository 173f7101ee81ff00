// CVariantTable: construction, resets, round preparation, the wall, draws,
// throws, the auto-throw and the variant's records.
#include "rules/VariantTable.h"

#include "foundation/DailyLog.h"
#include "platform/base/Profile.h"
#include "platform/base/SaturatingInt.h"
#include "rules/MeldTests.h"
#include "rules/TableFunctions.h"

#include <cstdio>
#include <cstring>

namespace rules {

CVariantTable::CVariantTable(int tableId, int unitFactor, int levelBase, int chairCount, std::uint32_t ruleOptions,
    int options2, int countLimit, int tileCount, int copies, int handCapacity, int keptBack, int shapeCount,
    int suitBase, int shapeCount2, const int* options, int throwWait, int recordParamA, int recordParamB, int bidHigh,
    int bidLow, int bidDefault, int claimWait, int recordParamC, int huOptions, int options3, SuitCallback suit,
    RankCallback rank, ShapeTestCallback flower, ShapeTestCallback honour, ShapeTestCallback joker,
    SubstituteCallback substitute)
    : CMJTable(tableId, unitFactor, levelBase, chairCount, ruleOptions, options2, countLimit, tileCount, copies,
        handCapacity, keptBack, shapeCount, suitBase, shapeCount2, options, throwWait, recordParamA, recordParamB,
        bidHigh, bidLow, bidDefault, claimWait, recordParamC, huOptions, options3, suit, rank, flower, honour, joker,
        substitute)
{
    if (nChairCount != 4) {
        // The variant's rules are written for four chairs.
        WriteLog("CVariantTable::CVariantTable: %d chairs given, the variant plays with 4", nChairCount);
        nChairCount = 4;
    }
    // The class name is spelled out because a virtual call made in a constructor does not reach a
    // derived class; a subclass with its own Reset must call it itself. The chair count is
    // corrected first, so the reset already sees 4.
    CVariantTable::Reset(true);
    // Reset touches neither these counters nor nFanTarget, so their starting values are given here
    // and carry over from hand to hand. They start all equal, which is what UpdateRotation needs
    // to measure one chair's lead over the others.
    for (int& counter : rotation) {
        counter = 100;
    }
    nFanTarget = 100;
}

// Fixes what does not vary between tables: four copies of each tile, room for 32 tiles in a hand,
// nothing kept back, 49 shapes with suits ten apart. The waits of 20 and 10 are the same defaults
// PrepareRound falls back to.
CVariantTable::CVariantTable(const VariantTableParams& p)
    : CVariantTable(p.nTableId, p.nUnitFactor, p.nLevelBase, p.nChairCount, p.nRuleOptions, p.nOptions2, p.nCountLimit,
        kVariantTileCount, 4, 32, 0, 49, 10, 49, nullptr, 20, 0x7FFFFFFF, 2, 400, 0, 100, 10, 100, kVariantHuOptions, 0,
        VariantTileSuit, VariantTileRank, IsFlowerShape, IsHonourShape, IsJokerShape, GetSubstituteShape)
{
}

CVariantTable::~CVariantTable() = default;

// The scores and the run of drawn hands belong to the whole game and are cleared only by a full
// reset. Everything below that block belongs to one hand and is cleared either way.
int CVariantTable::Reset(bool full)
{
    CMJTable::Reset(full);
    if (full) {
        std::memset(scoreHistory, 0, sizeof scoreHistory);
        std::memset(scoreTotals, 0, sizeof scoreTotals);
        nDrawnHandsInRow = 0;
    }
    std::memset(resultWords, 0, sizeof resultWords);
    std::memset(heldPriority, 0, sizeof heldPriority);
    std::memset(answered, 0, sizeof answered);
    std::memset(discardsThisHand, 0, sizeof discardsThisHand);
    std::memset(feedCounts, 0, sizeof feedCounts);
    std::memset(liabilityShapes, 0, sizeof liabilityShapes);
    std::memset(jokerStreak, 0, sizeof jokerStreak);
    std::memset(honourStreak, 0, sizeof honourStreak);
    std::memset(gangDraw, 0, sizeof gangDraw);
    std::memset(shapesSinceDiscard, 0, sizeof shapesSinceDiscard);
    // -1 means no tile drawn yet. Zero would not do, because CheckThrow and FillAutoThrow take any
    // value from 0 up as a real tile.
    for (int& tile : lastDrawnTile) {
        tile = -1;
    }
    return 1;
}

// The waits are read again on each round, so an edited settings file takes effect from the next
// one. The table id is the key in both sections; a missing key gives the same 20 and 10 as having
// no settings file.
int CVariantTable::PrepareRound()
{
    char key[32];
    std::snprintf(key, sizeof key, "%ld", static_cast<long>(nTableId));
    if (!m_settingsPath.empty()) {
        nThrowWait = static_cast<int>(GetPrivateProfileInt("throwwait", key, 20, m_settingsPath.c_str()));
        nClaimWait = static_cast<int>(GetPrivateProfileInt("pgchwait", key, 10, m_settingsPath.c_str()));
    } else {
        nThrowWait = 20;
        nClaimWait = 10;
    }
    // Then the tile table's round: shuffle, banker, break, deal, joker.
    return CMJTable::PrepareRound();
}

int CVariantTable::FinishDeal()
{
    CMJTable::FinishDeal();
    for (int chair = 0; chair < 4; ++chair) {
        // Bounded: every replacement takes a tile from the wall.
        for (int guard = 0; guard < nTileCount; ++guard) {
            // The hand is searched again after each replacement, because the tile that comes in
            // may itself be a flower.
            const int flower = FindFlowerInHand(chair);
            if (flower < 0) {
                break;
            }
            ReplaceFlower(chair, flower);
        }
    }
    return 1;
}

int CVariantTable::ShuffleDeck()
{
    // Seeded from chair 0's player, as on every tile table.
    return CMJTable::ShuffleDeck();
}

// Counts the dice sum round the table with the banker as 1 and the chair numbers falling, then
// goes two tiles into that wall for each point. Example with banker 0 and dice 3 and 4: s is 7, 7
// % 4 is 3, so the owner is chair 2, whose wall starts at 34, and the break is at 2 * 7 + 34 = 48.
int CVariantTable::GetWallBreakPos()
{
    const int s = nDice[0] + nDice[1];
    const int n = 4;
    int owner = 0;
    switch (s % n) {
    case 0:
        owner = (nBanker + 1) % n;
        break;
    case 1:
        owner = nBanker;
        break;
    case 2:
        owner = (nBanker + 3) % n;
        break;
    default:
        owner = (nBanker + 2) % n;
        break;
    }
    static constexpr int kWallStart[4] = { 102, 0, 34, 68 };
    return (2 * s + kWallStart[owner]) % nTileCount;
}

int CVariantTable::NextFirstPlayer(const GameResultRecord& result, int)
{
    return result.nNextBanker;
}

int CVariantTable::IsDeckValid()
{
    int counts[64] = {};
    CountWallShapes(counts);
    // Multiples of ten are gaps between the suits, not tiles. That leaves 34 shapes from 1 to 37,
    // each of which must appear nCopies times; higher shapes are not looked at.
    for (int shape = 1; shape <= 37; ++shape) {
        if (shape % 10 != 0 && counts[shape] != nCopies) {
            return 0;
        }
    }
    return 1;
}

int CVariantTable::GetSuit(int tile)
{
    return VariantTileSuit(tile, nRuleOptions);
}
int CVariantTable::GetRank(int tile)
{
    return VariantTileRank(tile, nRuleOptions);
}
int CVariantTable::IsPlaying(int, int)
{
    return CMJTable::IsPlaying(0, 0);
}

// Returns a position in the wall, not a tile, unlike DrawFromTail; lastDrawnTile gets the tile
// itself. The claims on the previous discard are cleared before the wall is tested, so they end
// even when the draw fails with -1.
int CVariantTable::DrawTile(int chair)
{
    if (!ValidClaimChair(chair)) {
        return -1;
    }
    // Gang draws keep counting across turns only while the chair's run of thrown jokers lasts.
    if (jokerStreak[chair] == 0) {
        gangDraw[chair] = 0;
    }
    ResetClaimState();
    ClearClaimFlags();
    if (IsWallExhausted(0)) {
        return -1;
    }
    const int position = TakeFromHead(chair);
    if (position >= 0) {
        lastDrawnTile[chair] = SlotAt(position)->nTile;
    }
    return position;
}

int CVariantTable::DrawFromTail(int chair)
{
    const int tile = CMJTable::DrawFromTail(chair);
    if (tile < 0) {
        return -1;
    }
    lastDrawnTile[chair] = tile;
    const int shape = GetTileShape(tile, nRuleOptions);
    // Drawing a barred shape from the tail lifts the bar that CheckThrow puts on it. One entry is
    // cleared per draw, so a shape listed twice stays barred once more.
    for (int& liability : liabilityShapes[chair]) {
        if (liability == shape) {
            liability = 0;
            break;
        }
    }
    return tile;
}

int CVariantTable::ApplyFlower(const ClaimRequest& request)
{
    ResetClaimState();
    return CMJTable::ApplyFlower(request);
}

bool CVariantTable::OtherChairHasJokerStreak(int chair) const
{
    for (int i = 0; i < 4; ++i) {
        if (i != chair && jokerStreak[i] > 0) {
            return true;
        }
    }
    return false;
}

// Applies two bars to every tile in the hand: while another chair has a joker streak only the tile
// just drawn may go, and the chair's liability shapes may not go. The asked tile is refused only
// if it is barred and some other tile is not; then the base check decides the rest.
int CVariantTable::CheckThrow(int chair, const int* tiles, int a, int b, int* out)
{
    if (Frozen() || !ValidClaimChair(chair)) {
        return 0;
    }
    const int tile = tiles[0];
    const int shape = tile >= 0 ? GetTileShape(tile, nRuleOptions) : kInvalidShape;
    // A throw the rules would refuse for every tile in the hand is let
    // through, so the table never stalls.
    bool anyAllowed = false;
    bool thisAllowed = false;
    int hand[64];
    const int held = GetHandTiles(chair, hand, 64);
    for (int i = 0; i < held; ++i) {
        const int candidateShape = GetTileShape(hand[i], nRuleOptions);
        bool allowed = true;
        // Tiles are compared by id, not by shape, so another copy of the drawn shape does not
        // pass. If the drawn tile has left the hand, this bar catches every tile and therefore
        // stops none.
        if (OtherChairHasJokerStreak(chair) && lastDrawnTile[chair] >= 0 && hand[i] != lastDrawnTile[chair]) {
            allowed = false;
        }
        if (candidateShape == liabilityShapes[chair][0] || candidateShape == liabilityShapes[chair][1]) {
            allowed = false;
        }
        anyAllowed = anyAllowed || allowed;
        if (hand[i] == tile) {
            thisAllowed = allowed;
        }
    }
    (void)shape;
    if (!thisAllowed && anyAllowed) {
        return 0;
    }
    return CMJTable::CheckThrow(chair, tiles, a, b, out);
}

int CVariantTable::ThrowTile(int chair, const int* tiles)
{
    if (!ValidClaimChair(chair)) {
        return 0;
    }
    const int tile = tiles[0];
    // A liability lasts for one throw, so both entries go as soon as the chair discards.
    liabilityShapes[chair][0] = liabilityShapes[chair][1] = 0;
    ++discardsThisHand[chair];
    ResetClaimState();
    // The base throw, without its claim bits: the variant computes its own.
    nGangDraws = 0;
    CTileTable::ThrowTile(chair, tiles);
    discards[chair].push_back(tile);
    // The streaks are brought up to date before the claims are worked out below, so that the
    // winning tests see them with this throw included. A joker extends both streaks; a plain tile
    // ends the joker streak, and the honour streak too unless it is an honour.
    if (IsJoker(tile)) {
        ++jokerStreak[chair];
        OnJokerThrown(chair, tile);
        ++honourStreak[chair];
    } else {
        gangDraw[chair] = 0;
        jokerStreak[chair] = 0;
        OnPlainThrown(chair, tile);
        if (IsHonourTile(tile, nJokerTile, nJokerTile2, nRuleOptions)) {
            ++honourStreak[chair];
        } else {
            honourStreak[chair] = 0;
        }
    }
    std::memset(answered, 0, sizeof answered);
    for (int i = 0; i < 4; ++i) {
        HuResult result = {};
        if (i == chair) {
            // The thrower is asked about its own discard, but only for the ten honours win. Of the
            // others, the next chair gets mask 15 and the rest 11, which leaves out bit 4.
            claimFlags[i] = CanHuWith(chair, tile, result, hu_way::kTenHonours);
        } else {
            claimFlags[i] = GetPossibleClaims(i, tile, result, i == NextChair(chair) ? 15 : 11);
        }
        if (claimFlags[i] == 0) {
            answered[i] = 1;
        }
    }
    // The pass bit is added only after the zero test above. Added earlier, it would keep a chair
    // with no real claim from being marked as answered, and the table would wait for it.
    for (int i = 0; i < 4; ++i) {
        if (MayClaim(i, chair)) {
            claimFlags[i] |= claim_kind::kPass;
        }
    }
    const int shape = GetTileShape(tile, nRuleOptions);
    // Row c counts the shapes thrown since chair c's own last discard, that discard included.
    // After chair 1 throws shape 5, its row holds a single 1 at 5, while the other three rows each
    // grow by one there.
    std::memset(shapesSinceDiscard[chair], 0, sizeof shapesSinceDiscard[chair]);
    if (shape > 0 && shape < 49) {
        for (auto& counters : shapesSinceDiscard) {
            ++counters[shape];
        }
    }
    std::memset(heldPriority, 0, sizeof heldPriority);
    return nChairCount;
}

// Starts from the first tile in the hand and lets the drawn tile replace it under another chair's
// joker streak. For a chair that is not valid the request still goes back marked automatic, with
// every tile at -1.
int CVariantTable::FillAutoThrow(ThrowRequest& request)
{
    FillMinusOne(request.nTiles, 64);
    request.nAuto = 1;
    request.nTileCount = 1;
    const int chair = request.header.nChair;
    if (!ValidClaimChair(chair)) {
        return 1;
    }
    int tile = FirstHandTile(chair);
    if (OtherChairHasJokerStreak(chair) && lastDrawnTile[chair] >= 0 && HoldsTile(chair, lastDrawnTile[chair])) {
        tile = lastDrawnTile[chair];
    }
    if (liabilityShapes[chair][0] != 0 || liabilityShapes[chair][1] != 0) {
        int hand[64];
        const int held = GetHandTiles(chair, hand, 64);
        // Looks from the end of the hand for a tile outside both liability shapes. If the whole
        // hand is barred, the tile chosen before stays.
        for (int i = held - 1; i >= 0; --i) {
            const int shape = GetTileShape(hand[i], nRuleOptions);
            if (shape != liabilityShapes[chair][0] && shape != liabilityShapes[chair][1]) {
                tile = hand[i];
                break;
            }
        }
    }
    request.nTiles[0] = tile;
    return 1;
}

// Raises the chair to the highest counter, or one above it if it is already there, and knocks out
// a chair that has fallen behind. From 100 each, chair 0 called three times goes to 101, 102 and
// 103; on the third call m is 102, so chair 1, the first still at 100, drops to 0 and is returned.
// Otherwise the result is -1.
int CVariantTable::UpdateRotation(int chair)
{
    if (chair < 0 || chair > 3) {
        return -1;
    }
    int m = rotation[0];
    for (int counter : rotation) {
        m = counter > m ? counter : m;
    }
    rotation[chair] = rotation[chair] == m ? m + 1 : m;
    for (int i = 0; i < 4; ++i) {
        if (rotation[i] == m - 2) {
            rotation[i] = 0;
            return i;
        }
    }
    return -1;
}

int CVariantTable::GetStartRecordSize()
{
    return static_cast<int>(sizeof(GameStartRecord));
}

int CVariantTable::FillStartRecord(void* out, int size, int chair, int hide)
{
    GameStartRecord record = {};
    FillStartHeader(record.header, 0);
    for (int c = 0; c < 4; ++c) {
        record.nHandCounts[c] = CountHandTiles(c);
    }
    // The hand stays at -1 throughout for a hidden view or a viewer who holds no chair; the counts
    // above are given for all four chairs.
    FillMinusOne(record.nHand, 32);
    if (!hide && ValidClaimChair(chair)) {
        GetHandTiles(chair, record.nHand, 32);
    }
    for (int c = 0; c < 4; ++c) {
        const int n = static_cast<int>(std::min<std::size_t>(flowers[c].size(), 36));
        for (int i = 0; i < 36; ++i) {
            record.nFlowers[c][i] = i < n ? flowers[c][static_cast<std::size_t>(i)] : -1;
        }
        record.nFlowerCounts[c] = n;
    }
    return WriteClearedRecord(record, out, size);
}

int CVariantTable::GetSnapshotSize()
{
    return static_cast<int>(sizeof(TableSnapshotRecord));
}

int CVariantTable::FillSnapshot(void* out, int size, int chair, int hide)
{
    auto record = std::make_unique<TableSnapshotRecord>();
    std::memset(record.get(), 0, sizeof *record);
    FillStartHeader(record->header, 0);
    FillMeldLists(record->lists, 0);
    for (int c = 0; c < 4; ++c) {
        record->nHandCounts[c] = CountHandTiles(c);
    }
    FillMinusOne(record->nHand, 32);
    const bool own = !hide && ValidClaimChair(chair);
    // The tiles, the last drawn tile and the honour streak go only to the chair's own open view,
    // whereas the joker streaks below are sent to every viewer.
    if (own) {
        GetHandTiles(chair, record->nHand, 32);
        record->nLastDrawn = lastDrawnTile[chair];
        record->nHonourStreak = honourStreak[chair];
    }
    std::memcpy(record->nJokerStreaks, jokerStreak, sizeof record->nJokerStreaks);
    if (ValidClaimChair(chair)) {
        std::memcpy(record->nFeeds, feedCounts[chair], sizeof record->nFeeds);
        std::memcpy(record->nLiabilityShapes, liabilityShapes[chair], sizeof record->nLiabilityShapes);
    }
    std::memcpy(record->nVariantWords, resultWords, sizeof record->nVariantWords);
    std::memcpy(record->nScoreHistory, scoreHistory, sizeof record->nScoreHistory);
    std::memcpy(record->nScoreTotals, scoreTotals, sizeof record->nScoreTotals);
    return WriteClearedRecord(*record, out, size);
}

int CVariantTable::GetResultRecordSize()
{
    // With four chairs this is 1684 + 172 * 4 = 2372 bytes.
    return 1684 + 172 * nChairCount;
}

int CVariantTable::FillResultRecord(GameResultRecord& r, int a, int b)
{
    for (int c = 0; c < 4; ++c) {
        r.nHandCounts[c] = CountHandTiles(c);
        GetHandTiles(c, r.nHands[c], 32);
    }
    std::string names;
    for (int row = 0; row < 32; ++row) {
        if (row > 0) {
            names += '|';
        }
        names += HuNameTable[row];
    }
    std::memset(r.szHuNames, 0, sizeof r.szHuNames);
    // One byte less than the field is copied at most, so the zero written before it always ends
    // the joined names, even when they are cut.
    std::memcpy(r.szHuNames, names.data(), std::min(names.size(), sizeof r.szHuNames - 1));
    for (int c = 0; c < 4; ++c) {
        FillChairResult(c, r.chairs[c], huResults[c]);
    }
    std::memcpy(r.nVariantWords, resultWords, sizeof r.nVariantWords);
    r.nChairCount2 = nChairCount;
    r.nBonus = GetResultBonus();
    // Two to the number of drawn hands in a row, so three give 8; with none the field is 0, not 1.
    // From 30 on it stays at 1 << 30, because a further shift would leave the range of int.
    r.nDrawnDoubling = nDrawnHandsInRow > 0 ? (nDrawnHandsInRow >= 30 ? (1 << 30) : (1 << nDrawnHandsInRow)) : 0;
    if (DiceBonusOf(nDice)) {
        r.nDiceBonus = 2;
        r.nDie1 = nDice[0];
        r.nDie2 = nDice[1];
    }
    CMJTable::FillResultRecord(r, a, b);
    // The history has room for 100 bouts; later ones enter neither it nor the totals. The deltas
    // are read after the base call, and come from the deposits when the table plays with a deposit
    // unit.
    if (nBoutCount >= 0 && nBoutCount < 100) {
        for (int c = 0; c < 4; ++c) {
            const int delta = nDepositUnit != 0 ? r.nDepositDeltas[c] : r.nScoreDeltas[c];
            scoreHistory[c][nBoutCount] = delta;
            scoreTotals[c] = platform::SaturatingAdd(scoreTotals[c], delta);
        }
    }
    return 1;
}

} // namespace rules
