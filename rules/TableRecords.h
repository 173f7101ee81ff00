// The table records the game server sends to the clients: the start record
// at the deal, the snapshot that rebuilds a running table, the result record
// at the end of a hand and the state record of the whole table. The structs
// mirror the wire byte for byte (little-endian 32-bit words, GBK text); they
// cross the wire only through WriteRecord and ReadRecord.
#pragma once

#include "foundation/RequestHeader.h"
#include "foundation/WireWriter.h"
#include "platform/base/WireReader.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace rules {

// WriteRecord and ReadRecord move a struct's memory as it stands and swap no bytes, so on a
// big-endian host each word would go out reversed. The build stops there instead.
static_assert(std::endian::native == std::endian::little, "records are laid out little-endian in memory");

using i32 = std::int32_t;

// The head of most request bodies.
using RequestHeader = ::RequestHeader;

// A claim request: words at 16 and 20, then words that depend on the claim
// (hand tiles of a peng, chi or gang at 24-32, the gang kind at 36; for a hu
// the way at 24 and the gang kind when robbing at 28).
struct ClaimRequest {
    RequestHeader header;
    i32 nOtherChair; // the chair the tile came from, or the flower tile
    i32 nTile;
    i32 nWords[4];
};
// The header takes 16 bytes, the chair and tile 8 and the four claim words 16, which makes 40. A
// change in the size of RequestHeader, which is declared elsewhere, shows up in these asserts.
static_assert(sizeof(ClaimRequest) == 40);
static_assert(offsetof(ClaimRequest, nOtherChair) == 16);
static_assert(offsetof(ClaimRequest, nTile) == 20);
static_assert(offsetof(ClaimRequest, nWords) == 24);

// Reads the word at 24, which is the way only in a hu claim; in a peng, chi or gang the same word
// is a hand tile. None of these three accessors looks at the kind of claim, so the caller must
// know it first.
inline i32 HuWayOf(const ClaimRequest& r)
{
    return r.nWords[0];
}
// Reads the word at 28, which has this meaning only for a hu that robs a gang.
inline i32 HuGangKindOf(const ClaimRequest& r)
{
    return r.nWords[1];
}
// The kind sits behind the three hand tiles: word 3 lies at 24 + 3 * 4 = 36. It is not the word
// HuGangKindOf reads, though both name a gang kind.
inline i32 GangKindOf(const ClaimRequest& r)
{
    return r.nWords[3];
}

// The throw request as far as the table reads and fills it.
struct ThrowRequest {
    RequestHeader header;
    char szMachineId[64];
    i32 nAuto; // 1: thrown by the table for a chair whose time ran out
    i32 nSpare[4];
    // nTiles has 64 entries, so a count used as a loop bound has to lie between 0 and 64.
    i32 nTileCount;
    i32 nTiles[64];
};
static_assert(offsetof(ThrowRequest, nAuto) == 80);
static_assert(offsetof(ThrowRequest, nTileCount) == 100);
static_assert(offsetof(ThrowRequest, nTiles) == 104);
static_assert(sizeof(ThrowRequest) == 360);

// Seven words, with nTiles sized for a gang, the largest meld; a chi or peng leaves the fourth
// entry at -1.
struct TableMeld {
    i32 nTiles[4]; // -1 where the meld has fewer
    i32 nFromChair;
    i32 nSpare[2];
};
static_assert(sizeof(TableMeld) == 28);

// The first index of melds is the index of nCounts, and each of the four lists has room for six
// melds. The size is 24 melds of 28 bytes plus four counts: 672 + 16 = 688.
struct MeldListBlock {
    TableMeld melds[4][6];
    i32 nCounts[4];
};
static_assert(sizeof(MeldListBlock) == 688);

// Both the snapshot and the table state embed this block, so a change here moves the members
// behind it in two records at once. The five meld lists take 5 * 688 = 3440 bytes, which is where
// the discards begin.
struct ListsBlock {
    MeldListBlock pengs;
    MeldListBlock chis;
    MeldListBlock gangs;
    MeldListBlock concealedGangs;
    MeldListBlock addedGangs;
    // Each row holds up to 36 tiles and its length stands in nDiscardCounts under the same index;
    // the flowers below are laid out the same way. One such array takes 4 * 36 * 4 = 576 bytes,
    // hence 3440 + 576 = 4016 for the counts.
    i32 nDiscards[4][36];
    i32 nDiscardCounts[4];
    i32 nFlowers[4][36];
    i32 nFlowerCounts[4];
};
static_assert(sizeof(ListsBlock) == 4624);
static_assert(offsetof(ListsBlock, chis) == 688);
static_assert(offsetof(ListsBlock, addedGangs) == 2752);
static_assert(offsetof(ListsBlock, nDiscards) == 3440);
static_assert(offsetof(ListsBlock, nDiscardCounts) == 4016);
static_assert(offsetof(ListsBlock, nFlowers) == 4032);
static_assert(offsetof(ListsBlock, nFlowerCounts) == 4608);

// The common front of GameStartRecord and TableSnapshotRecord. Its 32 bytes of text and 41 words
// make 196 bytes, and the next member of both records starts at that offset, so a new field has to
// come out of nSpare rather than lengthen the struct.
struct StartHeader {
    char szGameId[32];
    i32 nBoutCount;
    i32 nDepositUnit;
    i32 nScoreUnit;
    i32 nBanker;
    i32 nBankerStay;
    i32 nCurrentChair;
    i32 nState;
    i32 nBankerWinsAtDeal; // 8 when the banker's dealt hand already wins
    i32 nFirstPlayer;
    i32 nFirstPlayer2;
    i32 nThrowWait;
    i32 nRecordParamA;
    i32 nRecordParamB;
    i32 bDepositsInPlay;
    i32 bAllFlag4000;
    i32 nDice[4];
    i32 bAnyChairFlagA1;
    i32 bChiAllowed;
    i32 bOption20000000;
    i32 bOption40000000;
    i32 bOption80000000;
    i32 nWallBreak;
    i32 nJokerPos;
    i32 nJokerTile;
    i32 nJokerTile2;
    i32 nIndicatorTile;
    i32 nTailDrawn;
    i32 nNextDraw;
    i32 nClaimWait;
    i32 nProxyDelay; // always 2
    i32 nSpare[8];
};
static_assert(sizeof(StartHeader) == 196);
static_assert(offsetof(StartHeader, nBoutCount) == 32);
static_assert(offsetof(StartHeader, nState) == 56);
static_assert(offsetof(StartHeader, nThrowWait) == 72);
static_assert(offsetof(StartHeader, nDice) == 92);
static_assert(offsetof(StartHeader, bAnyChairFlagA1) == 108);
static_assert(offsetof(StartHeader, nWallBreak) == 128);
static_assert(offsetof(StartHeader, nIndicatorTile) == 144);
static_assert(offsetof(StartHeader, nClaimWait) == 156);
static_assert(offsetof(StartHeader, nProxyDelay) == 160);

// Carries counts for four hands but the tiles of just one, in nHand; the flowers are there for all
// four.
struct GameStartRecord {
    StartHeader header;
    i32 nHandCounts[4];
    i32 nHand[32];
    i32 nFlowers[4][36];
    i32 nFlowerCounts[4];
    i32 nSpare[4];
};
static_assert(sizeof(GameStartRecord) == 948);
static_assert(offsetof(GameStartRecord, nHandCounts) == 196);
static_assert(offsetof(GameStartRecord, nHand) == 212);
static_assert(offsetof(GameStartRecord, nFlowers) == 340);
static_assert(offsetof(GameStartRecord, nFlowerCounts) == 916);

// Starts with the same header as the start record and adds what has built up since the deal:
// melds, discards, feeds and scores. Here too nHand is a single hand beside four counts.
struct TableSnapshotRecord {
    StartHeader header;
    ListsBlock lists;
    i32 nSpare[8];
    i32 nHandCounts[4];
    i32 nHand[32];
    i32 nLastDrawn;
    i32 nJokerStreaks[4];
    i32 nFeeds[4];
    i32 nLiabilityShapes[2];
    i32 nHonourStreak;
    i32 nVariantWords[4];
    // Each of the four rows has room for 100 entries, 1600 bytes in all, which puts the totals at
    // 5060 + 1600 = 6660. The record has no field for the number of entries in use.
    i32 nScoreHistory[4][100];
    i32 nScoreTotals[4];
    i32 nSpare2[4];
};
static_assert(sizeof(TableSnapshotRecord) == 6692);
static_assert(offsetof(TableSnapshotRecord, lists) == 196);
// The offsets inside lists are those of ListsBlock moved by the 196 bytes of the header: 196 + 688
// = 884 here, and 196 + 3440 = 3636 for the discards.
static_assert(offsetof(TableSnapshotRecord, lists.chis) == 884);
static_assert(offsetof(TableSnapshotRecord, lists.gangs) == 1572);
static_assert(offsetof(TableSnapshotRecord, lists.concealedGangs) == 2260);
static_assert(offsetof(TableSnapshotRecord, lists.addedGangs) == 2948);
static_assert(offsetof(TableSnapshotRecord, lists.nDiscards) == 3636);
static_assert(offsetof(TableSnapshotRecord, lists.nFlowers) == 4228);
static_assert(offsetof(TableSnapshotRecord, nHandCounts) == 4852);
static_assert(offsetof(TableSnapshotRecord, nHand) == 4868);
static_assert(offsetof(TableSnapshotRecord, nLastDrawn) == 4996);
static_assert(offsetof(TableSnapshotRecord, nJokerStreaks) == 5000);
static_assert(offsetof(TableSnapshotRecord, nFeeds) == 5016);
static_assert(offsetof(TableSnapshotRecord, nLiabilityShapes) == 5032);
static_assert(offsetof(TableSnapshotRecord, nHonourStreak) == 5040);
static_assert(offsetof(TableSnapshotRecord, nVariantWords) == 5044);
static_assert(offsetof(TableSnapshotRecord, nScoreHistory) == 5060);
static_assert(offsetof(TableSnapshotRecord, nScoreTotals) == 6660);

// 43 words: three leading ones, 32 fans, their total and seven spare. The fans start at 12 and
// take 128 bytes, so the total lies at 140.
struct ChairResultEntry {
    i32 nChair;
    i32 nHand;
    i32 nWait;
    i32 nFans[32];
    i32 nFanTotal;
    i32 nSpare[7];
};
static_assert(sizeof(ChairResultEntry) == 172);
static_assert(offsetof(ChairResultEntry, nFans) == 12);
static_assert(offsetof(ChairResultEntry, nFanTotal) == 140);

// The result record of the whole chain: CGameTable fills the first 560
// bytes, CTileTable 580, CMJTable 832, the variant all of it.
struct GameResultRecord {
    i32 nHandEnd;
    i32 nFlags;
    i32 nChairCount;
    i32 nBoutCount;
    i32 nBanker;
    // The per-chair arrays in the first 560 bytes have eight entries, for the largest table; those
    // from nGangCounts on have four, for a mahjong table. A chair loop must take its bound from
    // the array it fills.
    i32 chairSides[8];
    i32 bBankerWin;
    i32 nPoints[8];
    i32 chairCarry[8];
    i32 chairMultiplier[8];
    i32 nScoreUnit;
    i32 nDepositUnit;
    i32 nOldScores[8];
    i32 nOldDeposits[8];
    i32 nUnitScoreDeltas[8];
    i32 nUnitDepositDeltas[8];
    i32 nScoreDeltas[8];
    i32 nDepositDeltas[8];
    i32 nFees[8];
    i32 nNewLevels[8];
    // Each name has 16 bytes, while the level map keeps 32 for one, so a long name must be
    // shortened to fit. GBK uses two bytes for a Chinese character, and a cut in the wrong place
    // splits one.
    char szLevelNames[8][16];
    i32 nStartDepositUnit;
    i32 nSpare1[3];
    i32 nRoundIncrement;
    i32 nSpare2[4];
    i32 nGangCounts[4];
    i32 nConcealedGangCounts[4];
    i32 nAddedGangCounts[4];
    i32 nFlowerCounts[4];
    i32 nHuValues[4];
    i32 nWinFlags[4];
    i32 nLoserChair;
    i32 nWinner;
    i32 nWinTile;
    i32 nBankerStay;
    i32 nNextBanker;
    i32 nSpare3;
    i32 nWinnerCount;
    i32 nVariantWords[4];
    i32 nSpare4;
    i32 nChairCount2;
    // Pads the CMJTable part: nChairCount2 ends at 728, and 26 words more reach 832, where the
    // variant's own members begin.
    i32 nSpare5[26];
    i32 nHandCounts[4];
    i32 nHands[4][32];
    char szHuNames[256];
    i32 nBonus;
    i32 nLiability[4];
    i32 nDrawnDoubling;
    i32 nDiceBonus;
    i32 nDie1;
    i32 nDie2;
    i32 nSpare6[8];
    // The chairs start at 1684 and four entries of 172 bytes end the record at 2372.
    ChairResultEntry chairs[4];
};
static_assert(offsetof(GameResultRecord, bBankerWin) == 52);
static_assert(offsetof(GameResultRecord, nPoints) == 56);
static_assert(offsetof(GameResultRecord, nScoreUnit) == 152);
static_assert(offsetof(GameResultRecord, nOldScores) == 160);
static_assert(offsetof(GameResultRecord, nScoreDeltas) == 288);
static_assert(offsetof(GameResultRecord, nDepositDeltas) == 320);
static_assert(offsetof(GameResultRecord, nFees) == 352);
static_assert(offsetof(GameResultRecord, szLevelNames) == 416);
static_assert(offsetof(GameResultRecord, nStartDepositUnit) == 544);
static_assert(offsetof(GameResultRecord, nRoundIncrement) == 560);
static_assert(offsetof(GameResultRecord, nGangCounts) == 580);
static_assert(offsetof(GameResultRecord, nHuValues) == 644);
static_assert(offsetof(GameResultRecord, nWinFlags) == 660);
static_assert(offsetof(GameResultRecord, nLoserChair) == 676);
static_assert(offsetof(GameResultRecord, nNextBanker) == 692);
static_assert(offsetof(GameResultRecord, nWinnerCount) == 700);
static_assert(offsetof(GameResultRecord, nVariantWords) == 704);
static_assert(offsetof(GameResultRecord, nChairCount2) == 724);
static_assert(offsetof(GameResultRecord, nHandCounts) == 832);
static_assert(offsetof(GameResultRecord, nHands) == 848);
static_assert(offsetof(GameResultRecord, szHuNames) == 1360);
static_assert(offsetof(GameResultRecord, nBonus) == 1616);
static_assert(offsetof(GameResultRecord, nLiability) == 1620);
static_assert(offsetof(GameResultRecord, nDrawnDoubling) == 1636);
static_assert(offsetof(GameResultRecord, nDiceBonus) == 1640);
static_assert(offsetof(GameResultRecord, nDie1) == 1644);
static_assert(offsetof(GameResultRecord, chairs) == 1684);
static_assert(sizeof(GameResultRecord) == 2372);

// Each size is the offset of the first member that the next table in the chain adds:
// nRoundIncrement at 560, nGangCounts at 580, nHandCounts at 832. They are prefix lengths for
// WriteRecord, so moving a member across one of these borders changes which records contain it.
inline constexpr int kGameTableResultSize = 560;
inline constexpr int kTileTableResultSize = 580;
inline constexpr int kMJTableResultSize = 832;

// The report a table fills for its owner after a hand.
struct ResultReportHeader {
    i32 nChairCount;
    i32 nTableId;
    i32 nValue;
    i32 nSpare3;
    i32 nFlags;
    i32 nSpare5;
    i32 nResetTick;
    i32 nSpare7[2];
};
static_assert(sizeof(ResultReportHeader) == 36);

// 19 words come before the name and the name takes the place of four, so nFee is word 23; with it
// and five spare words the entry has 29. The asserts count in words for that reason.
struct ResultReportEntry {
    i32 nUserId;
    i32 nTableId;
    i32 nUnitFactor;
    i32 nChair;
    i32 nValue;
    i32 nScoreUnit;
    i32 nDepositUnit;
    i32 nOldScore;
    i32 nOldDeposit;
    i32 nMinutes;
    i32 nSeconds;
    i32 nOne;
    i32 nZero;
    i32 bWon;
    i32 bLost;
    i32 bDrawn;
    i32 nScoreDelta;
    i32 nDepositDelta;
    i32 nNewLevel;
    char szLevelName[16];
    i32 nFee;
    i32 nSpare[5];
};
static_assert(sizeof(ResultReportEntry) == 29 * 4);
static_assert(offsetof(ResultReportEntry, nScoreDelta) == 16 * 4);
static_assert(offsetof(ResultReportEntry, nFee) == 23 * 4);

// A fixed block of 36 + 8 * 116 = 964 bytes, with entries for the largest table whatever the
// header's nChairCount says.
struct ResultReport {
    ResultReportHeader header;
    ResultReportEntry entries[8];
};

struct BidEntry {
    i32 nChair;
    i32 bPassed;
    i32 nValue;
    i32 nSpare[4];
};
static_assert(sizeof(BidEntry) == 28);

// The state record of the whole table: CGameTable fills 444 bytes,
// CTileTable 5764, CMJTable and the variant all 10716.
struct TableStateRecord {
    i32 nUnitFactor;
    i32 nLevelBase;
    i32 nChairCount;
    i32 nRuleOptions;
    i32 nCountLimit;
    i32 chairFlagsA[8];
    i32 chairUserFlags[8];
    i32 bAllFlag2;
    i32 bDepositsInPlay;
    i32 bAllFlag4000;
    i32 nStartParams[5]; // deposit base, minimum deposit, fee unit, forfeit cap, forfeit fee percent
    i32 nSpare1;
    i32 nRound;
    i32 nBoutCount;
    i32 nBanker;
    i32 chairSides[8];
    i32 nDice[4];
    i32 nState;
    i32 nCurrentChair;
    i32 chairTurnTime[8];
    i32 chairWordsC[8];
    i32 chairWordsD[8];
    i32 chairStatus[8];
    i32 nScoreUnit;
    i32 nDepositUnit;
    i32 nHandEnd;
    i32 chairCarry[8];
    i32 chairMultiplier[8];
    i32 chairCounters[8];
    i32 nTurnElapsed;
    i32 nLastResultFlags;
    i32 bAnyChairExtraFlag1;
    // These two words fill the bytes from 436 to 444, the end of the CGameTable layer.
    i32 nSpare2[2];
    // CTileTable
    i32 nTileWords[7]; // tile count, copies, hand capacity, kept back, shape count, suit base, shape count 2
    i32 optionBlock[16];
    i32 nThrowWait;
    i32 nRecordParamA;
    i32 nRecordParamB;
    i32 nBidHigh;
    i32 nBidLow;
    i32 nBidDefault;
    i32 nFirstPlayer;
    i32 nFirstPlayer2;
    i32 keptBackTiles[32];
    // Unlike the start record and the snapshot, this one has room for the hands of all chairs, 64
    // slots each: 8 * 64 * 4 = 2048 bytes, from 696 to 2744.
    i32 hands[8][64];
    i32 nBidCount;
    // nBidCount must not pass the 32 entries here. They take 32 * 28 = 896 bytes, which puts nBid
    // at 3644.
    BidEntry bids[32];
    i32 nBid;
    i32 nWallBreak;
    i32 nJokerPos;
    i32 nJokerTile;
    i32 nPoints;
    // A byte array needs no alignment of its own. It starts at 3664 and its length is a multiple
    // of four, so the words after it follow without padding.
    unsigned char opaqueBlock[2048];
    i32 opaqueWords[8];
    i32 nAfterThrowWord;
    i32 nSpare3[4];
    // CMJTable
    i32 nMJWords[30]; // nClaimWait to nGangDraws, in member order
    i32 pengFeeds[4][4];
    i32 chiFeeds[4][4];
    i32 gangFeeds[4][4];
    // The same block as in the snapshot; it starts at 6076 and ends at 10700, just before the last
    // four spare words.
    ListsBlock lists;
    i32 nSpare4[4];
};
static_assert(offsetof(TableStateRecord, nStartParams) == 96);
static_assert(offsetof(TableStateRecord, nRound) == 120);
static_assert(offsetof(TableStateRecord, nDice) == 164);
static_assert(offsetof(TableStateRecord, nState) == 180);
static_assert(offsetof(TableStateRecord, nScoreUnit) == 316);
static_assert(offsetof(TableStateRecord, nTurnElapsed) == 424);
static_assert(offsetof(TableStateRecord, nTileWords) == 444);
static_assert(offsetof(TableStateRecord, optionBlock) == 472);
static_assert(offsetof(TableStateRecord, nThrowWait) == 536);
static_assert(offsetof(TableStateRecord, nFirstPlayer) == 560);
static_assert(offsetof(TableStateRecord, keptBackTiles) == 568);
static_assert(offsetof(TableStateRecord, hands) == 696);
static_assert(offsetof(TableStateRecord, nBidCount) == 2744);
static_assert(offsetof(TableStateRecord, bids) == 2748);
static_assert(offsetof(TableStateRecord, nBid) == 3644);
static_assert(offsetof(TableStateRecord, nWallBreak) == 3648);
static_assert(offsetof(TableStateRecord, nPoints) == 3660);
static_assert(offsetof(TableStateRecord, opaqueBlock) == 3664);
static_assert(offsetof(TableStateRecord, nAfterThrowWord) == 5744);
static_assert(offsetof(TableStateRecord, nMJWords) == 5764);
static_assert(offsetof(TableStateRecord, pengFeeds) == 5884);
static_assert(offsetof(TableStateRecord, lists) == 6076);
static_assert(offsetof(TableStateRecord, nSpare4) == 10700);
static_assert(sizeof(TableStateRecord) == 10716);

// Writes the first size bytes of a record (size at most the struct's).
template <typename Record>
bool WriteRecord(const Record& record, void* out, std::size_t outSize, std::size_t size = sizeof(Record))
{
    // Copying an object as raw bytes is defined only for trivially copyable types; a member such
    // as std::string would stop the build here.
    static_assert(std::is_trivially_copyable_v<Record>);
    // A larger size would read past the end of the record. The refusal comes before the writer
    // exists, so out stays as it was.
    if (size > sizeof(Record)) {
        return false;
    }
    CWireWriter writer(out, outSize);
    // With a smaller size only the front of the record goes out: 580 ends a GameResultRecord just
    // before nGangCounts.
    return writer.Bytes(&record, size);
}

// Reads a whole record; fails (record untouched) when fewer bytes are given.
template <typename Record> bool ReadRecord(const void* in, std::size_t inSize, Record& record)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    CWireReader reader(in, inSize);
    // The bytes land in a local first, so a failed read cannot leave the caller's record half
    // filled.
    Record copy;
    // Only the length is tested. Input longer than the record is accepted and the rest left
    // unread, and the values arrive as sent, so counts and chair numbers need their own range
    // tests before they index anything.
    if (!reader.Bytes(&copy, sizeof copy)) {
        return false;
    }
    record = copy;
    return true;
}

} // namespace rules
