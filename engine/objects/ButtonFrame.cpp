/*
 * Keeps a row of button controls in place on a container entity and fades that entity with the
 * pointer. Init creates the entity; BuildPieces creates the skin images and hands over to Layout,
 * which works out the slot offsets, and PlaceButtons then moves the buttons to them. Resize takes
 * the controls out, rebuilds the row and puts them back through OnButton. Pieces and controls are
 * held by id and looked up again when used, because telling an owner about a change may delete
 * controls or alter the frame. Pointer events set m_shown before a fade starts, and the refresh
 * event posted after a fade-in comes back through OnEvent.
 */
#include "engine/objects/ButtonFrame.h"

#include "engine/core/EngineLog.h"
#include "engine/events/EventTypes.h"
#include "engine/input/MouseState.h"
#include "engine/objects/Apply.h"
#include "engine/objects/GameBase.h"
#include "engine/objects/ObjectManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/GameScreen.h"
#include "engine/scene/ImageEntity.h"

#include <algorithm>

namespace {

// Pieces and buttons follow the frame in everything but size and hit testing.
constexpr LONG kFrameLink = 0x1806F;
constexpr int kFrameLayer = 4;
// A new fade stops the frame's applies up to this level.
constexpr LONG kFadeStopLevel = 3;

// FadeTo relies on this test for its casts: whatever passes and is not an image is treated as a
// canvas. Null is accepted, so the result of EntityOf can be passed straight in.
bool IsPictureFaced(const CEntity* entity)
{
    return entity != nullptr && (entity->GetKind() == ENTITY_IMAGE || entity->GetKind() == ENTITY_PLANE);
}

} // namespace

void BUTTONFRAME::Release()
{
    // Swapping with an empty vector gives back the memory too, which clear() would not promise.
    // Only the lists go; no entity or control is destroyed here.
    std::vector<ButtonFrameSlot>().swap(m_slots);
    std::vector<LONG>().swap(m_pieces);
}

CEntity* BUTTONFRAME::GetFrameEntity() const
{
    return GetCore() != nullptr && m_frame != 0 ? GetCore()->FindEntity(m_frame) : nullptr;
}

CEntity* BUTTONFRAME::EntityOf(const CEngineControl* control) const
{
    if (control == nullptr || GetCore() == nullptr)
        return nullptr;
    // The face counts only if the entity registered under the control's id is the very one the
    // control points to, so a stale pointer is never handed on.
    CEntity* entity = GetCore()->FindEntity(control->GetEntityId());
    return entity == control->GetEntity() ? entity : nullptr;
}

LONG BUTTONFRAME::GetWidth() const
{
    const CEntity* frame = GetFrameEntity();
    return frame != nullptr ? frame->GetWidth() : 0;
}

LONG BUTTONFRAME::GetHeight() const
{
    const CEntity* frame = GetFrameEntity();
    return frame != nullptr ? frame->GetHeight() : 0;
}

const ButtonFrameSlot* BUTTONFRAME::GetSlot(int n) const
{
    // The pointer leads into m_slots and must not be kept across Resize or Release, which replace
    // the storage.
    return IsSlot(n) ? &m_slots[static_cast<std::size_t>(n)] : nullptr;
}

void BUTTONFRAME::SetSlotSize(int n, LONG width, LONG height)
{
    if (!IsSlot(n))
        return;
    // Only stored here; the button takes the size at the next PlaceButtons. Resize resets these
    // sizes to 0, so they must be set again after it.
    m_slots[static_cast<std::size_t>(n)].width = width;
    m_slots[static_cast<std::size_t>(n)].height = height;
}

int BUTTONFRAME::Init(LONG slotCount, const PictureList* skin, LONG style)
{
    if (GetCore() == nullptr)
        return 0;
    CEntity* frame = GetCore()->CreateEntity(ENTITY_CONTAINER, "某平面", 0, 0, 0, 0, 0.0, 1, false, 1.0);
    frame->AttachToLayer(&GetCore()->GetScreen(), kFrameLayer);
    m_frame = frame->GetId();
    if (GetControl() != nullptr)
        GetCore()->BindControl(GetControl(), frame, kControlFaceBinding);
    m_initialised = 1;
    m_style = style;
    m_scale = 1.0;
    // A negative count gives a frame without slots.
    m_slots.assign(static_cast<std::size_t>(std::max<LONG>(slotCount, 0)), ButtonFrameSlot {});
    if (skin != nullptr) {
        m_skinIdentity = skin;
        m_skin = *skin;
        m_hasSkin = true;
        BuildPieces();
    }
    return 1;
}

LONG BUTTONFRAME::SetHandler(int event, LONG command, LONG target)
{
    if (m_initialised == 0 || GetControl() == nullptr) {
        WriteGameLog("按键框控件设定错误，框体尚未初始化");
        return 0;
    }
    return GetControl()->SetHandler(event, command, target);
}

void BUTTONFRAME::BuildPieces()
{
    CEntity* frame = GetFrameEntity();
    // The skin needs three cells in the order left, right, middle; with fewer, nothing is built.
    if (m_initialised == 0 || frame == nullptr || !m_hasSkin || m_skin.cells.size() < 3)
        return;
    const PictureCell& left = m_skin.cells[0];
    const PictureCell& right = m_skin.cells[1];
    const PictureCell& middle = m_skin.cells[2];
    m_skinFlag = m_skin.flag;
    const LONG slots = GetSlotCount();
    // Ends of 20 each and a middle of 50 with 4 slots make a frame 240 wide; the height is that of
    // the left end.
    frame->SetSize(left.width + right.width + slots * middle.width, left.height);
    frame->Refresh();
    const LONG z0 = frame->GetZ();

    m_pieces.clear();
    auto addPiece = [&](const PictureCell& cell) {
        CImageEntity* piece = CreateImageFace(cell, frame->GetX(), frame->GetY(), "框体位图");
        // Pieces sit one above the frame's z and buttons two above it (see OnButton), which keeps
        // the buttons over the skin.
        piece->SetZ(z0 + 1);
        GetCore()->AddChild(frame, piece, kFrameLink);
        m_pieces.push_back(piece->GetId());
    };
    // Layout depends on this order: index 0 is the left end, 1 the right end, and slot i has its
    // middle piece at i + 2.
    addPiece(left);
    addPiece(right);
    for (LONG i = 0; i < slots; ++i)
        addPiece(middle);
    Layout();
}

void BUTTONFRAME::Layout()
{
    const CEntity* frame = GetFrameEntity();
    if (m_initialised == 0 || frame == nullptr || m_pieces.size() < 2)
        return;
    const LONG fx = frame->GetX();
    const LONG fy = frame->GetY();
    // Positions are centres, so the row starts half a width to the left. For a frame at x 400 with
    // width 240 the edge is 280; a left end of 20 is centred at 290, and a first middle piece of
    // 50 at 325, which makes that slot's offset -75.
    LONG edge = fx - (frame->GetWidth() + 1) / 2;
    auto place = [&](std::size_t index) -> LONG {
        CEntity* piece = GetCore()->FindEntity(m_pieces[index]);
        if (piece == nullptr)
            return 0;
        const LONG centre = edge + (piece->GetWidth() + 1) / 2;
        piece->MoveTo(centre, fy);
        piece->Refresh();
        edge += piece->GetWidth();
        return centre;
    };
    // The edge moves on with each piece placed, so the pieces must go left end, middles, right
    // end, although the right end is stored second.
    place(0);
    for (std::size_t i = 2; i < m_pieces.size(); ++i) {
        const LONG centre = place(i);
        if (i - 2 < m_slots.size()) {
            m_slots[i - 2].offsetX = centre - fx;
            m_slots[i - 2].offsetY = 0;
        }
    }
    place(1);
    PlaceButtons();
}

int BUTTONFRAME::PlaceButtons()
{
    int placed = 0;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        // Looked up again in each round, since the message sent to the previous button's owner may
        // have removed the frame.
        const CEntity* frame = GetFrameEntity();
        if (frame == nullptr || GetCore() == nullptr)
            break;
        CEngineControl* control = GetCore()->FindControl(m_slots[i].controlId);
        CEntity* entity = EntityOf(control);
        if (entity == nullptr)
            continue;
        // This reference must not be used after SendToOwner below: the owner may resize the frame
        // and so replace the slots.
        const ButtonFrameSlot& slot = m_slots[i];
        entity->MoveTo(frame->GetX() + slot.offsetX, frame->GetY() + slot.offsetY);
        // Each direction is decided alone: a slot of width 40 and height 0 sets the width and
        // leaves the button's height as it is.
        if (slot.width != 0 || slot.height != 0) {
            const LONG width = slot.width != 0 ? slot.width : entity->GetWidth();
            const LONG height = slot.height != 0 ? slot.height : entity->GetHeight();
            if (width != entity->GetWidth() || height != entity->GetHeight())
                entity->SetSize(width, height);
        }
        entity->Refresh();
        // Sent last, so the owner sees the button at its final place and size.
        control->SendToOwner(EV_REFRESH, EventData {});
        ++placed;
        // The owner may have changed the frame while it was told.
        if (i >= m_slots.size())
            break;
    }
    return placed;
}

CEngineControl* BUTTONFRAME::OnButton(int n, CEngineControl* control)
{
    if (!IsSlot(n)) {
        WriteGameLog("BUTTONFRAME::OnButton()错误,一个越界的请求");
        return nullptr;
    }
    ButtonFrameSlot& slot = m_slots[static_cast<std::size_t>(n)];
    CEngineControl* previous = GetCore()->FindControl(slot.controlId);
    // Putting in the control already there changes nothing. A null control goes on and empties the
    // slot.
    if (control != nullptr && previous == control)
        return control;
    CEntity* frame = GetFrameEntity();
    // The control that held the slot stays registered but no longer follows the frame.
    if (CEntity* old = EntityOf(previous); old != nullptr && frame != nullptr)
        frame->RemoveChild(old->GetId());
    // Recorded before PlaceButtons runs, which finds the button by this id.
    slot.controlId = control != nullptr ? control->GetId() : 0;
    if (CEntity* entity = EntityOf(control); entity != nullptr && frame != nullptr) {
        entity->SetZ(frame->GetZ() + 2);
        GetCore()->AddChild(frame, entity, kFrameLink);
    }
    PlaceButtons();
    return previous;
}

CEngineControl* BUTTONFRAME::OffButton(int n)
{
    if (!IsSlot(n)) {
        WriteGameLog("BUTTONFRAME::OffButton()错误,一个越界的请求");
        return nullptr;
    }
    ButtonFrameSlot& slot = m_slots[static_cast<std::size_t>(n)];
    // An empty slot returns early, so the other buttons are not placed again and their owners not
    // told.
    if (slot.controlId == 0)
        return nullptr;
    CEngineControl* control = GetCore()->FindControl(slot.controlId);
    CEntity* frame = GetFrameEntity();
    if (CEntity* entity = EntityOf(control); entity != nullptr && frame != nullptr)
        frame->RemoveChild(entity->GetId());
    slot.controlId = 0;
    // The remaining buttons are placed again, which also sends their owners a refresh.
    PlaceButtons();
    return control;
}

CEngineControl* BUTTONFRAME::GetButton(int n)
{
    if (!IsSlot(n)) {
        WriteGameLog("BUTTONFRAME::GetButton错误,一个越界的请求");
        return nullptr;
    }
    const LONG id = m_slots[static_cast<std::size_t>(n)].controlId;
    if (id == 0)
        return nullptr;
    if (CEngineControl* control = GetCore()->FindControl(id))
        return control;
    // The id is set but its control no longer exists: the slot is emptied, so later calls find it
    // free.
    OffButton(n);
    return nullptr;
}

void BUTTONFRAME::DestroyPieces()
{
    CEntity* frame = GetFrameEntity();
    for (const LONG piece : m_pieces) {
        // Without a frame there is no link to undo, but the pieces are still destroyed by their
        // ids.
        if (frame != nullptr)
            frame->RemoveChild(piece);
        GetCore()->DestroyEntity(piece);
    }
    m_pieces.clear();
}

int BUTTONFRAME::Resize(LONG slotCount, const PictureList* skin, int mode)
{
    if (GetCore() == nullptr)
        return -1;
    // Only -1 keeps the present count; any other negative number means no slots.
    const LONG count = slotCount == -1 ? GetSlotCount() : std::max<LONG>(slotCount, 0);
    // The skin is compared by address, not by content: the same list changed in place counts as
    // the same skin, and with an unchanged count the call does nothing.
    const bool sameSkin = skin == nullptr || skin == m_skinIdentity;
    if (count == GetSlotCount() && sameSkin)
        return -1;

    // The controls by their old slot (ids: a control may go while the frame is rebuilt).
    std::vector<LONG> taken;
    // The controls must come out before the slots are reassigned, because OffButton finds them
    // through the slots and unlinks them from the frame.
    for (int i = 0; i < static_cast<int>(m_slots.size()); ++i) {
        CEngineControl* control = OffButton(i);
        taken.push_back(control != nullptr ? control->GetId() : 0);
    }
    m_slots.assign(static_cast<std::size_t>(count), ButtonFrameSlot {});
    // Must come before BuildPieces, which only clears the id list: the old images would otherwise
    // stay on the frame with their ids lost.
    DestroyPieces();
    if (skin != nullptr) {
        m_skinIdentity = skin;
        m_skin = *skin;
        m_hasSkin = true;
    }
    if (m_hasSkin)
        BuildPieces();

    // Going from 5 slots to 3 puts the first three controls back in their old slots; the controls
    // of slots 3 and 4 are left over.
    const std::size_t kept = std::min(taken.size(), m_slots.size());
    for (std::size_t i = 0; i < kept; ++i) {
        if (CEngineControl* control = GetCore()->FindControl(taken[i]))
            OnButton(static_cast<int>(i), control);
    }
    PlaceButtons();

    int leftOver = 0;
    for (std::size_t i = kept; i < taken.size(); ++i) {
        // Slots that were empty, and controls deleted during the rebuild, do not count as left
        // over.
        if (taken[i] == 0 || GetCore()->FindControl(taken[i]) == nullptr)
            continue;
        ++leftOver;
        // In the other mode the control stays registered, detached from the frame, and is the
        // caller's to place.
        if (mode == kDeleteLeftOver)
            GetCore()->DeleteControl(taken[i]);
    }
    return leftOver;
}

int BUTTONFRAME::OnEvent(EngineEvent& event)
{
    // An event without a mouse block is handled as if the pointer were at (0, 0).
    const MouseState* state = event.data.Block<MouseState>();
    const POINT pointer = state != nullptr ? POINT { state->x, state->y } : POINT { 0, 0 };
    if (event.type == EV_MOUSEENTER && (m_style & FRAME_STYLE_FADE))
        return OnPointerEnter(pointer);
    if (event.type == EV_MOUSELEAVE && (m_style & FRAME_STYLE_FADE))
        return OnPointerLeave(pointer);
    // The refresh posted at the end of a fade-in arrives here, so the buttons are enabled only
    // once the frame is fully visible.
    if (event.type == EV_REFRESH && (m_style & FRAME_STYLE_REFRESH_ENABLES))
        RefreshButtons(1);
    return 0;
}

int BUTTONFRAME::OnPointerEnter(POINT pointer)
{
    const CEntity* frame = GetFrameEntity();
    // The position is tested as well as the event, and m_shown keeps a repeated enter from
    // starting the fade again.
    if (frame != nullptr && IsPointOver(*frame, pointer) && m_shown == 0) {
        m_shown = 1;
        FadeTo(0.1, 1.0);
    }
    return 1;
}

int BUTTONFRAME::OnPointerLeave(POINT pointer)
{
    const CEntity* frame = GetFrameEntity();
    if (frame != nullptr && !IsPointOver(*frame, pointer) && m_shown != 0) {
        // Cleared before RefreshButtons(0), which stops at its first button while m_shown is still
        // set.
        m_shown = 0;
        RefreshButtons(0);
        FadeTo(-0.1, 0.0);
    }
    return 1;
}

// Acts only while m_shown agrees with the request, so a refresh event reaching a frame that is not
// shown enables nothing.
void BUTTONFRAME::RefreshButtons(int on)
{
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        CEngineControl* control = GetCore()->FindControl(m_slots[i].controlId);
        if (!IsPictureFaced(EntityOf(control)))
            continue;
        // The pointer came or went meanwhile: the fade that follows does the rest.
        if ((on != 0 && m_shown == 0) || (on == 0 && m_shown != 0))
            break;
        // The id is saved first, because the control may no longer exist after Enable.
        const LONG id = control->GetId();
        control->Enable(on);
        // Enabling tells the owner, which may delete the control.
        if (CEngineControl* still = GetCore()->FindControl(id))
            still->SendToOwner(EV_REFRESH, EventData {});
    }
}

void BUTTONFRAME::FadeTo(double step, double target)
{
    CGameBase* engine = GetCore() != nullptr ? GetCore()->GetMainObject() : nullptr;
    CEntity* frame = GetFrameEntity();
    if (GetControl() == nullptr || engine == nullptr || frame == nullptr)
        return;
    // A fade on its way (in or out) gives way to this one.
    engine->StopEntityApplies(frame->GetId(), kFadeStopLevel, STOP_DROP_EVENT);
    // The sign of the step picks the branch: a fade-in posts a refresh when it ends, a fade-out
    // first disables the buttons and posts nothing.
    if (step > 0) {
        // Faded in, the frame's own control hears of it (and with style 2
        // enables the buttons).
        MouseState done;
        done.hoveredControl = GetControlId();
        engine->ApplyFade(
            frame, step, target, 0, 0, EV_REFRESH, EventData::MakeBlock<MouseState>(done), 0, GetControlId());
        return;
    }
    // Nothing on a fading frame may be clicked.
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        CEngineControl* control = GetCore()->FindControl(m_slots[i].controlId);
        CEntity* entity = EntityOf(control);
        if (!IsPictureFaced(entity))
            continue;
        // The kind decides the cast; only images and planes get past the test above.
        if (entity->GetKind() == ENTITY_IMAGE)
            static_cast<CImageEntity*>(entity)->SetBackColor(kNoBackColour);
        else
            static_cast<CCanvasEntity*>(entity)->SetBackColor(kNoBackColour);
        entity->Refresh();
        // Disabled after the last use of entity, since the owner may react by deleting the control
        // and its face.
        control->Enable(0);
    }
    // Looked up again because the owners told in the loop may have destroyed the frame.
    if ((frame = GetFrameEntity()) != nullptr)
        engine->ApplyFade(frame, step, target, 0, 0, 0, EventData {}, 0, 0);
}
