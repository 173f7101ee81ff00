// What every tile or card game at a table needs on top of the table base: a
// deck shuffled into a wall, break and joker positions, dealing, hands kept
// as tile states in the wall and as counts by shape, moves, throws, a points
// count, bidding for the banker and a tester's fixed deck.
#pragma once

#include "rules/GameTable.h"

#include <memory>
#include <string>
#include <vector>

namespace rules {

class CTileTable : public CGameTable {
public:
    CTileTable(int nTableId, int nUnitFactor, int nLevelBase, int nChairCount, std::uint32_t nRuleOptions,
        int nOptions2, int nCountLimit, int nTileCount, int nCopies, int nHandCapacity, int nKeptBack, int nShapeCount,
        int nSuitBase, int nShapeCount2, const int* optionBlock, int nThrowWait, int nRecordParamA, int nRecordParamB,
        int nBidHigh, int nBidLow, int nBidDefault);

    // Where "test.ini" lives (default: the program's folder).
    void SetTestFolder(std::string folder) { m_testFolder = std::move(folder); }

    ~CTileTable() override;
    int Reset(bool full) override;
    int PrepareRound() override;
    int EndGame(const GameResultRecord& result, int arg) override;
    int GetTableStateSize() override;
    int FillTableState(void* out, int size, int chair, int hide) override;
    int GetResultRecordSize() override;
    int FillResultRecord(GameResultRecord& record, int a, int b) override;
    int AddRoundTotal(const GameResultRecord& result, int ignored) override;

    virtual int FillAutoThrow(ThrowRequest& request);
    virtual int SetupBankerSides();
    virtual int GetWallBreakPos();
    virtual int GetJokerPos();
    virtual int GetJokerTile();
    virtual int GetFirstPlayer();
    virtual int GetFirstPlayer2();
    virtual int NextFirstPlayer(const GameResultRecord& result, int arg);
    virtual int NextFirstPlayer2(const GameResultRecord& result, int arg);
    virtual int IsNotBit200();
    virtual int NextChairWithTiles(int chair);
    virtual int ShuffleDeck();
    virtual int SetDeck(const int* permutation, int n);
    virtual int LoadTestDeck(int* deck);
    virtual int LoadTestValue(const char* key, int& value);
    virtual int GetHandSize();
    virtual int DealTiles();
    virtual int IsDeckValid();
    virtual int FindWallIndex(int tile);
    virtual int GetWallTile(int index);
    virtual int CountHandTiles(int chair);
    virtual int HoldsTile(int chair, int tile);
    virtual int HoldsTiles64(int chair, const int* tiles);
    virtual int HoldsTiles(int chair, const int* tiles, int n);
    virtual int GetHandTiles(int chair, int* out, int capacity);
    virtual int FirstHandTile(int chair);
    virtual int TileOwner(int tile);
    virtual int GetTileState(int tile);
    virtual int SetTileState(int tile, int state);
    virtual int SetTileOwner(int tile, int chair);
    virtual int MoveTile(int tile, int chair);
    virtual int ThrowTile(int chair, const int* tiles);
    virtual int RemoveFromCount(int chair, int tile);
    virtual int AddToCount(int chair, int tile);
    virtual int DecShapeCount(int chair, int index);
    virtual int IncShapeCount(int chair, int index);
    virtual int IsJoker(int tile);
    virtual int CountShapesOf(const int* tiles, int n, int* counts);
    virtual int SelectTilesByShape(const int* counts, const int* tiles, int n, int* out);
    virtual int PickTilesByShape(const int* counts, int* out, int chair);
    virtual int TakeTileOfShape(std::vector<WallSlot>& array, int chair, int shape);
    virtual int TileOfShape(int shape);
    virtual int ShapeOf(int tile);
    virtual int CountNonZeroShapes(const int* counts);
    virtual int CountNonZeroShapes2(const int* counts);
    virtual int SumShapes(const int* counts);
    virtual int SumShapes2(const int* counts);
    virtual int FirstNonZeroShape(const int* counts);
    virtual int FirstNonZeroShape2(const int* counts);
    virtual int GetSuit(int tile);
    virtual int GetRank(int tile);
    virtual int Hook160(int a, int b);
    virtual int EqualIgnoringBits(int a, int b, int mask);
    virtual int Hook162(int a, int b, int c);
    virtual int AfterThrow();
    virtual int AdvanceTurn();
    virtual int Hook165(int a, int b, int c);
    virtual int Hook166();
    virtual int CountPoints(int ignored, const int* tiles, int ignored2);
    virtual int Hook168();
    virtual int AddPoints(int a, const int* tiles, int c);
    virtual int Hook170();
    virtual int TilePoints(int tile);
    virtual int ClearHandEnd(int a, int b, int c);
    virtual int PlaceBid(const int* request, int requestWords, int& done);
    virtual int BeginPlay();
    virtual int Hook175();
    virtual int IsThrowTimedOut(int ignored);
    virtual int CheckThrow(int chair, const int* tiles, int a, int b, int* out);

    int nTileCount;
    int nCopies;
    int nHandCapacity;
    int nKeptBack;
    int nShapeCount;
    int nSuitBase;
    int nShapeCount2;
    int optionBlock[16] = {};
    int nThrowWait;
    int nRecordParamB;
    int nRecordParamA;
    int nBidHigh;
    int nBidLow;
    int nBidDefault;
    int nFirstPlayer = -1;
    int nFirstPlayer2 = -1;
    std::vector<WallSlot> wall;
    int handCounts[kMaxChairs][64] = {};
    int keptBackTiles[32] = {};
    int nBidCount = 0;
    BidEntry bids[32] = {};
    int nBid = 0;
    int nWallBreak = 0;
    int nJokerPos = -1;
    int nJokerTile = -1;
    int nPoints = 0;
    unsigned char opaqueBlock[2048] = {};
    int opaqueWords[8] = {};
    DWORD dwLastThrowTick = 0;
    int nAfterThrowWord = 0;

protected:
    // The wall slot at a position, or null outside the wall.
    WallSlot* SlotAt(int position);
    WallSlot* SlotOf(int tile);
    int SlotShape(const WallSlot& slot) const;
    // A chair's shape count for a wall slot, or null when it would not fit.
    int* CountFor(int chair, const WallSlot& slot);
    // The slot goes into the chair's hand.
    void GiveSlot(WallSlot& slot, int chair);
    // Adds the wall's tiles to counts by shape.
    void CountWallShapes(int (&counts)[64]) const;
    std::string TestIniPath() const;
    void FillTileStatePart(TableStateRecord& out, int chair, int hide);
    // The state record with the table base's and this class's parts filled.
    std::unique_ptr<TableStateRecord> TileTableState(int chair, int hide);

private:
    std::string m_testFolder;
};

} // namespace rules
