/*
 * Keeps a round's tiles as one wall of slots that carry tile, suit, rank, state and owner, beside
 * a second view of the hands as counts by shape. PrepareRound expects a wall that Reset has
 * emptied; it shuffles, picks the banker, deals and then reads the joker from the wall. MoveTile
 * and ThrowTile change a slot and its count together, while the tile setters and the count methods
 * touch one view each, so their callers must keep the two in step. Bidding can replace the banker,
 * whom BeginPlay then makes the current chair. Games adapt the table by overriding the virtual
 * methods, many of which have constant defaults here.
 */
#include "rules/TileTable.h"

#include "foundation/DailyLog.h"
#include "foundation/TextFields.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/SaturatingInt.h"
#include "rules/TableFunctions.h"
#include "rules/TileRules.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace rules {

// The clamps keep later arithmetic and indexing in bounds: at least one tile makes the modulo in
// DealTiles defined, 32 kept-back tiles fill keptBackTiles exactly, and 64 shapes match one row of
// handCounts.
CTileTable::CTileTable(int tableId, int unitFactor, int levelBase, int chairCount, std::uint32_t ruleOptions,
    int options2, int countLimit, int tileCount, int copies, int handCapacity, int keptBack, int shapeCount,
    int suitBase, int shapeCount2, const int* options, int throwWait, int recordParamA, int recordParamB, int bidHigh,
    int bidLow, int bidDefault)
    : CGameTable(tableId, unitFactor, levelBase, chairCount, ruleOptions, options2, countLimit)
    , nTileCount(tileCount < 1 ? 1 : tileCount)
    , nCopies(copies)
    , nHandCapacity(handCapacity)
    , nKeptBack(keptBack < 0 ? 0 : (keptBack > 32 ? 32 : keptBack))
    , nShapeCount(shapeCount < 0 ? 0 : (shapeCount > 64 ? 64 : shapeCount))
    , nSuitBase(suitBase)
    , nShapeCount2(shapeCount2 < 0 ? 0 : (shapeCount2 > 64 ? 64 : shapeCount2))
    , nThrowWait(throwWait)
    , nRecordParamB(recordParamB)
    , nRecordParamA(recordParamA)
    , nBidHigh(bidHigh)
    , nBidLow(bidLow)
    , nBidDefault(bidDefault)
    , nBid(bidDefault)
{
    // A non-null options must point to at least 16 ints, because the size copied is that of
    // optionBlock; with null the block keeps its zeros.
    if (options) {
        std::memcpy(optionBlock, options, sizeof optionBlock);
    }
    // During construction a virtual call would not reach a derived override anyway, so a derived
    // class has to set up its own fields itself.
    CTileTable::Reset(true);
}

CTileTable::~CTileTable() = default;

int CTileTable::Reset(bool full)
{
    CGameTable::Reset(full);
    // A partial reset leaves both first players alone, so what EndGame picked survives it.
    if (full) {
        nFirstPlayer = nFirstPlayer2 = -1;
    }
    // SetDeck appends to the wall, so without this the new deck would stand behind the slots of
    // the last round.
    wall.clear();
    wall.shrink_to_fit();
    std::memset(handCounts, 0, sizeof handCounts);
    std::memset(keptBackTiles, 0, sizeof keptBackTiles);
    nBidCount = 0;
    std::memset(bids, 0, sizeof bids);
    nBid = nBidDefault;
    nWallBreak = 0;
    nJokerPos = nJokerTile = -1;
    nPoints = 0;
    std::memset(opaqueBlock, 0, sizeof opaqueBlock);
    std::memset(opaqueWords, 0, sizeof opaqueWords);
    dwLastThrowTick = 0;
    nAfterThrowWord = 0;
    return 1;
}

// The order matters. DealTiles needs the filled wall, the break position and the first player;
// GetJokerTile looks up nJokerPos; and the default GetFirstPlayer2 returns the banker chosen here.
int CTileTable::PrepareRound()
{
    ShuffleDeck();
    nBanker = ChooseBanker();
    nWallBreak = GetWallBreakPos();
    nFirstPlayer = GetFirstPlayer();
    DealTiles();
    nJokerPos = GetJokerPos();
    nJokerTile = GetJokerTile();
    nFirstPlayer2 = GetFirstPlayer2();
    return 1;
}

// The first players are picked before the base class ends the game, while the banker and the other
// round fields are still as play left them.
int CTileTable::EndGame(const GameResultRecord& result, int arg)
{
    nFirstPlayer = NextFirstPlayer(result, arg);
    nFirstPlayer2 = NextFirstPlayer2(result, arg);
    return CGameTable::EndGame(result, arg);
}

int CTileTable::GetTableStateSize()
{
    return 5764;
}

int CTileTable::FillTableState(void* out, int size, int chair, int hide)
{
    // The record is a temporary that lives until this statement ends, so WriteTableState can read
    // it during the call but must not keep a reference to it.
    return WriteTableState(*TileTableState(chair, hide), out, size);
}

std::unique_ptr<TableStateRecord> CTileTable::TileTableState(int chair, int hide)
{
    auto record = std::make_unique<TableStateRecord>();
    std::memset(record.get(), 0, sizeof *record);
    FillGameStatePart(*record);
    FillTileStatePart(*record, chair, hide);
    return record;
}

// Builds the record for one viewer. The kept-back tiles go only to the banker and a hand only to
// its own chair; in the other places the viewer gets -1, which stands for no tile.
void CTileTable::FillTileStatePart(TableStateRecord& r, int chair, int hide)
{
    // The record holds these seven values as a plain array, so their order here is its layout and
    // must change together with whatever reads it.
    const int words[7] = { nTileCount, nCopies, nHandCapacity, nKeptBack, nShapeCount, nSuitBase, nShapeCount2 };
    std::memcpy(r.nTileWords, words, sizeof r.nTileWords);
    std::memcpy(r.optionBlock, optionBlock, sizeof r.optionBlock);
    r.nThrowWait = nThrowWait;
    r.nRecordParamA = nRecordParamA;
    r.nRecordParamB = nRecordParamB;
    r.nBidHigh = nBidHigh;
    r.nBidLow = nBidLow;
    r.nBidDefault = nBidDefault;
    r.nFirstPlayer = nFirstPlayer;
    r.nFirstPlayer2 = nFirstPlayer2;
    if (chair == nBanker) {
        std::memcpy(r.keptBackTiles, keptBackTiles, sizeof r.keptBackTiles);
    } else {
        FillMinusOne(r.keptBackTiles, 32);
    }
    for (auto& hand : r.hands) {
        FillMinusOne(hand, 64);
    }
    // With hide set, or for a viewer without a valid chair, every hand stays at -1.
    if (!hide && ValidChair(chair)) {
        GetHandTiles(chair, r.hands[chair], 64);
    }
    r.nBidCount = nBidCount;
    std::memcpy(r.bids, bids, sizeof r.bids);
    r.nBid = nBid;
    r.nWallBreak = nWallBreak;
    r.nJokerPos = nJokerPos;
    r.nJokerTile = nJokerTile;
    r.nPoints = nPoints;
    std::memcpy(r.opaqueBlock, opaqueBlock, sizeof r.opaqueBlock);
    std::memcpy(r.opaqueWords, opaqueWords, sizeof r.opaqueWords);
    r.nAfterThrowWord = nAfterThrowWord;
}
int CTileTable::GetResultRecordSize()
{
    return kTileTableResultSize;
}
int CTileTable::FillResultRecord(GameResultRecord& record, int a, int b)
{
    return CGameTable::FillResultRecord(record, a, b);
}

int CTileTable::AddRoundTotal(const GameResultRecord& result, int)
{
    if (result.nRoundIncrement != 0) {
        nRound = platform::SaturatingAdd(nRound, result.nRoundIncrement);
    }
    return nRound;
}

int CTileTable::FillAutoThrow(ThrowRequest&)
{
    return 1;
}

// Puts the banker alone on side 0 and everyone else on side 1, so it has to run again whenever
// nBanker changes; BeginPlay does so after the bidding.
int CTileTable::SetupBankerSides()
{
    for (int i = 0; i < nChairCount; ++i) {
        chairSides[i] = i == nBanker ? 0 : 1;
    }
    return 2;
}

int CTileTable::GetWallBreakPos()
{
    return 0;
}
// This is a position in the wall, not a tile: with 54 tiles it is 27, and GetJokerTile then reads
// whichever tile the shuffle put there.
int CTileTable::GetJokerPos()
{
    return nTileCount / 2;
}
int CTileTable::GetJokerTile()
{
    return GetWallTile(nJokerPos);
}
int CTileTable::GetFirstPlayer()
{
    return RandomBelow(Random(), nChairCount);
}
int CTileTable::GetFirstPlayer2()
{
    return nBanker;
}
int CTileTable::NextFirstPlayer(const GameResultRecord&, int)
{
    return RandomBelow(Random(), nChairCount);
}
int CTileTable::NextFirstPlayer2(const GameResultRecord&, int)
{
    return nBanker;
}
int CTileTable::IsNotBit200()
{
    return (nState & table_state::kBit200) ? 0 : 1;
}

// Takes nChairCount steps rather than one fewer, so the walk can come back to the starting chair
// and return it when it is the only one with tiles left. The result is -1 when no hand has any.
int CTileTable::NextChairWithTiles(int chair)
{
    if (!ValidChair(chair)) {
        return -1;
    }
    int c = chair;
    for (int step = 0; step < nChairCount; ++step) {
        c = NextChair(c);
        if (CountHandTiles(c) != 0) {
            return c;
        }
    }
    return -1;
}

int CTileTable::ShuffleDeck()
{
    std::vector<int> permutation(static_cast<std::size_t>(nTileCount));
    const TableUser* first = seats[0];
    // The user in seat 0 supplies a number for the shuffle: a low part of 7 and a high part of 3
    // give 7 + 10 * 3 = 37. An empty seat gives 0.
    const int k = first ? first->nSeedLow + 10 * first->nSeedHigh : 0;
    ShuffleTiles(Random(), permutation.data(), nTileCount, k);
    return SetDeck(permutation.data(), nTileCount);
}

// Suit and rank are asked of the virtual GetSuit and GetRank once and stored in the slot, so an
// override must be ready to answer before the deck is set.
int CTileTable::SetDeck(const int* permutation, int n)
{
    for (int i = 0; i < n; ++i) {
        const int tile = permutation[i];
        wall.push_back(WallSlot { tile, GetSuit(tile), GetRank(tile), tile_state::kInWall, -1, -1, 0 });
    }
    return n;
}

// The file name is appended as it is, so a folder given to SetTestFolder must end with its own
// separator.
std::string CTileTable::TestIniPath() const
{
    return (m_testFolder.empty() ? platform::GetProgramFolder() : m_testFolder) + "test.ini";
}

// Works in two directions, chosen by the Made entry. When it is nonzero the list in the file
// replaces the deck; otherwise the shuffled deck is written out as a list that can be edited and
// read back. The result is 1 only if deck was replaced.
int CTileTable::LoadTestDeck(int* deck)
{
    const std::string path = TestIniPath();
    if (GetPrivateProfileInt("Card", "Made", 0, path.c_str()) != 0) {
        std::vector<char> total(4096, 0);
        GetPrivateProfileString("Card", "Total", "", total.data(), static_cast<DWORD>(total.size()), path.c_str());
        std::vector<char*> fields(514, nullptr);
        char* rest = nullptr;
        const int count = SplitBarList(total.data(), fields.data(), 514, &rest);
        // Starting from the shuffled deck lets a short list fix just the first tiles, and a
        // refused list leaves deck untouched. With deck 2,0,3,1 the list "0|2|" gives 0,2,3,1 and
        // is accepted, while "1|" gives 1,0,3,1 and is refused because tile 1 comes twice.
        std::vector<int> candidate(deck, deck + nTileCount);
        // The list is written with a '|' after every entry: the empty field
        // behind the last one is no entry.
        for (int i = 0; i < nTileCount && i < count && fields[static_cast<std::size_t>(i)][0] != 0; ++i) {
            // A field that is not a number becomes 0, so it is normally caught below as a second
            // tile 0.
            candidate[static_cast<std::size_t>(i)] = std::atoi(fields[static_cast<std::size_t>(i)]);
        }
        // A fixed deck that is not a permutation of the deck would deal a
        // tile twice or lose one: keep the shuffle then.
        std::vector<char> seen(static_cast<std::size_t>(nTileCount), 0);
        for (int tile : candidate) {
            if (tile < 0 || tile >= nTileCount || seen[static_cast<std::size_t>(tile)]) {
                WriteLog("CTileTable::LoadTestDeck: the deck in %s is not a permutation of %d tiles, ignored",
                    path.c_str(), nTileCount);
                return 0;
            }
            seen[static_cast<std::size_t>(tile)] = 1;
        }
        std::copy(candidate.begin(), candidate.end(), deck);
        return 1;
    }
    std::string text;
    for (int i = 0; i < nTileCount; ++i) {
        text += std::to_string(deck[i]) + "|";
    }
    WritePrivateProfileString("Card", "Total", text.c_str(), path.c_str());
    return 0;
}

// Follows the same Made switch as LoadTestDeck. When reading, a missing key sets value to 0
// instead of keeping it. The return value equals value in both directions, so it does not tell
// which one was taken.
int CTileTable::LoadTestValue(const char* key, int& value)
{
    const std::string path = TestIniPath();
    if (GetPrivateProfileInt("Card", "Made", 0, path.c_str()) != 0) {
        value = static_cast<int>(GetPrivateProfileInt("Card", key, 0, path.c_str()));
        return value;
    }
    WritePrivateProfileString("Card", key, std::to_string(value).c_str(), path.c_str());
    return value;
}

// The division rounds down and the remainder stays undealt: 54 tiles, 3 kept back and 3 chairs
// give 17 each, and 55 tiles still give 17 with one left in the wall.
int CTileTable::GetHandSize()
{
    return (nTileCount - nKeptBack) / nChairCount;
}

WallSlot* CTileTable::SlotAt(int position)
{
    if (position < 0 || position >= static_cast<int>(wall.size())) {
        return nullptr;
    }
    return &wall[static_cast<std::size_t>(position)];
}

// FindWallIndex gives -1 for a tile that is not there and SlotAt turns that into null, so callers
// need only test the pointer. It must not be kept across a change to the wall's size.
WallSlot* CTileTable::SlotOf(int tile)
{
    return SlotAt(FindWallIndex(tile));
}

// With a suit base of 10, suit 2 and rank 5 give shape 25. ShapeOf applies the same formula to a
// bare tile number, so both agree as long as GetSuit and GetRank answer as they did in SetDeck.
int CTileTable::SlotShape(const WallSlot& slot) const
{
    return slot.nSuit * nSuitBase + slot.nRank;
}

// Callers treat null as nothing to count and still change the slot, so a shape outside 0..63 can
// be held without appearing in handCounts.
int* CTileTable::CountFor(int chair, const WallSlot& slot)
{
    const int shape = SlotShape(slot);
    if (!ValidChair(chair) || shape < 0 || shape >= 64) {
        return nullptr;
    }
    return &handCounts[chair][shape];
}

// Meant for tiles that nobody holds yet: no former owner's count is lowered. Passing a tile
// between hands is the work of MoveTile.
void CTileTable::GiveSlot(WallSlot& slot, int chair)
{
    slot.nState = tile_state::kInHand;
    slot.nOwner = chair;
    if (int* count = CountFor(chair, slot)) {
        ++*count;
    }
}

void CTileTable::CountWallShapes(int (&counts)[64]) const
{
    for (const WallSlot& slot : wall) {
        const int shape = SlotShape(slot);
        if (shape >= 0 && shape < 64) {
            ++counts[shape];
        }
    }
}

// Deals one tile to each chair per round, starting at the wall break and wrapping past the end.
// With 54 tiles, 3 chairs, 3 kept back and a break at 50, the 51 dealt tiles occupy positions 50
// to 53 and 0 to 46, and the kept-back ones are at 47, 48 and 49.
int CTileTable::DealTiles()
{
    if (wall.empty()) {
        return nKeptBack;
    }
    int p = nWallBreak;
    const int rounds = GetHandSize();
    for (int round = 0; round < rounds; ++round) {
        int c = nFirstPlayer;
        for (int i = 0; i < nChairCount; ++i) {
            // The remainder of a negative number is negative in C++, so the tile count is added
            // before the second modulo: a break of -3 with 54 tiles becomes position 51.
            if (WallSlot* slot = SlotAt(((p % nTileCount) + nTileCount) % nTileCount)) {
                GiveSlot(*slot, c);
            }
            ++p;
            c = NextChair(c);
        }
    }
    // These tiles are only noted by number. Their slots keep the in-wall state and no hand count
    // rises, so giving them to the banker is a separate step.
    for (int i = 0; i < nKeptBack; ++i) {
        keptBackTiles[i] = GetWallTile(((p + i) % nTileCount + nTileCount) % nTileCount);
    }
    return nKeptBack;
}

int CTileTable::IsDeckValid()
{
    int counts[64] = {};
    CountWallShapes(counts);
    for (int shape = 0; shape < nShapeCount; ++shape) {
        // Ranks start at 1, so multiples of the suit base name no tile: with base 10, shapes 0, 10
        // and 20 are passed over. The test for zero comes first because the modulo would otherwise
        // divide by zero.
        if (nSuitBase != 0 && shape % nSuitBase == 0) {
            continue;
        }
        if (counts[shape] != nCopies) {
            return 0;
        }
    }
    return 1;
}

int CTileTable::FindWallIndex(int tile)
{
    for (std::size_t i = 0; i < wall.size(); ++i) {
        if (wall[i].nTile == tile) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CTileTable::GetWallTile(int index)
{
    const WallSlot* slot = SlotAt(index);
    return slot ? slot->nTile : -1;
}

// Sums the counts, not the slots, so a tile moved with SetTileOwner alone does not show here.
// AdvanceTurn and NextChairWithTiles decide by this number who is still in play.
int CTileTable::CountHandTiles(int chair)
{
    if (!ValidChair(chair)) {
        return 0;
    }
    int sum = 0;
    for (int count : handCounts[chair]) {
        sum += count;
    }
    return sum;
}

int CTileTable::HoldsTile(int chair, int tile)
{
    if (tile == -1) {
        return 0;
    }
    const WallSlot* slot = SlotOf(tile);
    // Ownership alone is not enough, because ThrowTile changes the state and leaves the owner in
    // place.
    return slot && slot->nOwner == chair && slot->nState == tile_state::kInHand ? 1 : 0;
}

int CTileTable::HoldsTiles64(int chair, const int* tiles)
{
    return HoldsTiles(chair, tiles, 64);
}

// Entries of -1 are padding. A list with no tile at all fails, and so does one with a repeated
// tile, which would otherwise pass because each copy is checked on its own.
int CTileTable::HoldsTiles(int chair, const int* tiles, int n)
{
    if (CountNonNegative(tiles, n) == 0 || !AllDistinct(tiles, n)) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        if (tiles[i] != -1 && !HoldsTile(chair, tiles[i])) {
            return 0;
        }
    }
    return 1;
}

// Tiles come out in wall order, unsorted, with -1 filling the rest. A hand larger than capacity is
// cut there, and the return value is the number written.
int CTileTable::GetHandTiles(int chair, int* out, int capacity)
{
    FillMinusOne(out, capacity);
    int count = 0;
    for (const WallSlot& slot : wall) {
        if (count >= capacity) {
            break;
        }
        if (slot.nOwner == chair && slot.nState == tile_state::kInHand) {
            out[count++] = slot.nTile;
        }
    }
    return count;
}

int CTileTable::FirstHandTile(int chair)
{
    for (const WallSlot& slot : wall) {
        if (slot.nOwner == chair && slot.nState == tile_state::kInHand) {
            return slot.nTile;
        }
    }
    return -1;
}

int CTileTable::TileOwner(int tile)
{
    const WallSlot* slot = SlotOf(tile);
    return slot ? slot->nOwner : -1;
}

int CTileTable::GetTileState(int tile)
{
    const WallSlot* slot = SlotOf(tile);
    return slot ? slot->nState : tile_state::kNoSuchTile;
}

// Changes the slot only. A caller that takes a tile out of a hand this way must also call
// RemoveFromCount, or the hand still counts as holding it. The result is the former state, or 0
// when the tile is not in the wall.
int CTileTable::SetTileState(int tile, int state)
{
    int old = 0;
    for (WallSlot& slot : wall) {
        if (slot.nTile == tile) {
            old = slot.nState;
            slot.nState = state;
        }
    }
    return old;
}

// Leaves handCounts as they are, unlike MoveTile. A result of 0 means either former owner 0 or a
// tile that is not in the wall.
int CTileTable::SetTileOwner(int tile, int chair)
{
    int old = 0;
    for (WallSlot& slot : wall) {
        if (slot.nTile == tile) {
            old = slot.nOwner;
            slot.nOwner = chair;
        }
    }
    return old;
}

int CTileTable::MoveTile(int tile, int chair)
{
    WallSlot* slot = SlotOf(tile);
    if (!slot || slot->nState != tile_state::kInHand || slot->nOwner == chair || !ValidChair(chair)) {
        return 0;
    }
    // The old owner's count has to be looked up before nOwner is overwritten, since the slot is
    // the only place that names that chair.
    if (int* from = CountFor(slot->nOwner, *slot); from && *from > 0) {
        --*from;
    }
    slot->nOwner = chair;
    if (int* to = CountFor(chair, *slot)) {
        ++*to;
    }
    return 1;
}

// Reads exactly 64 entries, skipping -1 and tiles that are not in the wall. It does not test
// whether chair holds the tiles, so that has to be settled beforehand, for instance with
// HoldsTiles64. The owner stays in the slot, so TileOwner still answers for a thrown tile.
int CTileTable::ThrowTile(int chair, const int* tiles)
{
    for (int i = 0; i < 64; ++i) {
        if (tiles[i] == -1) {
            continue;
        }
        WallSlot* slot = SlotOf(tiles[i]);
        if (!slot) {
            continue;
        }
        slot->nState = tile_state::kThrown;
        if (int* count = CountFor(chair, *slot); count && *count > 0) {
            --*count;
        }
    }
    dwLastThrowTick = Now();
    return 1;
}

int CTileTable::RemoveFromCount(int chair, int tile)
{
    return DecShapeCount(chair, FindWallIndex(tile));
}
int CTileTable::AddToCount(int chair, int tile)
{
    return IncShapeCount(chair, FindWallIndex(tile));
}

// The index is a position in the wall, not a shape; the slot there supplies the shape. A count
// already at zero is refused with 0, so it cannot go negative.
int CTileTable::DecShapeCount(int chair, int index)
{
    const WallSlot* slot = SlotAt(index);
    int* count = slot ? CountFor(chair, *slot) : nullptr;
    if (!count || *count <= 0) {
        return 0;
    }
    --*count;
    return 1;
}

int CTileTable::IncShapeCount(int chair, int index)
{
    const WallSlot* slot = SlotAt(index);
    int* count = slot ? CountFor(chair, *slot) : nullptr;
    if (!count) {
        return 0;
    }
    ++*count;
    return 1;
}

// Compares suit and rank instead of tile numbers, so every copy of the joker's tile is a joker.
// While nJokerTile is -1 there is none.
int CTileTable::IsJoker(int tile)
{
    return nJokerTile >= 0 && GetSuit(tile) == GetSuit(nJokerTile) && GetRank(tile) == GetRank(nJokerTile) ? 1 : 0;
}

int CTileTable::ShapeOf(int tile)
{
    return GetSuit(tile) * nSuitBase + GetRank(tile);
}

// Adds to whatever counts already holds, so the caller must zero its 64 entries first unless it
// wants a running sum.
int CTileTable::CountShapesOf(const int* tiles, int n, int* counts)
{
    int added = 0;
    for (int i = 0; i < n; ++i) {
        if (tiles[i] < 0) {
            continue;
        }
        const int shape = ShapeOf(tiles[i]);
        if (shape >= 0 && shape < 64) {
            ++counts[shape];
            ++added;
        }
    }
    return added;
}

// Here counts is a filter, not a quantity: if counts[5] is 1 and two of the tiles have shape 5,
// both are taken. The output is grouped by rising shape, and out must not overlap tiles because it
// is filled with -1 first.
int CTileTable::SelectTilesByShape(const int* counts, const int* tiles, int n, int* out)
{
    FillMinusOne(out, n);
    int written = 0;
    for (int shape = 0; shape < nShapeCount; ++shape) {
        if (counts[shape] == 0) {
            continue;
        }
        for (int i = 0; i < n && written < n; ++i) {
            if (tiles[i] >= 0 && ShapeOf(tiles[i]) == shape) {
                out[written++] = tiles[i];
            }
        }
    }
    return written;
}

// Here counts gives how many tiles of each shape to take from the chair's hand. If it asks for two
// of a shape and the chair holds one, only that one is written, so callers should compare the
// result with the number they asked for.
int CTileTable::PickTilesByShape(const int* counts, int* out, int chair)
{
    // Picking marks slots as taken, so it runs on a copy; the marks stop the same tile from being
    // picked twice while the real wall keeps its states.
    std::vector<WallSlot> copy;
    CopyWallSlots(copy, wall);
    FillMinusOne(out, 64);
    int written = 0;
    for (int shape = 0; shape < nShapeCount && written < 64; ++shape) {
        for (int k = 0; k < counts[shape] && written < 64; ++k) {
            const int tile = TakeTileOfShape(copy, chair, shape);
            if (tile == -1) {
                break;
            }
            out[written++] = tile;
        }
    }
    return written;
}

// Changes the array it is given. Passing the live wall would take the tile out of the hand without
// lowering its count.
int CTileTable::TakeTileOfShape(std::vector<WallSlot>& array, int chair, int shape)
{
    for (WallSlot& slot : array) {
        if (slot.nTile != -1 && slot.nOwner == chair && SlotShape(slot) == shape
            && slot.nState == tile_state::kInHand) {
            slot.nState = tile_state::kPicked;
            return slot.nTile;
        }
    }
    return -1;
}

// Ignores state and owner, so the tile found is just an example of the shape and may be anywhere.
int CTileTable::TileOfShape(int shape)
{
    for (const WallSlot& slot : wall) {
        if (SlotShape(slot) == shape) {
            return slot.nTile;
        }
    }
    return -1;
}

namespace {

int CountNonZero(const int* counts, int n)
{
    int result = 0;
    for (int i = 0; i < n; ++i) {
        result += counts[i] != 0;
    }
    return result;
}

int FirstNonZero(const int* counts, int n)
{
    for (int i = 0; i < n; ++i) {
        if (counts[i] != 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

int CTileTable::CountNonZeroShapes(const int* counts)
{
    return CountNonZero(counts, nShapeCount);
}
// This and the other methods ending in 2 differ from their partners only in stopping at
// nShapeCount2.
int CTileTable::CountNonZeroShapes2(const int* counts)
{
    return CountNonZero(counts, nShapeCount2);
}
int CTileTable::SumShapes(const int* counts)
{
    return SumValues(counts, nShapeCount);
}
int CTileTable::SumShapes2(const int* counts)
{
    return SumValues(counts, nShapeCount2);
}
int CTileTable::FirstNonZeroShape(const int* counts)
{
    return FirstNonZero(counts, nShapeCount);
}
int CTileTable::FirstNonZeroShape2(const int* counts)
{
    return FirstNonZero(counts, nShapeCount2);
}
int CTileTable::GetSuit(int)
{
    return 0;
}
// Together with suit 0 for every tile, this gives tile 0 shape 1 and leaves shape 0 empty by
// default.
int CTileTable::GetRank(int tile)
{
    return tile + 1;
}
int CTileTable::Hook160(int, int)
{
    return -1;
}
// Bits set in mask do not count: 0x13 and 0x03 are equal under mask 0x10 and differ under mask
// 0x01.
int CTileTable::EqualIgnoringBits(int a, int b, int mask)
{
    return (a & ~mask) == (b & ~mask) ? 1 : 0;
}
int CTileTable::Hook162(int, int, int)
{
    return 1;
}
int CTileTable::AfterThrow()
{
    return SetStateBits(table_state::kMustThrow);
}

int CTileTable::AdvanceTurn()
{
    // Stops after one full round when nobody holds a tile.
    for (int step = 0; step < nChairCount; ++step) {
        // Each chair passed over becomes the current chair for a moment, so any effect of
        // SetCurrentChair happens for it too.
        SetCurrentChair(NextChair(GetCurrentChair()));
        if (CountHandTiles(GetCurrentChair()) != 0) {
            break;
        }
    }
    return GetCurrentChair();
}

int CTileTable::Hook165(int, int, int)
{
    return 1;
}
int CTileTable::Hook166()
{
    return 1;
}

int CTileTable::CountPoints(int, const int* tiles, int)
{
    int points = 0;
    for (int i = 0; i < 64; ++i) {
        if (tiles[i] >= 0) {
            points += TilePoints(tiles[i]);
        }
    }
    return points;
}

int CTileTable::Hook168()
{
    return 0;
}

// The sum goes into nPoints, which grows until Reset clears it; the return value is not the total.
int CTileTable::AddPoints(int a, const int* tiles, int c)
{
    nPoints += CountPoints(a, tiles, c);
    return 0;
}

int CTileTable::Hook170()
{
    return 0;
}

// With the default ranks, tiles 3, 8 and 11 score 5, 10 and 10, so a throw of those three is worth
// 25.
int CTileTable::TilePoints(int tile)
{
    const int rank = GetRank(tile);
    if (rank == 4) {
        return 5;
    }
    return rank == 9 || rank == 12 ? 10 : 0;
}

int CTileTable::ClearHandEnd(int, int, int)
{
    nHandEnd = 0;
    return 0;
}

// Records one bid and decides whether bidding is over. The return value says whether the bid was
// recorded, while done says whether nBid and nBanker are now settled.
int CTileTable::PlaceBid(const int* request, int requestWords, int& done)
{
    done = 0;
    // RequestHeader (4 words), then the passed flag and the bid value.
    if (!request || requestWords < 6) {
        WriteLog("CTileTable::PlaceBid: short bid request (%d words), dropped", requestWords);
        return 0;
    }
    const int chair = request[3];
    if (!ValidChair(chair) || nBidCount >= 32) {
        WriteLog("CTileTable::PlaceBid: chair %d or bid count %d out of range, dropped", chair, nBidCount);
        return 0;
    }
    BidEntry& entry = bids[nBidCount++];
    entry = BidEntry { chair, request[4], request[5], { 0, 0, 0, 0 } };
    const bool goesDown = (nRuleOptions & rule_option::kBidsGoDown) != 0;
    // A bid that reaches the limit ends the bidding at once. With an upper limit of 3 and bids
    // going up, a bid of 3 wins without asking the remaining chairs.
    const bool winsAtOnce = !entry.bPassed && (goesDown ? entry.nValue <= nBidLow : entry.nValue >= nBidHigh);
    if (winsAtOnce) {
        nBid = entry.nValue;
        nBanker = chair;
        done = 1;
    } else if ((nRuleOptions & rule_option::kBidsEndAfterRound) && nBidCount >= nChairCount) {
        done = 1;
        bool anyBid = false;
        for (int i = 0; i < nChairCount; ++i) {
            const BidEntry& bid = bids[i];
            if (bid.bPassed) {
                continue;
            }
            anyBid = true;
            // nBid starts at the default, so weaker bids are ignored, and a tie goes to the later
            // bid. Going up from a default of 1, the bids 2, pass, 2 make the third bidder banker.
            if (goesDown ? bid.nValue <= nBid : bid.nValue >= nBid) {
                nBid = bid.nValue;
                nBanker = bid.nChair;
            }
        }
        // When everyone passes, the banker picked in PrepareRound stays.
        if (!anyBid) {
            nBid = nBidDefault;
        }
    }
    if (!done) {
        SetCurrentChair(NextChair(GetCurrentChair()));
    }
    return 1;
}

int CTileTable::BeginPlay()
{
    ClearStateBits(table_state::kBidding);
    SetCurrentChair(nBanker);
    SetupBankerSides();
    return 1;
}

int CTileTable::Hook175()
{
    return 1;
}

// The wait is in seconds, with two more added as grace: a wait of 15 runs out once more than 17000
// ms have passed. The unsigned subtraction stays right when the tick counter wraps.
int CTileTable::IsThrowTimedOut(int)
{
    return Now() - dwTurnTick > static_cast<DWORD>(nThrowWait) * 1000u + 2000u ? 1 : 0;
}

// The default accepts any throw and hands the list on unchanged, so a game with throwing rules has
// to override it. Both arrays need 64 entries and must not overlap.
int CTileTable::CheckThrow(int, const int* tiles, int, int, int* out)
{
    std::memcpy(out, tiles, sizeof(int) * 64);
    return 1;
}

} // namespace rules
