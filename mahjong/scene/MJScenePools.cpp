// CMJScene's pools: the tile entities shown for the table's tile places, the
// tile controls of the own hand, and the bindings between them.
#include "engine/objects/EngineControl.h"
#include "engine/scene/Entity.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/scene/MJScene.h"
#include "mahjong/scene/SceneContext.h"

#include <cstdio>

using namespace mjscene;

namespace {

constexpr LONG kPoolX = -100;
constexpr LONG kPoolY = -100;
// The picture index of a tile without face (the back) in a tile strip.
constexpr LONG kBackPicture = 46;

} // namespace

// Every binding gets an entity of its own here, slot 0 included, yet the lookups and searches
// below start at 1, so that 0 can mean "no binding". The entities start at the pool position and
// stay with their slots: unbinding a tile hides its entity for reuse and does not destroy it.
void CMJScene::CreateTilePool()
{
    const LONG width = TileMetric(MET_LARGE_W), height = TileMetric(MET_LARGE_H);
    for (TileBinding& binding : m_bindings) {
        binding = TileBinding {};
        binding.nTile = -1;
        // The pictures lie side by side in the strip, so the source x is the picture index times
        // the tile width: at a width of 40 the back would start at 46 * 40 = 1840.
        CImageEntity* entity = CreateImageEntity(
            kLayerTable, kPoolX, kPoolY, ImageId(IMG_LARGE), kBackPicture * width, 0, width, height, "", 0xFF00FF);
        binding.pEntity = entity;
    }
    // One more entity outside the bindings, so FindFreeEntity can't hand it out. Its id is kept
    // instead of a pointer, with 0 standing for a failed creation.
    CImageEntity* spare = CreateImageEntity(
        kLayerTable, kPoolX, kPoolY, ImageId(IMG_LARGE), kBackPicture * width, 0, width, height, "", 0xFF00FF);
    m_spareTile = spare ? spare->GetId() : 0;
    m_spareTileChain = NewEventId();
}

// Slot 0 keeps the id 0, because a binding's nControl of 0 means that it has no control. A control
// that could not be created leaves 0 in its slot as well, and TileControl then answers null for
// it.
void CMJScene::CreateControlPool()
{
    m_tileControls.fill(0);
    m_controlBindings.fill(0);
    for (int i = 1; i < kTileControls; ++i) {
        CEngineControl* control = CreateControl();
        m_tileControls[static_cast<std::size_t>(i)] = control ? control->GetId() : 0;
    }
}

// Null for 0, for an index out of range and for a slot without a control, so callers may pass a
// binding's nControl unchecked and test only the result.
CEngineControl* CMJScene::TileControl(int index) const
{
    if (index <= 0 || index >= kTileControls)
        return nullptr;
    const LONG id = m_tileControls[static_cast<std::size_t>(index)];
    return id != 0 ? const_cast<CMJScene*>(this)->GetObjectManager().FindControl(id) : nullptr;
}

CEntity* CMJScene::BindingEntity(int binding) const
{
    if (binding <= 0 || binding >= kBindings)
        return nullptr;
    return m_bindings[static_cast<std::size_t>(binding)].pEntity;
}

// Nothing is reserved: the slot counts as free until the caller sets its nKind, so two calls in a
// row without that return the same number. 0 means that none is left.
int CMJScene::FindFreeEntity()
{
    for (int i = 1; i < kBindings; ++i) {
        if (m_bindings[static_cast<std::size_t>(i)].nKind == kBindFree)
            return i;
    }
    WriteLog("实体请求错误，已无空闲实体!");
    return 0;
}

// A control is free while it has no entity attached, whatever m_controlBindings says. As with
// FindFreeEntity, the number is not reserved, and 0 means none.
int CMJScene::FindFreeControl()
{
    for (int i = 1; i < kTileControls; ++i) {
        const CEngineControl* control = TileControl(i);
        if (control != nullptr && control->GetEntityId() == 0)
            return i;
    }
    WriteLog("控件请求错误，已无空闲实体!");
    return 0;
}

// Returns 1 when the control is attached and 0 otherwise. The two index links are written only
// after BindControl succeeds, so a refusal leaves both tables as they were.
int CMJScene::AttachTileControl(int binding, int control)
{
    CEngineControl* record = TileControl(control);
    CEntity* entity = BindingEntity(binding);
    if (record == nullptr || entity == nullptr)
        return 0;
    if (BindControl(record, entity, 0) == 0)
        return 0;
    m_bindings[static_cast<std::size_t>(binding)].nControl = control;
    m_controlBindings[static_cast<std::size_t>(control)] = binding;
    // Must follow the assignment of nControl, through which BindTileControl finds the control.
    BindTileControl(binding);
    return 1;
}

// Chooses the events a bound control raises from the state at this moment. The choice does not
// follow later changes of claim or clock by itself; RebindAllControls runs it again for the
// controls in use.
void CMJScene::BindTileControl(int binding)
{
    if (binding <= 0 || binding >= kBindings) {
        WriteLog("麻将牌控件设置错误，一个为空的麻将结构!");
        return;
    }
    const TileBinding& tile = m_bindings[static_cast<std::size_t>(binding)];
    CEngineControl* control = TileControl(tile.nControl);
    if (control == nullptr) {
        WriteLog("麻将牌控件设置错误，麻将控件未绑定!");
        return;
    }
    // Written here too, because a caller may have set nControl without going through
    // AttachTileControl, and RebindAllControls finds the tile by this back link.
    m_controlBindings[static_cast<std::size_t>(tile.nControl)] = binding;
    if (Context().IsLookOn()) {
        // A looker-on's tiles answer nothing: no lift, no drag, no click.
        for (const int n : { kInputEnter, kInputLeave, kInputRightDown, kInputRightUp, kInputClick, kInputRightDrag })
            SetControlEvent(control, n, 0);
        return;
    }
    SetControlEvent(control, kInputEnter, EV_TILE_ENTER);
    SetControlEvent(control, kInputLeave, EV_TILE_LEAVE);
    SetControlEvent(control, kInputRightDown, EV_TILE_RIGHT_DOWN);
    SetControlEvent(control, kInputRightUp, EV_TILE_RIGHT_UP);
    SetControlEvent(control, kInputRightDrag, EV_TILE_RIGHT_DRAG);
    // While the clock is not on the own player, only the click is taken away; hovering and the
    // right button keep working.
    if (StateBlock().nClockTarget != kOwnClockTarget) {
        SetControlEvent(control, kInputClick, 0);
        return;
    }
    // The same click means something else under each claim, so the claim state picks the event.
    // With no claim it becomes a turn click only if the own hand's record 0 is present; otherwise
    // the click event stays as it was.
    switch (GetClaimState()) {
    case CLAIM_CHI:
        SetControlEvent(control, kInputClick, EV_TILE_CLICK_CHI);
        break;
    case CLAIM_PENG:
        SetControlEvent(control, kInputClick, EV_TILE_CLICK_PENG);
        break;
    case CLAIM_GANG:
        SetControlEvent(control, kInputClick, EV_TILE_CLICK_GANG);
        break;
    case CLAIM_NONE:
        if (Hand(kOwnPosition, 0).bPresent != 0)
            SetControlEvent(control, kInputClick, EV_TILE_CLICK_TURN);
        break;
    default:
        break;
    }
}

void CMJScene::RebindAllControls()
{
    if (Context().IsLookOn())
        return;
    // A control without an entity or a back link is skipped; passing binding 0 on would only log
    // an error.
    for (int i = 1; i < kTileControls; ++i) {
        const CEngineControl* control = TileControl(i);
        const int binding = m_controlBindings[static_cast<std::size_t>(i)];
        if (control != nullptr && control->GetEntityId() != 0 && binding != 0)
            BindTileControl(binding);
    }
}

// Frees a binding and cuts its record loose. The record's nObject is cleared before the range
// check, so even a bad binding number leaves the record unbound.
void CMJScene::UnbindTile(TileRecord& record, int binding)
{
    record.nObject = 0;
    if (binding <= 0 || binding >= kBindings)
        return;
    TileBinding& tile = m_bindings[static_cast<std::size_t>(binding)];
    tile.nKind = kBindFree;
    tile.nTile = kNoTile;
    if (CEntity* entity = tile.pEntity) {
        // The entity goes back to the pool, so brightness and back colour return to their starting
        // values; otherwise the next tile shown by it would inherit them.
        entity->SetBrightness(1.0);
        if (entity->GetKind() == ENTITY_IMAGE)
            static_cast<CImageEntity*>(entity)->SetBackColor(0xFF00FF);
        entity->Hide();
        entity->Refresh();
    }
    ReleaseTileControl(tile);
}

// Cuts both links between tile and control. nControl is cleared last because it is the index for
// the two steps before it.
void CMJScene::ReleaseTileControl(TileBinding& tile)
{
    if (tile.nControl == 0)
        return;
    if (const CEngineControl* control = TileControl(tile.nControl))
        UnbindControl(control->GetId());
    m_controlBindings[static_cast<std::size_t>(tile.nControl)] = 0;
    tile.nControl = 0;
}

void CMJScene::UnbindRecord(TileRecord& record)
{
    if (record.nObject != 0)
        UnbindTile(record, record.nObject);
}

// Visits the bindings in use, with a null record where RecordOf finds none. The visitor may unbind
// the tile it is given, since the walk goes by index and tests each kind on arrival.
template <typename Visit> void CMJScene::ForEachBoundTile(Visit visit)
{
    for (int i = 1; i < kBindings; ++i) {
        TileBinding& tile = m_bindings[static_cast<std::size_t>(i)];
        if (tile.nKind != kBindFree)
            visit(i, tile, RecordOf(tile));
    }
}

void CMJScene::UnbindTiles()
{
    ForEachBoundTile([this](int i, TileBinding&, TileRecord* record) {
        TileRecord scratch;
        // Only the binding that the record names may clear its nObject. If binding 5 points to a
        // record that names 9, a scratch record takes the clearing and the link to 9 survives.
        UnbindTile(record != nullptr && record->nObject == i ? *record : scratch, i);
    });
}

// Unlike UnbindTiles, this goes through every slot, 0 and the free ones included, and never looks
// at the records: their nObject values stay as they are.
void CMJScene::UnbindAllTiles()
{
    for (int i = 0; i < kBindings; ++i) {
        TileBinding& tile = m_bindings[static_cast<std::size_t>(i)];
        ReleaseTileControl(tile);
        tile.nTile = kNoTile;
        tile.nKind = kBindFree;
        if (CEntity* entity = tile.pEntity) {
            entity->Hide();
            entity->Refresh();
        }
    }
}

// Frees each binding whose picture no longer agrees with its record: no record, an absent tile,
// the wrong pose, or any differing shown value. A stale picture is dropped, not updated.
void CMJScene::ValidateBindings()
{
    bool ownTileLetGo = false;
    // A held own tile whose only picture this is.
    const auto letGo = [&](TileRecord& owner, int i, const TileBinding& tile, const TileRecord& record) {
        // Worked out before UnbindTile, which resets the kind tested here.
        ownTileLetGo = ownTileLetGo
            || (&owner == &record && record.bPresent != 0 && tile.nPosition == kOwnPosition
                && (tile.nKind == kBindStanding || tile.nKind == kBindLying));
        UnbindTile(owner, i);
    };
    ForEachBoundTile([&](int i, TileBinding& tile, TileRecord* record) {
        TileRecord scratch;
        if (record == nullptr) {
            UnbindTile(scratch, i);
            return;
        }
        const bool empty = record->bPresent == 0;
        // Standing pictures belong to unmelded tiles in the hand; a lying picture is wrong for
        // exactly such a tile.
        const bool wrongStanding
            = tile.nKind == kBindStanding && (record->nMeldKind != kMeldNone || record->bInHand == 0);
        const bool wrongLying = tile.nKind == kBindLying && record->bInHand != 0 && record->nMeldKind == kMeldNone;
        // A record shown by another binding keeps that one; this one only lets go.
        TileRecord& owner = record->nObject == i || record->nObject == 0 ? *record : scratch;
        if (empty || wrongStanding || wrongLying) {
            letGo(owner, i, tile, *record);
            return;
        }
        const bool same = tile.nFace == record->nFace && tile.nSide == record->nSide && tile.nTile == record->nTile
            && tile.bLocked == record->bLocked && tile.nPosition == record->nPosition
            && tile.bRaised == record->bRaised;
        if (!same) {
            letGo(owner, i, tile, *record);
            return;
        }
        // A duplicate that matches its record in everything is only logged and stays bound.
        if (record->nObject != i) {
            char line[128];
            std::snprintf(line, sizeof line, "麻将实体绑定错误，一个重复的可用绑定:mj->nObject:%d,i:%d\r\n",
                static_cast<int>(record->nObject), i);
            WriteLog(line);
        }
    });
    // Done after the walk, so the hand is redrawn once however many tiles were let go, and not
    // from within a drawing of that same hand.
    if (ownTileLetGo && !m_drawingOwnHand)
        RefreshHand(kOwnPosition);
}

// Takes either one binding kind, to lay out that part alone, or kRelayoutAll, which adds the
// background, clock and seat plates.
void CMJScene::Relayout(int type)
{
    if (type == kRelayoutAll) {
        RefreshBackground();
        LayoutWall();
    } else if (type == kBindWall) {
        LayoutWall();
    }
    if (type == kBindStanding || type == kRelayoutAll) {
        // Hands go by the chairs in play, and a chair without a position is skipped; the loop
        // below covers all positions.
        for (int chair = 0; chair < GetPlayerCount(); ++chair) {
            const int position = ChairToPosition(chair);
            if (position >= 0)
                RefreshHand(position);
        }
    }
    for (int position = 0; position < kPositions; ++position) {
        if (type == kBindDiscard || type == kRelayoutAll)
            LayoutDiscards(position);
        if (type == kBindFlower || type == kRelayoutAll)
            LayoutFlowers(position);
        if (type == kBindThrown || type == kRelayoutAll)
            RefreshThrownTile(position);
    }
    if (type == kRelayoutAll) {
        DrawClock();
        for (int position = 0; position < kPositions; ++position)
            DrawSeatPlate(position);
    }
    // Every binding of the type (all of them for a whole relayout) is drawn
    // again, whichever of them the table's count reaches.
    for (int i = 0; i < kBindings; ++i) {
        const TileBinding& tile = m_bindings[static_cast<std::size_t>(i)];
        if (type != kRelayoutAll && tile.nKind != type)
            continue;
        if (CEntity* entity = tile.pEntity)
            entity->Refresh();
    }
}
