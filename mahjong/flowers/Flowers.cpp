/*
 * Keeps the flower rows of the four positions and shows them through pooled entities. InitFlowers
 * must come first, since it gives the laid-out places their offsets; AppendFlower and
 * RestoreFlowers then only mark a place present with its tile, and RefreshFlowers later makes it
 * visible. The records are spans over storage owned elsewhere, so changes made here are seen by
 * their owner too.
 */
#include "mahjong/flowers/Flowers.h"

#include "engine/objects/GameBase.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/discards/Discards.h"
#include "mahjong/table/ImageLists.h"
#include "mahjong/table/TableHost.h"
#include "mahjong/table/TileDrawing.h"
#include "rules/TableRecords.h"
#include "rules/TableTypes.h"

#include <algorithm>
#include <cstdio>

CFlowers::CFlowers(CTableHost& host, const CDiscards& discards, const Records& flowers)
    : m_host(host)
    , m_discards(discards)
    , m_flowers(flowers)
{
}

TileRecord& CFlowers::Flower(int position, int index)
{
    // Anything out of range gets the shared blank record, so callers may write without a check,
    // but what they read from it means nothing.
    if (!rules::IsPosition(position) || index < 0 || index >= kPlaces) {
        return BlankTileRecord();
    }
    return m_flowers[static_cast<std::size_t>(position)][static_cast<std::size_t>(index)];
}

const TileRecord& CFlowers::Flower(int position, int index) const
{
    return const_cast<CFlowers*>(this)->Flower(position, index);
}

void CFlowers::InitFlowers()
{
    for (int p = 0; p < kPositions; ++p) {
        // Clears all 36 places, though only the first eight get an offset and a position below.
        for (int i = 0; i < kPlaces; ++i)
            Flower(p, i) = TileRecord {};
        for (int i = 0; i < kSlots; ++i) {
            TileRecord& r = Flower(p, i);
            r.nPosition = p;
            switch (p) {
            case 0:
                // In each row z grows with x or y, so the tile further right or down has the
                // higher z. Positions 1 and 2 fill from the far end: at position 1, place 0 has x
                // = 182 and z = 1000, place 7 has x = 0 and z = 993.
                r.y = 21 * i;
                r.z = 1000 + i;
                break;
            case 1:
                r.x = 26 * (kSlots - 1 - i);
                r.z = 1000 - i;
                break;
            case 2:
                r.y = 21 * (kSlots - 1 - i);
                r.z = 1000 - i;
                break;
            default:
                r.x = 26 * i;
                r.z = 1000 + i;
                break;
            }
        }
    }
}

RECT CFlowers::GetFlowerAreaRect(int position) const
{
    const CTableLayout& layout = m_host.Layout();
    const bool compact = layout.IsCompact();
    const RECT hr = layout.GetHandRect(position);
    // Eight tiles at a 21 pixel pitch plus 11 give 179; lying the other way, 8 x 26 gives 208.
    const LONG along0 = 21 * kSlots + 11;
    const LONG along1 = 26 * kSlots;
    RECT r {};
    switch (position) {
    case 0:
        r.left = hr.right;
        r.right = r.left + 33;
        // The row stays beside the hand in both layouts; compact only changes the edge it is
        // aligned to along the hand.
        r.top = compact ? m_discards.GetDiscardAreaRect(1).top : hr.top;
        r.bottom = r.top + along0;
        break;
    case 1:
        r.right = compact ? m_discards.GetDiscardAreaRect(2).right : hr.right;
        r.left = r.right - along1;
        r.top = hr.bottom;
        r.bottom = r.top + 36;
        break;
    case 2:
        r.right = hr.left;
        r.left = r.right - 33;
        r.bottom = compact ? m_discards.GetDiscardAreaRect(3).bottom : hr.bottom;
        r.top = r.bottom - along0;
        break;
    case 3:
        r.left = compact ? m_discards.GetDiscardAreaRect(0).left : hr.left;
        r.right = r.left + along1;
        r.bottom = hr.top;
        r.top = r.bottom - 36;
        break;
    default:
        break;
    }
    return r;
}

void CFlowers::AppendFlower(int position, int id)
{
    if (!rules::IsPosition(position))
        return;
    for (int i = 0; i < kSlots; ++i) {
        TileRecord& r = Flower(position, i);
        if (r.bPresent != 0)
            continue;
        r.bPresent = 1;
        r.nTile = id;
        return;
    }
    // Reached only when all eight places are taken; the records stay unchanged.
    char line[96];
    std::snprintf(line, sizeof line, "%d号位的花牌已满%d张，丢弃麻将%d", position, kSlots, id);
    m_host.TableGame().WriteLog(line);
}

int CFlowers::CountFlowers(int position) const
{
    int n = 0;
    for (int i = 0; i < kSlots; ++i)
        n += Flower(position, i).bPresent != 0 ? 1 : 0;
    // A bad position would have counted the blank record eight times, hence the forced 0.
    return rules::IsPosition(position) ? n : 0;
}

void CFlowers::RefreshFlowers(int position)
{
    if (!rules::IsPosition(position))
        return;
    m_host.ValidateBindings();
    const RECT area = GetFlowerAreaRect(position);
    LyingPicture picture = MiddlePicture(position);
    picture.joker = nullptr; // a flower is never a joker
    for (int i = 0; i < kPlaces; ++i) {
        TileRecord& r = Flower(position, i);
        // A place with a binding is already shown, so a repeated refresh adds only the new
        // flowers.
        if (r.bPresent == 0 || r.nObject != 0)
            continue;
        // Centre of the picture: r.x = 52 and a width of 26 give area.left + 66.
        const LONG cx = area.left + r.x + picture.width / 2 + 1;
        const LONG cy = area.top + r.y + picture.height / 2 + 1;
        // One failure ends the whole refresh; the remaining places stay unbound and can be tried
        // by the next call.
        if (!ShowTileRecord(m_host, r, TilePlace { kBindFlower, position, i }, picture, cx, cy))
            return;
    }
}

void CFlowers::RestoreFlowers()
{
    const rules::ListsBlock* lists = m_host.TableDesc().GetTableLists();
    if (lists == nullptr)
        return;
    // Only presence and tile are written, so the offsets from InitFlowers stay valid.
    ForEachImageListTile(m_host, "花牌", lists->nFlowers, lists->nFlowerCounts, [this](int p, int j, std::int32_t id) {
        Flower(p, j).bPresent = 1;
        Flower(p, j).nTile = id;
    });
}
