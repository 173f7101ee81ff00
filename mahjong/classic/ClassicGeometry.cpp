/*
 * Answers where things lie on the classic table, in window pixels, by putting together the fixed
 * areas of the host's layout and the offsets kept in the tile records. Area rectangles are passed
 * on from the layout or from the part that owns the records, while single wall tiles, the
 * indicator and its enlargement are built on top of one another. Nothing is cached, so an answer
 * follows the records as they stand at the call. Two methods also fill hands through the hands
 * object.
 */
#include "mahjong/classic/ClassicGeometry.h"

#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/discards/Discards.h"
#include "mahjong/flowers/Flowers.h"
#include "mahjong/hands/Hands.h"
#include "mahjong/melds/Melds.h"
#include "mahjong/table/TableHost.h"
#include "mahjong/table/TileHelpers.h"
#include "mahjong/wall/Wall.h"
#include "rules/TableTypes.h"

// The references are kept, so the host and the table parts must outlive this object. The three
// switches are set on the passed objects themselves and this class has no step that sets them
// back.
CClassicGeometry::CClassicGeometry(
    CTableHost& host, CWall& wall, CHands& hands, CDiscards& discards, CFlowers& flowers, CMelds& melds)
    : m_host(host)
    , m_wall(wall)
    , m_hands(hands)
    , m_discards(discards)
    , m_flowers(flowers)
    , m_melds(melds)
{
    m_melds.SetJokerSortMark(false);
    m_melds.SetAddedTileLast(true);
    m_hands.SetClassicLayDown(true);
}

const CTableLayout& CClassicGeometry::Layout() const
{
    return m_host.Layout();
}

RECT CClassicGeometry::GetTableCentreRect() const
{
    return Layout().GetTableCentreRect();
}

RECT CClassicGeometry::GetDiceRect() const
{
    return Layout().GetDiceRect();
}

RECT CClassicGeometry::GetStakeRect() const
{
    return Layout().GetStakeRect();
}

RECT CClassicGeometry::GetClockRect() const
{
    return Layout().GetClockRect();
}

RECT CClassicGeometry::GetHandRect(int position) const
{
    return rules::IsPosition(position) ? Layout().GetHandRect(position) : RECT {};
}

RECT CClassicGeometry::GetThrownTileRect(int position) const
{
    return rules::IsPosition(position) ? m_discards.GetThrownTileRect(position) : RECT {};
}

RECT CClassicGeometry::GetDiscardAreaRect(int position) const
{
    return m_discards.GetDiscardAreaRect(position);
}

RECT CClassicGeometry::GetFlowerAreaRect(int position) const
{
    return m_flowers.GetFlowerAreaRect(position);
}

RECT CClassicGeometry::GetUsedFlowerRect(int position) const
{
    RECT r = GetFlowerAreaRect(position);
    const LONG b = m_flowers.CountFlowers(position);
    const LONG slotCount = CFlowers::kSlots;
    // Each side keeps the edge its flowers start from and moves the opposite one: position 1 fills
    // up from the right and position 2 from the bottom. Three flowers at position 0 give a height
    // of 21 * 3 + 11 = 74, and none at position 3 gives a width of 0.
    switch (position) {
    case 0:
        r.bottom = r.top + 21 * b + 11;
        break;
    case 1:
        r.left = r.left + 26 * (slotCount - b);
        break;
    case 2:
        r.top = r.top + 21 * (slotCount - b);
        break;
    case 3:
        r.right = r.left + 26 * b;
        break;
    default:
        return RECT {};
    }
    return r;
}

RECT CClassicGeometry::GetWallSideRect(int side) const
{
    return m_wall.GetWallSideRect(side);
}

RECT CClassicGeometry::GetWallTileRect(int index) const
{
    if (index < 0 || index >= m_wall.UsedRecords())
        return RECT {};
    const TileRecord& r = m_wall.Record(index);
    const RECT side = GetWallSideRect(r.nPosition);
    if (IsEmptyRect(side))
        return RECT {};
    // The record's x and y count from the corner of its side's area, and positions 1 and 3 hold
    // the upright 17 x 26 tiles. With the side at left 100 and x = 34 such a tile covers 134 up to
    // 151.
    const bool across = r.nPosition == 1 || r.nPosition == 3;
    const LONG left = side.left + r.x;
    const LONG top = side.top + r.y;
    return across ? RECT { left, top, left + 17, top + 26 } : RECT { left, top, left + 22, top + 13 };
}

RECT CClassicGeometry::GetIndicatorRect() const
{
    const int index = m_host.TableDesc().GetJokerIndicatorPos();
    if (index < 0 || index >= m_wall.UsedRecords())
        return RECT {};
    const TileRecord& r = m_wall.Record(index);
    // An indicator that was taken from the wall or still lies face down has no rectangle, which
    // also stops GetZoomRect.
    if (r.bPresent == 0 || r.nFace == 0)
        return RECT {};
    return GetWallTileRect(index);
}

RECT CClassicGeometry::GetZoomRect() const
{
    const RECT r = GetIndicatorRect();
    if (IsEmptyRect(r))
        return RECT {};
    // Half the difference in size goes to each side. An indicator of 17 x 26 moves the corner left
    // by (42 - 17) / 2 = 12 and up by (60 - 26) / 2 = 17.
    const LONG left = r.left - (kLargeWidth - (r.right - r.left)) / 2;
    const LONG top = r.top - (kLargeHeight - (r.bottom - r.top)) / 2;
    return RECT { left, top, left + kLargeWidth, top + kLargeHeight };
}

void CClassicGeometry::SetHandFromList(int position, const TileList& list)
{
    if (m_hands.HasCurrentTile(position))
        m_hands.FillHandFromListAtZero(position, list);
    else
        m_hands.FillHandFromList(position, list);
}

void CClassicGeometry::SetOwnHandFromRecord(int flag)
{
    m_hands.SetOwnHandFromRecord(flag);
    // The last index is read after the hand is filled, since the new record decides how far the
    // tiles reach. Sorting from 1 leaves the tile in slot 0 where it is.
    const int last = m_hands.LastStandingIndex(CHands::kOwn);
    SortHand(m_hands.Hand(CHands::kOwn), 1, last, m_host.Tiles());
}
