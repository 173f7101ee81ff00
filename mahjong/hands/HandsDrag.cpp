// Dragging the own tiles with the right button: the dragged tile is dropped
// at the column under the pointer, the tiles between close up towards where
// it came from.
#include "engine/objects/GameBase.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/hands/Hands.h"
#include "mahjong/table/TableHost.h"
#include "resources/SoundIds.h"

#include <utility>

// Slot 0 is tested first and columns are half open, so a shared edge belongs to one tile. The gap
// beside the current tile gives -1.
int CHands::HitTestHandColumn(LONG x, LONG y) const
{
    const CTableLayout& layout = m_host.Layout();
    const LONG width = layout.Metrics().nLargeWidth;
    if (y < 0 || y >= layout.GetHandBreadth(kOwn))
        return -1;
    for (int j = 0; j < kHandSlots; ++j) {
        const TileRecord& r = Record(kOwn, j);
        if (Standing(r) && x >= r.x && x < r.x + width)
            return j;
    }
    return -1;
}

void CHands::DropDraggedTile(int target)
{
    const int source = m_drag.nSource;
    if (source < 0 || source >= kStandingSlots)
        return;
    // A reference, not a copy: the shift below overwrites this record, which is why the id that
    // lands comes from m_drag.
    const TileRecord& dragged = Record(kOwn, source);
    if (!Standing(dragged) || dragged.bLocked != 0 || dragged.nTile != m_drag.nTile)
        return; // the record changed under the drag
    // A drop outside the columns sends the tile to the last standing slot, the far end from the
    // current tile.
    if (target == -1)
        target = LastStandingIndex(kOwn);
    if (target == 0 && !(Standing(Record(kOwn, 0)) && HasCurrentTile(kOwn)))
        target = 1;
    if (target == source || target < 0 || target >= kStandingSlots) {
        RestoreHandPositions();
        return;
    }
    const int step = target > source ? 1 : -1;
    // From source 2 to target 5, slots 3, 4 and 5 move into 2, 3 and 4, and the dragged tile lands
    // in 5.
    for (int k = source; k != target; k += step) {
        TileRecord& to = Record(kOwn, k);
        const TileRecord& from = Record(kOwn, k + step);
        to.nTile = from.nTile;
        to.bLocked = from.bLocked;
        to.nSort = from.nSort;
    }
    TileRecord& landed = Record(kOwn, target);
    landed.nTile = m_drag.nTile;
    landed.nSort = m_drag.nSort;
    landed.bLocked = 0;
    RefreshHand(kOwn);
    m_host.PlayAppSound(resources::IDW_TILE_PICK, resources::kSoundAsyncNoCut);
    m_drag.bDragging = 0;
    // With no source, a second drop returns at the range check above.
    m_drag.nSource = -1;
}

void CHands::FinishDragAt(int /*ignored*/, LONG x, LONG y)
{
    if (m_drag.bDragging != 0) {
        const RECT rect = m_host.Layout().GetHandRect(kOwn);
        DropDraggedTile(HitTestHandColumn(x - m_drag.nGrab - rect.left - 1, y - rect.top));
        // Needed here as well, because DropDraggedTile can return with the flag still set.
        m_drag.bDragging = 0;
        m_drag.bEnded = 1;
    }
    // Runs without a drag too, so the capture is let go either way.
    m_host.ReleaseMouseCapture();
}

int CHands::FinishDragAtCursor()
{
    if (m_drag.bDragging == 0)
        return 0;
    const POINT cursor = m_host.CursorInView();
    FinishDragAt(0, cursor.x, cursor.y);
    return 1;
}

LONG CHands::GetTileY(int slot) const
{
    const CTableLayout& layout = m_host.Layout();
    return layout.GetHandRect(kOwn).top + Record(kOwn, slot).y + layout.Metrics().nLargeHeight / 2;
}

// InitHands gives own tiles y 10, equal to kLift, so a lifted tile's top edge meets the top of the
// hand rectangle.
LONG CHands::GetRaisedTileY(int slot) const
{
    return GetTileY(slot) - kLift;
}

// Moves entities only and leaves the records alone, which is enough when a drop changes no order.
// Tiles without an entity are passed over.
void CHands::RestoreHandPositions()
{
    CGameBase& game = m_host.TableGame();
    const CTableLayout& layout = m_host.Layout();
    const RECT rect = layout.GetHandRect(kOwn);
    const LONG width = layout.Metrics().nLargeWidth;
    for (int j = 0; j < kStandingSlots; ++j) {
        const TileRecord& r = Record(kOwn, j);
        const TileBinding* binding = m_host.GetBinding(r.nObject);
        if (!Standing(r) || r.nObject == 0 || binding == nullptr || binding->pEntity == nullptr)
            continue;
        game.MoveEntityTo(
            binding->pEntity, rect.left + r.x + width / 2, r.bRaised != 0 ? GetRaisedTileY(j) : GetTileY(j));
    }
}
