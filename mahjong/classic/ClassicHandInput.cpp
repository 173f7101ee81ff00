/*
 * Turns mouse events over the classic table into changes of the own hand's records and into moves
 * handed to the scene. Hovering sets the raised flag, a right press on a raised tile notes it in
 * the scene's DragState, moves with the button held shift it, and DropDraggedTile puts it into its
 * new slot. A left click is read according to the claim state, as a throw, a flower replacement or
 * a choice for chi or gang. The raised flag and the DragState are shared by all these paths, so an
 * event handler must leave both consistent for the next event.
 */
#include "mahjong/classic/ClassicHandInput.h"

#include "mahjong/classic/ClassicTableOps.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/scene/OperationButtons.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/table/TileHelpers.h"
#include "resources/SoundIds.h"

#include <array>

using namespace mjscene;

namespace {

bool Standing(const TileRecord& r)
{
    return r.bPresent != 0 && r.bInHand != 0;
}

} // namespace

// Both functions may be empty and are tested before use. The scene and the table are held by
// reference and must outlive this object.
CClassicHandInput::CClassicHandInput(CVariantScene& scene, ClassicTableOps& table, Capture capture, CursorReader cursor)
    : m_scene(scene)
    , m_table(table)
    , m_capture(std::move(capture))
    , m_cursor(std::move(cursor))
{
}

bool CClassicHandInput::Contains(const RECT& rect, LONG x, LONG y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

void CClassicHandInput::PlaceSound()
{
    m_scene.PlayAppSound(resources::IDW_TILE_PICK, resources::kSoundAsyncNoCut);
}

bool CClassicHandInput::LowerRaisedTile()
{
    // Only the first raised tile is lowered. That is enough for hovering, which raises one at a
    // time; while a claim is open, when several may be raised, the mouse move handler returns
    // before it gets here.
    const int raised = GetChosenSlot(kOwn);
    if (raised < 0)
        return false;
    m_scene.Hand(kOwn, raised).bRaised = 0;
    m_table.RefreshOwnHand();
    PlaceSound();
    return true;
}

int CClassicHandInput::GetChosenSlot(int position) const
{
    if (position < 0 || position >= kPositions)
        return -1;
    for (int slot = 0; slot < kStandingSlots; ++slot) {
        const TileRecord& r = m_scene.Hand(position, slot);
        if (r.bPresent != 0 && r.bRaised != 0)
            return slot;
    }
    return -1;
}

int CClassicHandInput::HitTestHandTile(LONG x, LONG y) const
{
    for (int slot = 0; slot < kHandSlots; ++slot) {
        const TileRecord& r = m_scene.Hand(kOwn, slot);
        // A locked tile is passed over, so it can be neither lifted, dragged nor clicked.
        // MarkGangCandidates relies on this to limit the choice.
        if (!Standing(r) || r.bLocked != 0)
            continue;
        if (x >= r.x && x < r.x + kTileWidth && y >= r.y && y < r.y + kColumnHeight)
            return slot;
    }
    return -1;
}

int CClassicHandInput::HitTestHandColumn(LONG x, LONG y) const
{
    // This finds a place to drop on, not a tile to pick: locked tiles count too, and the height is
    // measured from the hand's area instead of the tile's own y.
    if (y < 0 || y >= kColumnHeight)
        return -1;
    for (int slot = 0; slot < kHandSlots; ++slot) {
        const TileRecord& r = m_scene.Hand(kOwn, slot);
        if (Standing(r) && x >= r.x && x < r.x + kTileWidth)
            return slot;
    }
    return -1;
}

int CClassicHandInput::HitTestOwnHand(LONG x, LONG y)
{
    const RECT hand = m_table.OwnHandRect();
    if (!Contains(hand, x, y))
        return -1;
    return HitTestHandTile(x - hand.left, y - hand.top);
}

int CClassicHandInput::ColumnUnder(LONG x) const
{
    for (int slot = 0; slot < kStandingSlots; ++slot) {
        const TileRecord& r = m_scene.Hand(kOwn, slot);
        // Takes no y, because it is asked when the pointer has already left the hand's area. The
        // right edge is included here, so an x shared by two neighbours goes to the lower slot.
        if (Standing(r) && r.x <= x && x <= r.x + kTileWidth)
            return slot;
    }
    return -1;
}

int CClassicHandInput::OnHandMouseMove(UINT flags, LONG x, LONG y)
{
    if (m_scene.Context().IsLookOn() != 0 || m_scene.GetClaimState() != CLAIM_NONE)
        return kArrow;
    DragState& drag = m_scene.Drag();
    // Cleared on each move that gets this far and set again only while a noted tile is being
    // pulled inside the hand, so the flag tells what the latest such move did.
    drag.bDragging = 0;
    const RECT hand = m_table.OwnHandRect();
    const bool inside = Contains(hand, x, y);
    const bool rightDown = (flags & MK_RBUTTON) != 0;
    const int dragged = drag.nSource;
    const bool dragSlot = dragged >= 0 && dragged < kStandingSlots;

    if (inside && !rightDown) {
        const int slot = HitTestOwnHand(x, y);
        if (slot < 0) {
            LowerRaisedTile();
            return kArrow;
        }
        // The tile is up already: returning here keeps the sound to one per change.
        if (slot == GetChosenSlot(kOwn))
            return kHand;
        if (drag.bEnded != 0) {
            // The tile just dropped lies under the pointer: not lifted at once.
            drag.bEnded = 0;
            return kHand;
        }
        m_scene.Table().Hands().SelectOnlyTile(kOwn, slot);
        m_table.RefreshOwnHand();
        PlaceSound();
        return kHand;
    }
    if (inside && rightDown) {
        if (dragSlot) {
            TileRecord& r = m_scene.Hand(kOwn, dragged);
            // nGrab holds how far into the tile it was gripped, so the tile does not jump to the
            // pointer. Gripped at x = 200 with the hand at 100 and the tile at 84, nGrab is 16; a
            // move to 230 puts the tile at 230 - 16 - 100 = 114.
            r.x = x - drag.nGrab - hand.left;
            r.bDrag = 1;
            m_table.RefreshOwnHand();
            drag.bDragging = 1;
            if (m_capture)
                m_capture(true);
        }
        return kArrow;
    }
    // Leaving the hand with the button held drops the tile at once. Past the hand's right edge it
    // goes to the front, at or left of the last standing tile's left edge it goes behind that
    // tile, and in between it goes to the column it hangs over. The drop sets nSource to -1, so
    // later moves with the button still down do nothing.
    if (rightDown) {
        const int last = m_scene.Table().Hands().LastStandingIndex(kOwn);
        if (!dragSlot || last < 0)
            return kArrow;
        if (x > hand.left + m_scene.Hand(kOwn, last).x) {
            if (x < hand.right)
                DropDraggedTile(ColumnUnder(x - drag.nGrab - hand.left - 1));
            else
                DropDraggedTile(0);
        } else {
            DropDraggedTile(last + 1);
        }
        return kArrow;
    }
    LowerRaisedTile();
    return kArrow;
}

int CClassicHandInput::OnHandRightDown(UINT /*flags*/, LONG x, LONG y)
{
    if (m_scene.Context().IsLookOn() != 0 || m_scene.GetClaimState() != CLAIM_NONE)
        return kArrow;
    DragState& drag = m_scene.Drag();
    // Forgotten first, so a press that grips nothing cannot carry on with the tile of an earlier
    // drag.
    drag.nSource = -1;
    const int slot = HitTestOwnHand(x, y);
    if (slot < 0 || slot >= kStandingSlots || m_scene.Hand(kOwn, slot).bRaised == 0)
        return kArrow;
    const TileRecord& r = m_scene.Hand(kOwn, slot);
    const RECT hand = m_table.OwnHandRect();
    // The tile, its sort value and its place are copied because the record may change during the
    // drag. DropDraggedTile compares against the copy and puts x back from it. The drag itself
    // begins with the first move.
    drag.nSource = slot;
    drag.nTile = r.nTile;
    drag.nSort = r.nSort;
    drag.nGrab = x - hand.left - r.x;
    drag.x = r.x;
    drag.y = r.y;
    return kDrag;
}

int CClassicHandInput::FinishDragAt(UINT /*flags*/, LONG x, LONG y)
{
    DragState& drag = m_scene.Drag();
    if (drag.bDragging != 0) {
        const RECT hand = m_table.OwnHandRect();
        // The probe lies one pixel left of the dragged tile's own left edge. With the tile pulled
        // to 114 it asks for 113, which misses the tile's own column and finds the neighbour it
        // was pulled over.
        DropDraggedTile(HitTestHandColumn(x - drag.nGrab - hand.left - 1, y - hand.top));
        drag.bDragging = 0;
        drag.bEnded = 1;
    }
    // Every end of a drag lets the mouse go, a drop outside the hand's rows too.
    if (m_capture)
        m_capture(false);
    return kArrow;
}

bool CClassicHandInput::FinishDragAtCursor()
{
    if (m_scene.Drag().bDragging == 0)
        return false;
    const POINT at = m_cursor ? m_cursor() : POINT { -1, -1 };
    FinishDragAt(0, at.x, at.y);
    return true;
}

// Slots keep their coordinates; what moves between them is the tile id, the lock and the sort
// value. The target means "before this slot", so it may be one past the last standing slot.
void CClassicHandInput::DropDraggedTile(int target)
{
    DragState& drag = m_scene.Drag();
    const int dragged = drag.nSource;
    CHands& hands = m_scene.Table().Hands();
    if (dragged >= 0 && dragged < kStandingSlots) {
        TileRecord& source = m_scene.Hand(kOwn, dragged);
        if (target == -1) {
            const int last = hands.LastStandingIndex(kOwn);
            if (last >= 0) {
                const RECT row { 0, 0, m_scene.Hand(kOwn, last).x + kTileWidth, 80 };
                // Must run before source.x is put back below, as it asks where the tile was let
                // go. With the last tile at x = 20 the row ends at 62: a tile dropped at 5 gives
                // 47 and goes behind the last one, a tile dropped at 30 gives 72 and returns to
                // its old slot.
                if (Contains(row, source.x + kTileWidth, 10))
                    target = last + 1;
            }
        }
        // Slot 0 is kept for the current tile. Without one a drop at the front lands in slot 1.
        if (target == 0 && !(m_scene.Hand(kOwn, 0).bInHand != 0 && hands.HasCurrentTile(kOwn)))
            target = 1;
        source.bRaised = 0;
        source.bDrag = 0;
        source.x = drag.x;
        // A record that changed under the drag (a claim laid a meld) keeps its tiles.
        const bool unchanged = Standing(source) && source.nTile == drag.nTile;
        if (unchanged && target != dragged && target >= 0 && target <= kStandingSlots) {
            // Moving up, the tiles between close the gap and the target shifts down by one: from 3
            // to before 7, slots 4 to 6 move to 3 to 5 and the tile lands in 6. Moving down from 7
            // to 3, slots 3 to 6 move to 4 to 7 and the tile lands in 3. Each loop starts at the
            // gap so that no tile is overwritten before it is copied.
            if (dragged < target) {
                for (int k = dragged; k < target - 1; ++k) {
                    TileRecord& to = m_scene.Hand(kOwn, k);
                    const TileRecord& from = m_scene.Hand(kOwn, k + 1);
                    to.nTile = from.nTile;
                    to.bLocked = from.bLocked;
                    to.nSort = from.nSort;
                }
                target -= 1;
            } else {
                for (int k = dragged; k > target; --k) {
                    TileRecord& to = m_scene.Hand(kOwn, k);
                    const TileRecord& from = m_scene.Hand(kOwn, k - 1);
                    to.nTile = from.nTile;
                    to.bLocked = from.bLocked;
                    to.nSort = from.nSort;
                }
            }
            TileRecord& landed = m_scene.Hand(kOwn, target);
            landed.nTile = drag.nTile;
            landed.nSort = drag.nSort;
            landed.bLocked = 0;
        }
    }
    m_table.RefreshOwnHand();
    PlaceSound();
    drag.bDragging = 0;
    drag.nSource = -1;
    if (m_capture)
        m_capture(false);
}

void CClassicHandInput::MarkGangCandidates()
{
    const OperationRecord& gang = m_scene.Operation(mjplay::kGangButton);
    for (int slot = 0; slot < kStandingSlots; ++slot) {
        TileRecord& r = m_scene.Hand(kOwn, slot);
        if (!Standing(r))
            continue;
        // Locked first and then freed on a match, so a lock left from before has no effect on the
        // result. Negative candidates are empty entries and match nothing.
        r.bLocked = 1;
        for (const std::int32_t candidate : gang.nCandidates)
            if (candidate >= 0 && candidate == r.nTile)
                r.bLocked = 0;
    }
}

void CClassicHandInput::StartChiChoice()
{
    const CMJGameDesc* desc = m_scene.GetTableDesc();
    m_scene.SetCountdown(desc ? desc->GetClaimSeconds() : 0);
}

int CClassicHandInput::OnHandLeftDown(UINT /*flags*/, LONG x, LONG y)
{
    const CMJGameDesc* desc = m_scene.GetTableDesc();
    // Tested before the looker-on check, so that watching players can enlarge the indicator too.
    if (desc != nullptr && desc->HasJokerIndicator() != 0 && Contains(m_table.IndicatorRect(), x, y)) {
        m_scene.Context().SetWindowTimer(TIMER_ZOOM, kZoomClickMs);
        m_table.DrawZoom();
        return kArrow;
    }
    if (m_scene.Context().IsLookOn() != 0)
        return kArrow;
    // A click during a drag only ends the drag. Going on would throw a tile with the same click.
    if (FinishDragAtCursor())
        return kArrow;
    const int slot = HitTestOwnHand(x, y);
    if (slot < 0 || m_scene.StateBlock().nClockTarget != kOwnClockTarget)
        return kArrow;
    switch (m_scene.GetClaimState()) {
    case CLAIM_CHI:
        ChooseForChi(slot);
        break;
    case CLAIM_GANG:
        ChooseForGang(slot);
        break;
    case CLAIM_NONE: {
        // The tile under the pointer goes, lifted or not: after a throw the
        // next tile under a pointer that has not moved since lies flat until
        // the mouse moves, and a click on it must not be lost.
        const TileRecord& r = m_scene.Hand(kOwn, slot);
        // Without a current tile there is nothing to throw, and the click passes without effect.
        if (!m_scene.Table().Hands().HasCurrentTile(kOwn))
            break;
        if (m_scene.TestFlower(r.nTile) != 0)
            m_scene.ReplaceFlower(slot);
        else
            m_scene.ThrowTile(slot);
        break;
    }
    default:
        break;
    }
    return kHand;
}

int CClassicHandInput::ToggleChosen(int slot, std::span<std::int32_t, kHandPlaces> chosen)
{
    TileRecord& r = m_scene.Hand(kOwn, slot);
    // A second click on a chosen tile takes it back. The count returned is taken after the change,
    // so the callers act on the click that completes the choice.
    r.bRaised = r.bRaised != 0 ? 0 : 1;
    m_table.RefreshOwnHand();
    return m_scene.CollectChosenTiles(chosen.data(), kHandPlaces);
}

void CClassicHandInput::ChooseForChi(int slot)
{
    std::array<std::int32_t, kHandPlaces> chosen {};
    if (ToggleChosen(slot, chosen) != 2)
        return;
    // The pair goes at once, even while another chair may still take the
    // tile: the server holds it then (pending) and the resolution at the
    // window's close sends it again. Kept back here until the own countdown
    // ran out, it reached the server when the server's window, started again
    // by the announcement at the same moment, had just closed, and was refused.
    m_scene.ExecuteChi();
}

void CClassicHandInput::ChooseForGang(int slot)
{
    std::array<std::int32_t, kHandPlaces> chosen {};
    if (ToggleChosen(slot, chosen) != 1)
        return;
    // The chosen tile stands for its whole set. Where another copy lies in the own hand decides
    // the move: still unmelded gives ExecuteGangB, part of a peng gives ExecuteGangC. If that copy
    // is not found or belongs to another meld, nothing is sent.
    std::array<std::int32_t, 3> copies {};
    if (OtherCopiesOfTile(chosen[0], copies) == 0)
        return;
    const int found = m_scene.Table().Hands().FindHandTile(kOwn, copies[0]);
    if (found < 0)
        return;
    const std::int32_t kind = m_scene.Hand(kOwn, found).nMeldKind;
    if (kind == kMeldNone)
        m_scene.ExecuteGangB(chosen[0]);
    else if (kind == kMeldPeng)
        m_scene.ExecuteGangC(chosen[0]);
}
