/*
 * Keeps, places and restores each position's discards and just-thrown tile, in records that it
 * does not own. InitDiscards has to run first, since appending and restoring fill in the tile but
 * not its coordinates. The refresh methods then show the records that are present and have no
 * entity yet. Discards are placed relative to an area beside the wall, a thrown tile relative to
 * the hand. TakeBackLastDiscard finds something to move only once the discards have been restored.
 */
#include "mahjong/discards/Discards.h"

#include "engine/objects/GameBase.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/table/ImageLists.h"
#include "mahjong/table/TableHost.h"
#include "mahjong/table/TileDrawing.h"
#include "mahjong/wall/Wall.h"
#include "rules/TableRecords.h"
#include "rules/TableTypes.h"

#include <algorithm>
#include <cstdio>

namespace {

struct Place {
    std::int32_t x, y, z;
};

// Where place k of a position lies in its discard area: the row nearer the
// table centre, the outer row, then two rows on top of them half a tile in.
Place DiscardPlace(int position, int k)
{
    // Neighbours are 21 apart in a column and 26 apart in a row. Positions 1 and 2 fill from the
    // far end, yet z always grows with x or y, so overlapping follows the screen and not the order
    // thrown. For k = 3, position 0 gets { 33, 63, 103 } and position 1 gets { 156, 25, 97 }.
    if (k < 10) {
        switch (position) {
        case 0:
            return { 33, 21 * k, 100 + k };
        case 1:
            return { 26 * (9 - k), 25, 100 - k };
        case 2:
            return { 0, 21 * (9 - k), 100 - k };
        default:
            return { 26 * k, 0, 100 + k };
        }
    }
    // The outer row has its own z band, 110 to 119 for positions 0 and 3 and 81 to 90 for 1 and 2,
    // so it lies wholly above or wholly below the inner row. For position 0, k = 12 gives i = 2
    // and { 0, 42, 112 }.
    if (k < 20) {
        const int i = k - 10;
        switch (position) {
        case 0:
            return { 0, 21 * i, 110 + i };
        case 1:
            return { 26 * (9 - i), 0, 90 - i };
        case 2:
            return { 33, 21 * (9 - i), 90 - i };
        default:
            return { 26 * i, 25, 110 + i };
        }
    }
    // The z values from 192 to 208 keep this row above both lower rows. At position 1 the first
    // tile has x = 221, midway between the lower tiles at 234 and 208.
    if (k < 29) {
        const int m = k - 20;
        switch (position) {
        case 0:
            return { 16, 6 + 21 * m, 200 + m };
        case 1:
            return { 26 * (9 - m) - 13, 8, 200 };
        case 2:
            return { 16, 21 * (8 - m) + 4, 200 - m };
        default:
            return { 26 * m + 13, 8, 200 };
        }
    }
    // Places 29 to 35 give i from 0 to 6. They share z = 300, above everything else in the area.
    // At position 3 the first tile has x = 26, midway between the tiles at 13 and 39 in the row of
    // nine.
    const int i = k - 29;
    switch (position) {
    case 0:
        return { 16, 21 * (i + 1) - 4, 300 };
    case 1:
        return { 26 * (8 - i), 0, 300 };
    case 2:
        return { 16, 21 * (7 - i) + 4, 300 };
    default:
        return { 26 * i + 26, 0, 300 };
    }
}

} // namespace

CDiscards::CDiscards(
    CTableHost& host, const CWall& wall, const Records& discards, std::span<TileRecord, kPositions> thrown)
    : m_host(host)
    , m_wall(wall)
    , m_discards(discards)
    , m_thrown(thrown)
{
}

TileRecord& CDiscards::Discard(int position, int index)
{
    if (!rules::IsPosition(position) || index < 0 || index >= kPlaces) {
        return BlankTileRecord();
    }
    return m_discards[static_cast<std::size_t>(position)][static_cast<std::size_t>(index)];
}

const TileRecord& CDiscards::Discard(int position, int index) const
{
    // The const overload reuses the range check of the other one; the result is handed out as
    // const again.
    return const_cast<CDiscards*>(this)->Discard(position, index);
}

TileRecord& CDiscards::Thrown(int position)
{
    if (!rules::IsPosition(position)) {
        return BlankTileRecord();
    }
    return m_thrown[static_cast<std::size_t>(position)];
}

const TileRecord& CDiscards::Thrown(int position) const
{
    return const_cast<CDiscards*>(this)->Thrown(position);
}

// ---- Discards ----

void CDiscards::InitDiscards()
{
    for (int p = 0; p < kPositions; ++p)
        for (int k = 0; k < kPlaces; ++k) {
            const Place place = DiscardPlace(p, k);
            TileRecord& r = Discard(p, k);
            // The reset must come before the coordinates, as it would wipe them. It also clears
            // the presence flag that AppendDiscard looks for.
            r = TileRecord {};
            r.x = place.x;
            r.y = place.y;
            r.z = place.z;
            r.nFace = 1;
            r.nPosition = p;
        }
}

RECT CDiscards::GetDiscardAreaRect(int position) const
{
    const bool compact = m_host.Layout().IsCompact();
    const LONG m = compact ? 2 : 10;
    const LONG v = compact ? 22 : 30;
    if (!rules::IsPosition(position))
        return RECT {};
    const RECT ws = m_wall.GetWallSideRect(position);
    RECT r {};
    // Each area has a fixed size and hangs off one side of the wall; 260 is ten steps of 26. With
    // ws.left = 200 in the normal layout, the area of position 0 runs from x = 124 to 190.
    switch (position) {
    case 0:
        r.right = ws.left - m;
        r.left = r.right - 66;
        r.top = ws.top + v;
        r.bottom = r.top + 221;
        break;
    case 1:
        r.right = ws.right - m;
        r.left = r.right - 260;
        r.bottom = ws.top - m;
        r.top = r.bottom - 61;
        break;
    case 2:
        r.left = ws.right + m;
        r.right = r.left + 66;
        r.bottom = ws.bottom - v;
        r.top = r.bottom - 221;
        break;
    default:
        r.left = ws.left + m;
        r.right = r.left + 260;
        r.top = ws.bottom + m;
        r.bottom = r.top + 61;
        break;
    }
    return r;
}

void CDiscards::AppendDiscard(int position, int id)
{
    if (!rules::IsPosition(position))
        return;
    for (int k = 0; k < kPlaces; ++k) {
        TileRecord& r = Discard(position, k);
        if (r.bPresent != 0)
            continue;
        r.bPresent = 1;
        r.nTile = id;
        // The face comes from the thrown record, so a tile thrown face down stays so among the
        // discards. That record must therefore still be intact when the tile is appended.
        r.nFace = Thrown(position).nFace;
        return;
    }
    char line[96];
    std::snprintf(line, sizeof line, "%d号位的弃牌已满%d张，丢弃麻将%d", position, kPlaces, id);
    m_host.TableGame().WriteLog(line);
}

int CDiscards::LastDiscardIndex(int position) const
{
    if (!rules::IsPosition(position))
        return -1;
    for (int k = kPlaces - 1; k >= 0; --k)
        if (Discard(position, k).bPresent != 0)
            return k;
    return -1;
}

void CDiscards::RefreshDiscards(int position)
{
    if (!rules::IsPosition(position))
        return;
    m_host.ValidateBindings();
    const RECT area = GetDiscardAreaRect(position);
    for (int k = 0; k < kPlaces; ++k) {
        TileRecord& r = Discard(position, k);
        // Places that already have an entity are skipped, so a call after one new discard shows
        // just that tile.
        if (r.bPresent == 0 || r.nObject != 0)
            continue;
        const LyingPicture picture = r.nFace == 0 ? BackPicture(position) : MiddlePicture(position);
        // The place gives the top left corner, while the tile is shown by its centre, hence the
        // half width and height. With area.left = 124, x = 33 and a picture 26 wide, cx is 124 +
        // 33 + 13 + 1 = 171.
        const LONG cx = area.left + r.x + picture.width / 2 + 1;
        const LONG cy = area.top + r.y + picture.height / 2 + 1;
        // One failure ends the whole pass, and the places after it are not tried in this call.
        if (!ShowTileRecord(m_host, r, TilePlace { kBindDiscard, position, k }, picture, cx, cy))
            return;
    }
}

void CDiscards::RestoreDiscards()
{
    const rules::ListsBlock* lists = m_host.TableDesc().GetTableLists();
    if (lists == nullptr)
        return;
    ForEachImageListTile(
        m_host, "弃牌", lists->nDiscards, lists->nDiscardCounts, [this](int p, int j, std::int32_t id) {
            // Coordinates and face are left as InitDiscards set them, so restored discards lie
            // face up.
            TileRecord& r = Discard(p, j);
            r.bPresent = 1;
            r.nTile = id;
        });
}

// ---- Thrown tiles ----

void CDiscards::ClearThrownTiles()
{
    for (int p = 0; p < kPositions; ++p) {
        TileRecord& r = Thrown(p);
        r = TileRecord {};
        r.nPosition = p;
        r.nFace = 1;
        // This z is far above the highest discard row at 300, so the thrown tile is never covered
        // by discards.
        r.z = kThrownZ;
    }
}

RECT CDiscards::GetThrownTileRect(int position) const
{
    const CTableLayout& layout = m_host.Layout();
    const RECT hr = layout.GetHandRect(position);
    const LONG length = layout.GetHandLength(position);
    const LONG w = layout.Metrics().nLargeWidth;
    const LONG h = layout.Metrics().nLargeHeight;
    const LONG g = CMJGameDesc::kSpacing;
    RECT r {};
    // The tile is centred along the hand and set off from it by the spacing, on the side towards
    // the table centre. With hr.top = 100, a hand length of 400 and a tile height of 60, top is
    // 100 + 170 = 270.
    switch (position) {
    case 0:
        r.left = hr.right + g;
        r.top = hr.top + (length - h) / 2;
        break;
    case 1:
        r.left = hr.left + (length - w) / 2;
        r.top = hr.bottom + g;
        break;
    case 2:
        r.left = hr.left - g - w;
        r.top = hr.top + (length - h) / 2;
        break;
    case 3:
        r.left = hr.left + (length - w) / 2;
        r.top = hr.top - g - h;
        break;
    default:
        return RECT {};
    }
    r.right = r.left + w;
    r.bottom = r.top + h;
    return r;
}

bool CDiscards::IsThrownTilePresent(int position) const
{
    return rules::IsPosition(position) && Thrown(position).bPresent != 0;
}

// The position indexes m_frames without a check, so the caller must have tested it, as
// RefreshThrownTile does. A frame id of 0, or one whose entity is not found, is passed over.
void CDiscards::HideFrame(int position)
{
    CGameBase& game = m_host.TableGame();
    const LONG id = m_frames[static_cast<std::size_t>(position)];
    if (CEntity* frame = id != 0 ? game.FindEntity(id) : nullptr)
        game.ShowEntity(frame, 0);
}

void CDiscards::RefreshThrownTile(int position)
{
    if (!rules::IsPosition(position))
        return;
    m_host.ValidateBindings();
    const CTableLayout& layout = m_host.Layout();
    TileRecord& r = Thrown(position);
    bool shown = false;
    if (r.bPresent != 0 && r.nObject == 0) {
        const LONG w = layout.Metrics().nLargeWidth;
        const LONG h = layout.Metrics().nLargeHeight;
        const RECT rect = GetThrownTileRect(position);
        const LyingPicture picture { "正面大图", "财神正面大图", true, w, h };
        shown = ShowTileRecord(
            m_host, r, TilePlace { kBindThrown, position, 0 }, picture, rect.left + w / 2 + 1, rect.top + h / 2 + 1);
    }
    if (!shown || layout.IsCompact())
        HideFrame(position);
}

void CDiscards::TakeBackLastDiscard()
{
    const CMJGameDesc& desc = m_host.TableDesc();
    if (desc.CurrentChairHoldsDrawnTile() != 0)
        return;
    // While claims are open the table image names the chair that plays next
    // as the current chair, and already counts the thrower's tile among his
    // discards: the thrower is the one before it.
    const CSeatPositions seats = m_host.Seats();
    const int current = seats.ChairToPosition(desc.GetCurrentChair());
    if (!rules::IsPosition(current))
        return;
    const int q = seats.PrevPosition(current);
    const int i = LastDiscardIndex(q);
    if (i == -1)
        return;
    TileRecord& discard = Discard(q, i);
    TileRecord& thrown = Thrown(q);
    // Only presence and tile are moved; face and z stay as the thrown record has them. Clearing
    // the discard keeps the tile from showing twice and frees its place: with five discards, place
    // 4 is emptied, and a later AppendDiscard puts the tile back there.
    thrown.bPresent = 1;
    thrown.nTile = discard.nTile;
    discard.bPresent = 0;
}
