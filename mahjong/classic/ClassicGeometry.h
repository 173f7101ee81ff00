// CClassicGeometry: where the classic table (the table drawn into its own
// window instead of on the engine) shows every record, in the pixels of that
// window. The records and most of their offsets are the engine table's, laid
// out with the small tiles inside the classic areas (CTableLayout's classic
// form, which the host's Layout() must answer); this class adds the classic
// rectangles of single tiles and the hand filled from a list and the new own
// hand of the classic table, and switches the hands and melds to their
// classic forms: the hands laid down at the end and the winning tile at their
// classic places, the added gang of the top and right hands (whose added tile
// is drawn last instead of on a higher layer) and a joker sorted in without
// the animation's mark.
#pragma once

#include "mahjong/table/TileRecord.h"
#include "platform/base/Win32Types.h"

class CDiscards;
class CFlowers;
class CHands;
class CMelds;
class CTableHost;
class CTableLayout;
class CWall;

// A rectangle with no area (right not past left, or bottom not below top).
inline bool IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

class CClassicGeometry {
public:
    static constexpr LONG kLargeWidth = 42;
    static constexpr LONG kLargeHeight = 60;

    // Switches the hands and the melds to their classic forms.
    CClassicGeometry(
        CTableHost& host, CWall& wall, CHands& hands, CDiscards& discards, CFlowers& flowers, CMelds& melds);

    CTableHost& Host() { return m_host; }
    CWall& Wall() { return m_wall; }
    CHands& Hands() { return m_hands; }
    CDiscards& Discards() { return m_discards; }
    CFlowers& Flowers() { return m_flowers; }
    const CTableLayout& Layout() const;

    // ---- Rectangles in the view's pixels ----
    RECT GetTableCentreRect() const;
    RECT GetDiceRect() const;
    RECT GetStakeRect() const;
    RECT GetClockRect() const;
    // Empty for a position off the table.
    RECT GetHandRect(int position) const;
    RECT GetThrownTileRect(int position) const;
    RECT GetDiscardAreaRect(int position) const;
    RECT GetFlowerAreaRect(int position) const;
    // The flower area shrunk to the flowers laid.
    RECT GetUsedFlowerRect(int position) const;
    RECT GetWallSideRect(int side) const;
    // A wall record's place on its side (the side its position field names):
    // 22 x 13 on the left and right, 17 x 26 on the top and bottom.
    RECT GetWallTileRect(int index) const;
    // The joker indicator's wall tile while it lies face up; else empty.
    RECT GetIndicatorRect() const;
    // A large tile centred on the indicator; empty without one.
    RECT GetZoomRect() const;

    // ---- The classic table's own forms ----
    // The ids of the list that are not -1 into the next slots from slot 1
    // (slot 0 with a current tile); no flag changes.
    void SetHandFromList(int position, const TileList& list);
    // The engine's new hand, then the own standing tiles after slot 0 sorted.
    void SetOwnHandFromRecord(int flag);

private:
    CTableHost& m_host;
    CWall& m_wall;
    CHands& m_hands;
    CDiscards& m_discards;
    CFlowers& m_flowers;
    CMelds& m_melds;
};
