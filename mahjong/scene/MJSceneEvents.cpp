// CMJScene's scene events: routed by range to the table's, the own tiles',
// the buttons' and the scene's handlers, and the own-hand mouse.
#include "engine/input/InputManager.h"
#include "engine/objects/ButtonFrame.h"
#include "engine/objects/EngineControl.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/Entity.h"
#include "engine/scene/ImageEntity.h"
#include "engine/scene/ParticleEntity.h"
#include "mahjong/scene/MJScene.h"
#include "mahjong/scene/SceneContext.h"
#include "resources/SoundIds.h"
#include "rules/TileRules.h"

#include <cstdio>

using namespace mjscene;

namespace {

// The pause between two seats that show their flowers, and after the last of them before the deal
// is finished.
constexpr LONG kFlowerStepMs = 300;
constexpr LONG kDragZ = 2900;
// These are the numbers of the standard Windows hand and arrow cursors.
constexpr int kCursorHand = 32649;
constexpr int kCursorArrow = 32512;

} // namespace

// The ranges are tried in turn and the first match takes the event; a type outside the four
// ranges, such as EV_GANG_A_REPLACEMENT, ends in OnOtherEvent. The handler's result is passed back
// unchanged.
int CMJScene::OnEngineEvent(LONG type, EventData& data, LONG target)
{
    if (type >= kSceneEventFirst && type <= kSceneEventLast)
        return OnSceneEvent(type, data, target);
    if (type >= kButtonEventFirst && type <= kButtonEventLast)
        return OnButtonEvent(type, data, target);
    if (type >= kTableEventFirst && type <= kTableEventLast)
        return OnTableEvent(type, data, target);
    if (type >= kTileEventFirst && type <= kTileEventLast)
        return OnTileEvent(type, data, target);
    return OnOtherEvent(type, data, target);
}

int CMJScene::OnTableEvent(LONG type, EventData& data, LONG /*target*/)
{
    // The deal runs through these events: hands are refreshed as they are dealt, EV_DEAL_DONE sets
    // the timed flower steps, each of which comes back as EV_FLOWERS_SHOWN, and the last timer
    // brings EV_FINISH_DEAL.
    switch (type) {
    case EV_START_DEAL:
        StartDeal();
        break;
    case EV_HAND_DEALT:
        OnHandDealt(static_cast<int>(data.Number()));
        break;
    case EV_DEAL_DONE:
        ScheduleFlowerSteps();
        break;
    case EV_FLOWERS_SHOWN:
        OnFlowersShown(static_cast<int>(data.Number()));
        break;
    case EV_FINISH_DEAL:
        FinishDeal();
        break;
    case EV_GANG_REPLACEMENT:
    case EV_OWN_REPLACEMENT:
        // Block gives null when the event does not carry a ReplacementDraw, and such an event is
        // logged and dropped.
        if (const ReplacementDraw* draw = data.Block<ReplacementDraw>())
            OnReplacementTile(type, *draw);
        else
            WriteLog("replacement tile without its words: ignored");
        break;
    default:
        break;
    }
    return 1;
}

int CMJScene::OnOtherEvent(LONG type, EventData& data, LONG /*target*/)
{
    if (type == EV_GANG_A_REPLACEMENT) {
        if (const ReplacementDraw* draw = data.Block<ReplacementDraw>())
            OnReplacementTile(type, *draw);
        else
            WriteLog("replacement tile without its words: ignored");
    }
    return 1;
}

// Brings a replacement tile into the player's own hand at slot 0, takes its tile off the wall,
// works out the buttons again and redraws. The three replacement events share it; their type
// decides how much of slot 0 is written.
void CMJScene::OnReplacementTile(LONG type, const ReplacementDraw& draw)
{
    const std::int32_t tile = draw.Tile();
    if (TestJoker(tile) != 0 && HasJokerEffects() == 1)
        ShowJokerAnimation();
    TileRecord& current = Hand(kOwnPosition, 0);
    current.bPresent = 1;
    // EV_OWN_REPLACEMENT alone writes the tile and puts it in the hand here; for the two gang
    // events slot 0 is just marked as present.
    if (type == EV_OWN_REPLACEMENT) {
        current.nTile = tile;
        current.bInHand = 1;
    }
    const std::int32_t wallIndex = draw.WallIndex();
    // An index outside the wall removes nothing, while the rest of the update still runs.
    if (wallIndex >= 0 && wallIndex < kWallPlaces) {
        TileRecord& place = Wall(wallIndex);
        // The binding is released before the record is wiped, because the wiping would lose what
        // ties the record to its picture.
        UnbindRecord(place);
        place = TileRecord {};
    }
    LayoutWall();
    MarkFlowers();
    // While a tile in the hand is locked, the gang and hu buttons are left as they are.
    if (!HasMarkedTile()) {
        UpdateOwnGangButton();
        UpdateSelfHuButton(draw.HuBits());
    }
    ApplyReplacementLocks(type, draw);
    // The redraw comes last, so that it shows slot 0 and the outcome of the lock step together.
    RefreshHand(kOwnPosition);
}

// Follows an event to its tile: the hovered control, its index in the pool, the binding of that
// index and the record behind the binding. The outputs may be used after a true result; on false
// some of them can be set and others not.
bool CMJScene::FindTileEventTarget(const EventData& data, TileRecord*& record, int& binding, const MouseState*& mouse)
{
    mouse = data.Block<MouseState>();
    if (mouse == nullptr)
        return false;
    const CEngineControl* control = GetObjectManager().FindControl(mouse->hoveredControl);
    if (control == nullptr || control->GetEntity() == nullptr)
        return false;
    int index = 0;
    // The search starts at 1, which leaves index 0 free to mean that the control is not one of the
    // tile pool's.
    for (int i = 1; i < kTileControls; ++i) {
        const CEngineControl* pooled = TileControl(i);
        if (pooled != nullptr && pooled->GetId() == control->GetId()) {
            index = i;
            break;
        }
    }
    binding = index != 0 ? ControlBinding(index) : 0;
    // Binding 0, numbers beyond the table and free entries are refused before RecordOf is asked.
    if (binding <= 0 || binding >= kBindings || Binding(binding).nKind == kBindFree)
        return false;
    record = RecordOf(Binding(binding));
    return record != nullptr;
}

int CMJScene::OnTileEvent(LONG type, EventData& data, LONG /*target*/)
{
    TileRecord* record = nullptr;
    int binding = 0;
    const MouseState* mouse = nullptr;
    // An event that leads to no tile is taken as handled and does nothing.
    if (!FindTileEventTarget(data, record, binding, mouse))
        return 1;
    // An onlooker's pointer stops here, so the tiles neither rise nor answer clicks or drags.
    if (Context().IsLookOn())
        return 1;
    TileBinding& tile = Binding(binding);
    switch (type) {
    case EV_TILE_ENTER:
    case EV_TILE_LEAVE:
        OnTileEnterLeave(type == EV_TILE_ENTER, *record, tile);
        break;
    case EV_TILE_CLICK_PENG:
        break;
    case EV_TILE_CLICK_GANG:
        OnTileClickGang(*record, tile);
        break;
    case EV_TILE_CLICK_CHI:
        OnTileClickChi(*record, tile);
        break;
    case EV_TILE_CLICK_TURN:
        OnTileClickTurn(*record, tile);
        break;
    case EV_TILE_RIGHT_DOWN:
        OnTileRightDown(*record, tile, *mouse);
        break;
    case EV_TILE_RIGHT_DRAG:
        OnTileRightDrag(*record, tile, *mouse);
        break;
    case EV_TILE_RIGHT_UP:
        OnTileRightUp(*record, tile, *mouse);
        break;
    default:
        break;
    }
    return 1;
}

// Sends each button command to its action. The target matters for EV_BTN_HOVER alone, where it is
// the id of the control under the pointer.
int CMJScene::OnButtonEvent(LONG type, EventData& /*data*/, LONG target)
{
    // The state is cleared before the command runs, so the handlers below, ToggleAutoPlay among
    // them, start from 0. Hovering is no decision of the player's and leaves it alone.
    if (type != EV_BTN_HOVER)
        nAutoPlayState = 0;
    switch (type) {
    case EV_BTN_START:
        OnStartClicked();
        break;
    case EV_BTN_ASK_WATCH:
        AskToWatch();
        break;
    case EV_BTN_CHI:
        OnChiClicked();
        break;
    case EV_BTN_PENG:
        OnPengClicked();
        break;
    case EV_BTN_GANG:
        OnGangClicked();
        break;
    case EV_BTN_HU:
        OnHuClicked();
        break;
    case EV_BTN_PASS:
        OnPassClicked();
        break;
    case EV_BTN_MUSIC:
        ToggleMusic();
        break;
    case EV_BTN_SKIN:
        ChangeSkin();
        break;
    case EV_BTN_SORT:
        SortAnimated();
        break;
    case EV_BTN_AUTOPLAY:
    case EV_AUTOPLAY_CLICK:
    case EV_AUTOPLAY_RIGHT:
        ToggleAutoPlay();
        break;
    case EV_BTN_HOVER:
        PlayAppSound(resources::IDW_HOVER, resources::kSoundAsync);
        if (const CEngineControl* control = GetObjectManager().FindControl(target)) {
            if (CEntity* entity = control->GetEntity()) {
                // Raises the icon from its resting 0.8 to full brightness.
                entity->SetBrightness(1.0);
                entity->Refresh();
            }
        }
        break;
    case EV_BTN_SCREENSHOT:
        SaveScreenshot();
        break;
    default:
        break;
    }
    return 1;
}

int CMJScene::OnSceneEvent(LONG type, EventData& data, LONG /*target*/)
{
    switch (type) {
    case EV_CLOCK_STEP:
        // The frame list stays with the clock hand's movement.
        PQ_Moveing(data);
        return 0;
    case EV_BAR_ENTER:
    case EV_BAR_LEAVE: {
        const BUTTONFRAME* bar = SystemBar();
        // The pointer's real place is checked as well as the event. A leave that arrives while the
        // pointer is still over the frame, as when it passes onto a button, therefore does not
        // close the bar, and a late enter does not open it.
        const bool over = bar != nullptr && IsMouseOverEntity(bar->GetFrameEntity()) != 0;
        if (type == EV_BAR_ENTER && over && !IsSystemBarOpen())
            SetSystemBarOpen(1);
        else if (type == EV_BAR_LEAVE && !over && IsSystemBarOpen())
            SetSystemBarOpen(0);
        break;
    }
    case EV_POINTER_LEFT:
        SetCursor(kCursorArrow);
        break;
    case EV_SHOW_NOTE:
        if (const std::string* text = data.Block<std::string>())
            ShowNote(*text);
        return 0;
    case EV_HIDE_NOTE:
        if (CEntity* note = FindEntity(NotePanel()))
            ShowEntity(note, 0);
        break;
    case EV_CATCH_LANDED:
        LandCaughtTile();
        break;
    case EV_THROW_LANDED:
        LandThrownTile();
        break;
    // The hand's sweep from SortAnimated has arrived. The records change order now, then the row
    // is redrawn, and the hand fades out by steps of 0.05 on the same channel, which keeps a new
    // sweep away until it is gone.
    case EV_SORT_ARRIVED: {
        SortOwnRow();
        RefreshHand(kOwnPosition);
        ApplyFade(FindEntity(HandSprite()), -0.05, 0.0, HandSpriteChain(), 0, 0, EventData(), 0, 0);
        break;
    }
    case EV_REDRAW_OWN_HAND:
        RefreshHand(kOwnPosition);
        break;
    case EV_JOKER_EFFECT_END:
        // The controls are bound again for a player but not for an onlooker, who has no use of the
        // tiles.
        if (!Context().IsLookOn())
            RebindAllControls();
        RefreshHand(kOwnPosition);
        break;
    default:
        break;
    }
    return 1;
}

// Lifts a tile under the pointer and lowers it again. A tile already chosen keeps its height both
// ways, and a locked one does not rise. The change is in the picture alone; the record's bRaised
// is left to ToggleChosen.
void CMJScene::OnTileEnterLeave(bool enter, TileRecord& record, TileBinding& binding)
{
    CEntity* entity = binding.pEntity;
    if (entity == nullptr)
        return;
    if (enter && record.bRaised == 0 && record.bLocked == 0)
        entity->MoveTo(entity->GetX(), GetRaisedTileY());
    else if (!enter && record.bRaised == 0)
        entity->MoveTo(entity->GetX(), GetTileY());
    entity->Refresh();
    SetCursor(enter ? kCursorHand : kCursorArrow);
    PlayAppSound(resources::IDW_TILE_PICK, resources::kSoundAsyncNoCut);
}

namespace {

// The conditions every drag step asks.
bool MayDrag(const TileRecord& record, const TileBinding& binding, std::int32_t claimPending)
{
    return claimPending == 0 && record.bLocked == 0 && binding.bLocked == 0;
}

} // namespace

// Begins a drag by noting the tile, its slot, its place and its drawing order. The later steps
// compare with these notes and restore from them. A second press during a drag is ignored.
void CMJScene::OnTileRightDown(TileRecord& record, TileBinding& binding, const MouseState& mouse)
{
    DragState& drag = Drag();
    if (!MayDrag(record, binding, IsClaimPending()) || drag.bDragging != 0 || HasMarkedTile())
        return;
    RECT hand {};
    GetHandRect(kOwnPosition, hand);
    drag.nTile = record.nTile;
    drag.nSort = record.nSort;
    drag.nSource = binding.nIndex;
    drag.x = record.x;
    drag.y = record.y;
    // The record's x counts from the hand's left edge and the pointer's does not, so both are
    // taken off: pointer 350, hand 200 and tile 120 leave 30, the distance from the tile's x to
    // the pointer.
    drag.nGrab = mouse.x - hand.left - record.x;
    drag.nZ = record.z;
    drag.bDragging = 1;
    if (CEntity* entity = binding.pEntity) {
        // The dragged tile is drawn over its neighbours; OnTileRightUp gives it back the order
        // kept in nZ.
        entity->SetZ(kDragZ);
        entity->Refresh();
    }
}

void CMJScene::OnTileRightDrag(TileRecord& record, TileBinding& binding, const MouseState& mouse)
{
    DragState& drag = Drag();
    if (!MayDrag(record, binding, IsClaimPending()) || drag.bDragging == 0 || HasMarkedTile())
        return;
    // The event now belongs to another tile than the one picked up, so the drag is given up and
    // the row goes back to its places without a drop.
    if (binding.nIndex != drag.nSource) {
        RestoreHandPositions();
        drag.bDragging = 0;
        drag.bEnded = 1;
        return;
    }
    RECT hand {};
    GetHandRect(kOwnPosition, hand);
    // The right and bottom edges count as outside.
    const bool inside = mouse.x >= hand.left && mouse.x < hand.right && mouse.y >= hand.top && mouse.y < hand.bottom;
    if (!inside) {
        // Leaving the hand's rectangle counts as letting go: the tile is dropped at the column it
        // has reached.
        OnTileRightUp(record, binding, mouse);
        return;
    }
    if (CEntity* entity = binding.pEntity) {
        // The tile follows the pointer sideways and keeps its height.
        entity->MoveTo(mouse.x, entity->GetY());
        entity->Refresh();
    }
}

void CMJScene::OnTileRightUp(TileRecord& record, TileBinding& binding, const MouseState& /*mouse*/)
{
    DragState& drag = Drag();
    if (!MayDrag(record, binding, IsClaimPending()) || drag.bDragging == 0 || HasMarkedTile())
        return;
    CEntity* entity = binding.pEntity;
    LONG x = 0;
    if (entity != nullptr) {
        entity->SetZ(drag.nZ);
        entity->Refresh();
        RECT hand {};
        GetHandRect(kOwnPosition, hand);
        // HitTestHandColumn is given a distance from the hand's left edge: a tile at 470 over a
        // hand at 200 gives 270. Without an entity the distance stays 0.
        x = entity->GetX() - hand.left;
    }
    // The drop is made while bDragging is still set; the flags are changed once it is done.
    DropDraggedTile(HitTestHandColumn(x));
    drag.bDragging = 0;
    drag.bEnded = 1;
}

// Turns a tile's chosen state over and keeps the record, the binding and the picture's height in
// step. A locked tile is refused with false, and the callers then do nothing further.
bool CMJScene::ToggleChosen(TileRecord& record, TileBinding& binding)
{
    if (record.bLocked != 0)
        return false;
    record.bRaised = record.bRaised != 0 ? 0 : 1;
    binding.bRaised = record.bRaised;
    if (CEntity* entity = binding.pEntity) {
        entity->MoveTo(entity->GetX(), record.bRaised != 0 ? GetRaisedTileY() : GetTileY());
        entity->Refresh();
    }
    return true;
}

void CMJScene::OnTileClickChi(TileRecord& record, TileBinding& binding)
{
    if (!ToggleChosen(record, binding))
        return;
    std::int32_t chosen[kHandPlaces] = {};
    // A chi needs exactly two tiles from the hand, so the click that brings the count to two
    // carries it out. With one or three chosen nothing happens yet.
    if (CollectChosenTiles(chosen, kHandPlaces) == 2)
        ExecuteChi();
}

// One chosen tile is enough for a gang. The other copies are found by shape, and the first one met
// decides which kind of gang is asked for.
void CMJScene::OnTileClickGang(TileRecord& record, TileBinding& binding)
{
    if (!ToggleChosen(record, binding))
        return;
    std::int32_t chosen[kHandPlaces] = {};
    if (CollectChosenTiles(chosen, kHandPlaces) != 1)
        return;
    // Another copy of the chosen tile: standing, a concealed gang; in a peng, an added gang.
    const std::int32_t tile = chosen[0];
    const int shape = GetTileRules().GetTileShape(tile, GetRuleOptions());
    for (int slot = 0; slot < GetHandSlots(); ++slot) {
        const TileRecord& other = Hand(kOwnPosition, slot);
        // Copies of one tile have different numbers but the same shape, so an equal number means
        // the chosen tile itself, which is passed over. Slots in melds are searched too, since a
        // peng is what an added gang builds on.
        if (other.bPresent == 0 || other.nTile == tile || GetTileRules().GetTileShape(other.nTile, GetRuleOptions()) != shape)
            continue;
        if (other.nMeldKind == kMeldNone)
            ExecuteGangB(tile);
        else if (other.nMeldKind == kMeldPeng)
            ExecuteGangC(tile);
        // The search ends at the first copy even if its meld is of another kind, so at most one
        // request is made per click.
        return;
    }
}

void CMJScene::OnTileClickTurn(TileRecord& record, TileBinding& binding)
{
    nAutoPlayState = 0;
    if (record.bLocked != 0)
        return;
    // The slot took another tile since its picture was drawn: the click is
    // on a tile the player no longer sees there, so it throws nothing and
    // the row is drawn anew.
    if (binding.nTile != record.nTile) {
        WriteLog("own tile click on a picture its slot no longer holds: ignored");
        RefreshHand(kOwnPosition);
        return;
    }
    // A flower is exchanged and not thrown. The binding's tile may be used for the test, because
    // it was just found equal to the record's.
    if (TestFlower(binding.nTile) != 0)
        ReplaceFlower(binding.nIndex);
    else
        ThrowTile(binding.nIndex);
}

// The spare entity is the tile that was flying. It is hidden before the hand is redrawn, so the
// caught tile is not seen twice; the joker test then looks at slot 0.
void CMJScene::LandCaughtTile()
{
    if (CEntity* spare = FindEntity(SpareTileEntity())) {
        spare->Hide();
        spare->Refresh();
    }
    RefreshHand(kOwnPosition);
    if (TestJoker(Hand(kOwnPosition, 0).nTile) != 0 && HasJokerEffects() == 1)
        ShowJokerAnimation();
}

void CMJScene::LandThrownTile()
{
    if (CEntity* spare = FindEntity(SpareTileEntity())) {
        spare->Hide();
        spare->Refresh();
    }
    RefreshThrownTile(kOwnPosition);
    if (Thrown(kOwnPosition).bPresent != 0)
        PlayTileVoice(kOwnPosition, Thrown(kOwnPosition).nTile);
    // The marks are cleared before the hand is redrawn, so that no tile is left standing raised or
    // locked after the throw.
    ClearOwnMarks();
    RefreshHand(kOwnPosition);
}

// Sorts the own row behind a sweep of the hand sprite. This method starts the movement; the
// sorting itself is done in OnSceneEvent when EV_SORT_ARRIVED comes back.
void CMJScene::SortAnimated()
{
    if (SortsOwnRowAtOnce()) {
        // The classic table has no sweep: the row is sorted at once.
        if (OwnRowIsFree())
            SortOwnRow();
        return;
    }
    // A sweep or its fade still on the channel blocks a new one, and so does a pending claim or a
    // locked tile.
    if (IsChannelBusy(HandSpriteChain()) != 0 || !OwnRowIsFree())
        return;
    CEntity* sprite = FindEntity(HandSprite());
    if (sprite == nullptr)
        return;
    PlayAppSound(resources::IDW_SORT, resources::kSoundAsyncNoCut);
    const LONG width = TileMetric(MET_LARGE_W), height = TileMetric(MET_LARGE_H);
    sprite->SetSize(3 * width, height);
    ShowEntity(sprite, 1);
    const int last = LastStandingIndex(kOwnPosition);
    if (last < 0)
        return;
    RECT hand {};
    GetHandRect(kOwnPosition, hand);
    const TileRecord& lastTile = Hand(kOwnPosition, last);
    const LONG y = hand.top + height / 4 + lastTile.y;
    sprite->SetBrightness(1.0);
    // The sweep begins one tile's width beyond the last standing tile and runs to the place of
    // slot 0, at the same height throughout.
    MoveEntityTo(sprite, hand.left + lastTile.x + width, y);
    const ParticleParameter sparks { width, height, 30, 4, 0 };
    for (int i = 0; i < 5; ++i) {
        auto* emitter = dynamic_cast<CParticleEntity*>(FindEntity(SparkEmitter(i)));
        if (emitter == nullptr)
            continue;
        // The amount grows with the row: when the last standing tile has index 13 it is 4 * 13 =
        // 52.
        emitter->SetEmission(4 * last, 10, sparks);
        StartParticles(emitter, 0, 0, EventData(), 0);
    }
    ApplyMoveToEx(sprite, HandSpriteChain(), hand.left + Hand(kOwnPosition, 0).x, y, 3.0, 0.3, 0.0, 0.0, 0,
        EV_SORT_ARRIVED, EventData(), 0, 0);
}

void CMJScene::SortOwnRow()
{
    // Slot 0 holds a newly drawn tile and may be empty. It joins the sort when it is present;
    // otherwise the sort starts at slot 1.
    SortHand(kOwnPosition, Hand(kOwnPosition, 0).bPresent != 0 ? 0 : 1, LastStandingIndex(kOwnPosition));
}

bool CMJScene::OwnRowIsFree()
{
    return GetClaimState() == CLAIM_NONE && HasMarkedTile() == 0;
}

int CMJScene::NextPosition(int position) const
{
    // Play runs 3 -> 2 -> 1 -> 0 on the screen; a table of three has no 1.
    int next = (position + kPositions - 1) % kPositions;
    if (GetPlayerCount() == 3 && next == 1)
        next = 0;
    return next;
}

void CMJScene::SetCursor(int systemCursor)
{
    if (CInputManager* input = GetInputManager())
        input->SetCursorByName(systemCursor);
}

// Tells whether a tile in the hand is locked. Tiles laid out in melds do not count, as bInHand
// must be set.
int CMJScene::HasMarkedTile()
{
    for (int slot = 0; slot < GetHandSlots(); ++slot) {
        const TileRecord& record = Hand(kOwnPosition, slot);
        if (record.bPresent != 0 && record.bInHand != 0 && record.bLocked != 0)
            return 1;
    }
    return 0;
}

// Writes the raised tiles in slot order and returns how many there are. The count goes on past max
// while the writing stops there, so a caller must compare the result with its array's size before
// reading to the end.
int CMJScene::CollectChosenTiles(std::int32_t* out, int max)
{
    int count = 0;
    for (int slot = 0; slot < GetHandSlots(); ++slot) {
        const TileRecord& record = Hand(kOwnPosition, slot);
        if (record.bPresent != 0 && record.bInHand != 0 && record.bRaised != 0) {
            if (count < max)
                out[count] = record.nTile;
            ++count;
        }
    }
    return count;
}

void CMJScene::ClearOwnMarks()
{
    // Runs over the whole array and not just GetHandSlots, so no mark survives in a slot that is
    // not in use at present.
    for (int slot = 0; slot < mjscene::kHandPlaces; ++slot) {
        TileRecord& record = Hand(kOwnPosition, slot);
        record.bRaised = 0;
        record.bLocked = 0;
    }
}

void CMJScene::OnHandDealt(int position)
{
    PlayAppSound(resources::IDW_TILE_DOWN, resources::kSoundAsync);
    if (position >= 0 && position < kPositions)
        RefreshHand(position);
}

// Starts at the dealer and goes round in playing order, giving each position that holds flowers
// its own timer. Positions without flowers cost no time. An unknown dealer skips the round, and
// the deal is still finished.
void CMJScene::ScheduleFlowerSteps()
{
    const int dealer = ChairToPosition(GetDealerChair());
    int shown = 0;
    int position = dealer;
    for (int step = 0; step < GetPlayerCount() && position >= 0; ++step) {
        bool holdsFlowers = false;
        for (int i = 0; i < kFlowerPlaces; ++i)
            holdsFlowers = holdsFlowers || Flower(position, i).bPresent != 0;
        if (holdsFlowers) {
            ApplyWait(kFlowerStepMs * shown, EV_FLOWERS_SHOWN, EventData::FromNumber(position), 0, 0);
            ++shown;
        }
        position = NextPosition(position);
    }
    // With two positions holding flowers the timers are 0 and 300, and the deal ends at (2 + 1) *
    // 300 = 900. With none it ends at 300.
    ApplyWait((shown + 1) * kFlowerStepMs, EV_FINISH_DEAL, EventData(), 0, 0);
}

void CMJScene::OnFlowersShown(int position)
{
    if (position < 0 || position >= kPositions)
        return;
    LayoutFlowers(position);
    for (int i = 0; i < kFlowerPlaces; ++i) {
        if (Flower(position, i).bPresent != 0) {
            PlayAppSound(resources::IDW_TILE_DOWN, resources::kSoundAsyncResource);
            // One sound is enough however many flowers are shown.
            break;
        }
    }
}

// Closes the deal: sorting, buttons, clock, stake, joker tile and layout. With the sweep in use,
// SortAnimated returns before the row is sorted, so the steps after it must not count on the
// sorted order.
void CMJScene::FinishDeal()
{
    SortAnimated();
    ResetOperationBar();
    StartClock();
    SetCountdown(20);
    ShowStake();
    ShowJokerTile();
    Relayout(kRelayoutAll);
    // The held notices are let go last, when the table is fully set up for whatever they bring.
    HeldNotices().Release();
}
