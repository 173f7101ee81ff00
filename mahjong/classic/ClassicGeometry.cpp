#include "mahjong/classic/ClassicGeometry.h"

#include "mahjong/game/MJGameDesc.h"
#include "mahjong/table/Discards.h"
#include "mahjong/table/Flowers.h"
#include "mahjong/table/Hands.h"
#include "mahjong/table/Melds.h"
#include "mahjong/table/TableHost.h"
#include "mahjong/table/TileHelpers.h"
#include "mahjong/table/Wall.h"

namespace {

bool IsPosition(int position)
{
    return position >= 0 && position < CHands::kPositions;
}

bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace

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
    return IsPosition(position) ? Layout().GetHandRect(position) : RECT {};
}

RECT CClassicGeometry::GetThrownTileRect(int position) const
{
    return IsPosition(position) ? m_discards.GetThrownTileRect(position) : RECT {};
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
    const LONG slots = CFlowers::kSlots;
    switch (position) {
    case 0:
        r.bottom = r.top + 21 * b + 11;
        break;
    case 1:
        r.left = r.left + 26 * (slots - b);
        break;
    case 2:
        r.top = r.top + 21 * (slots - b);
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
    if (IsEmpty(side))
        return RECT {};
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
    if (r.bPresent == 0 || r.nFace == 0)
        return RECT {};
    return GetWallTileRect(index);
}

RECT CClassicGeometry::GetZoomRect() const
{
    const RECT r = GetIndicatorRect();
    if (IsEmpty(r))
        return RECT {};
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
    const int last = m_hands.LastStandingIndex(CHands::kOwn);
    SortHand(m_hands.Hand(CHands::kOwn), 1, last, m_host.Tiles());
}

void CClassicGeometry::PlaceLying(int position, int k)
{
    const CTableLayout& layout = Layout();
    TileRecord& r = m_hands.Record(position, k);
    r.bPresent = 1;
    switch (position) {
    case 0:
        r.x = 0;
        r.y = layout.GetHandLength(0) - 51 - 21 * k;
        r.nSide = 2;
        break;
    case 1:
        r.x = 10 + 26 * k;
        r.y = layout.GetLyingOffsetY(1);
        r.nSide = 3;
        break;
    case 2:
        r.x = layout.GetLyingOffsetX(2);
        r.y = 19 + 21 * k;
        r.nSide = 0;
        break;
    default:
        // The own row ends a tile and a gap short of the winning tile.
        r.x = layout.GetHandLength(CHands::kOwn) - 36 - 26 * k;
        r.y = layout.GetLyingOffsetY(CHands::kOwn);
        r.nSide = 1;
        r.bInHand = 0;
        break;
    }
}

void CClassicGeometry::LayHandDown(int position, const TileList& list)
{
    if (!IsPosition(position))
        return;
    const int n = m_hands.FillHandFromList(position, list);
    if (n == 0)
        return;
    SortHand(m_hands.Hand(position), 1, n, m_host.Tiles());
    for (int j = 1; j < CHands::kHandSlots; ++j)
        m_hands.Record(position, j).nFace = 1;
    for (int k = 1; k <= n; ++k)
        PlaceLying(position, k);
}

void CClassicGeometry::LayHandDownWithCurrent(int position, const TileList& list)
{
    if (!IsPosition(position))
        return;
    const int n = m_hands.FillHandFromListAtZero(position, list);
    if (n == 0)
        return;
    SortHand(m_hands.Hand(position), 0, n - 1, m_host.Tiles());
    for (int j = 0; j < CHands::kHandSlots; ++j)
        m_hands.Record(position, j).nFace = 1;
    for (int k = 1; k < n; ++k)
        PlaceLying(position, k);
    PlaceWinningTile(position, m_hands.Record(position, 0).nTile);
}

void CClassicGeometry::PlaceWinningTile(int position, int id)
{
    if (!IsPosition(position))
        return;
    const CTableLayout& layout = Layout();
    TileRecord& r = m_hands.Record(position, 0);
    r.nFace = 1;
    r.bPresent = 1;
    r.nTile = id;
    r.bInHand = 0;
    r.nSide = CSeatPositions::OppositePosition(position);
    switch (position) {
    case 0:
        r.x = 0;
        r.y = layout.GetHandLength(0) - 32;
        break;
    case 1:
        r.x = 0;
        r.y = layout.GetLyingOffsetY(1);
        break;
    case 2:
        r.x = layout.GetLyingOffsetX(2);
        r.y = 0;
        break;
    default:
        // At the right end of the hand area, a gap right of the row.
        r.x = layout.GetHandLength(CHands::kOwn) - 26;
        r.y = layout.GetLyingOffsetY(CHands::kOwn);
        break;
    }
}
