// CHands: the four hands along the table's edges. Each screen position has
// 32 records: slots 0-13 the standing tiles (slot 0 the current tile, set
// apart at the far end of the row in play order), melds in groups of four
// from slot 17 down, slots 18-31 unused. The own hand (position 3) stands in
// large faces that the player lifts, chooses and drags; the others stand as
// backs; at the end of a hand every hand is laid face up. The records and the
// drag state are the game object's, and so is the pool of entities that
// show them.
#pragma once

#include "mahjong/table/TableModel.h"
#include "mahjong/table/TileRecord.h"
#include "platform/base/Win32Types.h"

#include <array>
#include <span>

class CTableHost;

class CHands {
public:
    static constexpr int kPositions = mjtable::kPositions;
    static constexpr int kRecordsPerHand = 32;
    static constexpr int kHandSlots = mjtable::kHandSlots;
    static constexpr int kStandingSlots = mjtable::kStandingSlots;
    static constexpr int kOwn = mjtable::kOwnPosition;
    // A lifted tile stands this much higher.
    static constexpr LONG kLift = 10;

    using HandRecords = std::array<std::span<TileRecord, kRecordsPerHand>, kPositions>;

    CHands(CTableHost& host, const HandRecords& hands, DragState& drag);

    // ---- Records and geometry. ----

    // All hands cleared, 14 standing backs laid out per position.
    void InitHands();
    bool HasCurrentTile(int position) const;
    // The client knows that hand's tiles.
    bool IsHandFaceUp(int position) const;
    // The highest standing slot, or -1.
    int LastStandingIndex(int position) const;
    // The highest present slot holding the id, or -1.
    int FindHandTile(int position, int id) const;
    // The standing ids in slot order; their number.
    int CopyStandingTiles(int position, TileList& list) const;
    // From slot 1 (0 with a current tile): each id takes the next slot; an
    // empty entry empties the slot that would come next without moving on.
    void SetHandFromList(int position, const TileList& list);
    // The ids into slots 1, 2, ... (from 0 for the second); their number.
    int FillHandFromList(int position, const TileList& list);
    int FillHandFromListAtZero(int position, const TileList& list);
    // Standing tiles and slot 0 become backs.
    void HideHand(int position);
    // One standing tile with the id leaves the hand, the later ones close up.
    void RemoveHandTile(int position, int id);
    // With slot 0 empty, the standing tiles move down so that it holds one.
    void FillCurrentSlot(int position);
    // The standing tile with the id goes into the current slot, the tile
    // there into its place, and the standing tiles after slot 0 are sorted;
    // false when the hand has no current tile or no such standing tile.
    bool PutInCurrentSlot(int position, int id);
    // A new hand or a restored one from the table image.
    void SetOwnHandFromRecord(int flag);
    // The deal gives a position its 13 tiles (14 for the dealer).
    void DealHand(int position, bool dealer);
    // Binds, places and draws a hand; false when a face did not fit.
    bool RefreshHand(int position);

    // ---- Marks on the own hand. ----

    void SelectOnlyTile(int position, int slot);
    int CollectChosenTiles(TileList& list) const;
    void ClearOwnMarks();
    void ClearAnimationMarks();
    // Only the flowers stay free; their number (0: nothing changed).
    int MarkFlowers();
    void MarkChiCandidates();
    void MarkGangCandidates();
    // A standing own tile is locked.
    bool HasMarkedTile() const;

    // ---- The end of a hand. ----

    // The classic table's face-up places: the own row ends a tile and a gap
    // short of the winning tile at the right end of the area, and the other
    // hands keep their standing flag (their pictures follow it there).
    void SetClassicLayDown(bool on) { m_classicLayDown = on; }
    void LayHandDown(int position, const TileList& list);
    void LayHandDownWithCurrent(int position, const TileList& list);
    void PlaceWinningTile(int position, int id);

    // ---- Dragging the own tiles. ----

    // (x, y) relative to the own hand rectangle: the first standing slot
    // whose column holds it, or -1.
    int HitTestHandColumn(LONG x, LONG y) const;
    void DropDraggedTile(int target);
    void FinishDragAt(int ignored, LONG x, LONG y);
    int FinishDragAtCursor();
    // Every own standing tile's entity back at its place.
    void RestoreHandPositions();
    // Where an own tile's entity stands, its centre's y resting and lifted.
    LONG GetTileY(int slot) const;
    LONG GetRaisedTileY(int slot) const;

    DragState& Drag() { return m_drag; }
    const DragState& Drag() const { return m_drag; }
    TileRecord& Record(int position, int slot);
    const TileRecord& Record(int position, int slot) const;
    std::span<TileRecord> Hand(int position);

private:
    static bool Standing(const TileRecord& r) { return r.bInHand != 0 && r.bPresent != 0; }
    int FillFrom(int position, int slot, const TileList& list);
    void PlaceLying(int position, int k);
    // Every standing slot from that one on leaves the hand.
    void ClearStandingFrom(int position, int first);
    // For every standing own slot 0-13.
    template <typename F> void ForOwnStanding(F&& f);

    CTableHost& m_host;
    HandRecords m_hands;
    DragState& m_drag;
    bool m_classicLayDown = false;
};
