// CWall: the wall as 68 stacks of two around the table centre. It keeps one
// record per wall place (the upper tile of a stack at an even index, the
// lower one after it), lays them out side by side clockwise from the bottom
// end of the left wall, draws the wall off to a hand's state from the table
// image (the dealt tiles from the head, the tiles drawn from the tail, the
// joker indicator face up), deals after the dice and keeps the engine's
// entities in step with the records. The records belong to the game object.
#pragma once

#include "mahjong/table/TileRecord.h"
#include "platform/base/Win32Types.h"

#include <array>
#include <span>

class CHands;
class CTableHost;

class CWall {
public:
    static constexpr int kRecords = 168;
    static constexpr int kSides = 4;
    // Scene events of the deal: one hand dealt (its position as data), the deal done.
    static constexpr LONG kHandDealtEvent = 210003;
    static constexpr LONG kDealDoneEvent = 210004;
    static constexpr LONG kDealStepMs = 500;

    // The records are the game object's; the wall lays them out and draws them.
    CWall(CTableHost& host, std::span<TileRecord, kRecords> records);

    // All records cleared, the used ones laid out.
    void BuildWall();
    void SetWallPresent(int value);
    std::array<int, kSides> GetWallSideStacks() const;
    // By screen side, which shows wall side (side + own chair) mod 4.
    int GetSideStacks(int side) const;
    int GetSideFirstRecord(int side) const;
    RECT GetWallSideRect(int side) const;
    // Binds and places the entities of the present records.
    void RefreshWall();
    // The table image's wall state; false (a log line, nothing changed) when
    // its positions lie outside the wall.
    bool DrawOffWall();
    // The deal at the end of the dice: the wall drawn off, then the hands
    // dealt one position after another in play order from the dealer.
    void DealTiles(CHands& hands);
    // A tile drawn from the wall; an index outside the wall is logged and ignored.
    bool TakeFromWall(int index);

    TileRecord& Record(int index) { return m_records[static_cast<std::size_t>(index)]; }
    const TileRecord& Record(int index) const { return m_records[static_cast<std::size_t>(index)]; }
    std::span<TileRecord, kRecords> Records() { return m_records; }
    int UsedRecords() const;

private:
    CTableHost& m_host;
    std::span<TileRecord, kRecords> m_records;
};
