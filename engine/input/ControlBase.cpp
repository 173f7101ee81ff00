/*
 * Gives a control its operations on the entity that serves as its face. Most of them pass a small
 * change to ChangeFace, which finds the face, applies the change, refreshes it and, where asked,
 * checks whether the pointer is now over something else. Hover is never changed here directly: a
 * SYS_HOVER_RETEST event is posted instead. The two face creators put a new entity on the screen's
 * face layer, and a caller then joins it to the control with Bind, before which the face
 * operations find nothing.
 */
#include "engine/input/ControlBase.h"

#include "engine/core/Geometry.h"
#include "engine/events/EventTypes.h"
#include "engine/input/InputManager.h"
#include "engine/objects/ObjectManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/GameScreen.h"
#include "engine/scene/ImageEntity.h"

namespace {

// Shared by both face creators, so image and canvas faces land on the same layer.
constexpr int kFaceLayer = 4;

} // namespace

// A non-null answer also proves that the control and the core exist, and callers rely on that.
// Comparing the pointers also catches an id that now belongs to a different entity.
CEntity* CControlBase::GetFace() const
{
    const CEngineControl* control = GetControl();
    if (control == nullptr || GetCore() == nullptr || control->GetEntity() == nullptr)
        return nullptr;
    // The record may still name an entity that has gone: trust only the manager's map.
    CEntity* entity = GetCore()->FindEntity(control->GetEntityId());
    return entity == control->GetEntity() ? entity : nullptr;
}

CInputManager* CControlBase::GetInputManager() const
{
    return dynamic_cast<CInputManager*>(FindInputManager());
}

bool CControlBase::IsPointOver(const CEntity& entity, POINT point)
{
    return IsPointInTurnedRect(entity.GetDrawRecord(), point.x, point.y);
}

// The change runs first, so that the refresh and the hover test see the new geometry.
// SetBrightness and SetClipRect skip the hover test; the other callers ask for it. Without a live
// face the change is dropped, not kept for later.
template <typename Change> void CControlBase::ChangeFace(Change change, bool retestHover)
{
    CEntity* face = GetFace();
    if (face == nullptr)
        return;
    change(*face);
    face->Refresh();
    if (retestHover)
        UpdateHover();
}

// Answers 0 when the control, the core or the entity is missing, otherwise what the core's binding
// answers. The entity is refreshed whatever that answer is.
int CControlBase::Bind(CEntity* entity)
{
    if (GetControl() == nullptr || GetCore() == nullptr || entity == nullptr)
        return 0;
    const int bound = GetCore()->BindControl(GetControl(), entity, kControlFaceBinding);
    entity->Refresh();
    return bound;
}

void CControlBase::MoveBy(LONG dx, LONG dy)
{
    ChangeFace([&](CEntity& face) { face.MoveBy(dx, dy); }, true);
}

void CControlBase::MoveTo(LONG x, LONG y)
{
    ChangeFace([&](CEntity& face) { face.MoveTo(x, y); }, true);
}

void CControlBase::SetZ(LONG z)
{
    ChangeFace([&](CEntity& face) { face.SetZ(z); }, true);
}

void CControlBase::SetSize(LONG width, LONG height)
{
    ChangeFace([&](CEntity& face) { face.SetSize(width, height); }, true);
}

void CControlBase::ScaleBy(double sx, double sy)
{
    ChangeFace([&](CEntity& face) { face.ScaleBy(sx, sy); }, true);
}

void CControlBase::SetBrightness(double brightness)
{
    ChangeFace([&](CEntity& face) { face.SetBrightness(brightness); }, false);
}

void CControlBase::SetDrawFlags(LONG flags)
{
    ChangeFace([&](CEntity& face) { face.SetDrawFlags(flags); }, true);
}

void CControlBase::SetClipRect(const RECT& clip)
{
    ChangeFace([&](CEntity& face) { face.SetClipRect(clip); }, false);
}

void CControlBase::RotateBy(double degrees)
{
    ChangeFace([&](CEntity& face) { face.RotateBy(degrees); }, true);
}

void CControlBase::SetAngle(double degrees)
{
    ChangeFace([&](CEntity& face) { face.SetAngle(degrees); }, true);
}

void CControlBase::RotateAround(LONG x, LONG y, double degrees)
{
    ChangeFace([&](CEntity& face) { face.RotateAround(x, y, degrees); }, true);
}

void CControlBase::Show()
{
    ChangeFace([](CEntity& face) { face.Show(); }, true);
}

void CControlBase::Hide()
{
    ChangeFace([](CEntity& face) { face.Hide(); }, true);
}

// Needs a live face as well as a control; without one the flag stays unchanged.
void CControlBase::Enable(int flag)
{
    CEngineControl* control = GetControl();
    if (control == nullptr || GetFace() == nullptr)
        return;
    control->Enable(flag);
    UpdateHover();
}

void CControlBase::SetFocus()
{
    if (GetFace() == nullptr)
        return;
    // The core needs no test of its own, since GetFace has just answered non-null. The retest is
    // posted unconditionally here, without the comparison UpdateHover makes.
    GetCore()->SetFocusControl(GetControlId());
    GetCore()->PostEvent(SYS_HOVER_RETEST, EventData {});
}

// Unlike SetFocus this asks for no face, so focus can still be given up after the face has gone.
void CControlBase::KillFocus()
{
    if (GetControl() == nullptr || GetCore() == nullptr)
        return;
    GetCore()->KillFocusControl(GetControlId());
    GetCore()->PostEvent(SYS_HOVER_RETEST, EventData {});
}

LONG CControlBase::SetCapture()
{
    if (GetControl() == nullptr || GetCore() == nullptr)
        return 0;
    return GetCore()->SetCaptureControl(GetControlId());
}

void CControlBase::ReleaseCapture()
{
    if (GetControl() != nullptr && GetCore() != nullptr)
        GetCore()->SetCaptureControl(0);
}

int CControlBase::SetParentControl(LONG parentId)
{
    if (GetControl() == nullptr || GetCore() == nullptr)
        return 0;
    return GetCore()->SetParentControl(GetCore()->FindControl(parentId), GetControl());
}

int CControlBase::AddChildControl(CEngineControl* child)
{
    if (GetControl() == nullptr || GetCore() == nullptr)
        return 0;
    // The same core call as in SetParentControl with the roles turned round: the parent comes
    // first, and here it is this control.
    return GetCore()->SetParentControl(GetControl(), child);
}

// Numbers that are not handler numbers are ignored. The target is the control's own id, so the
// event comes back to this control.
void CControlBase::SetHandler(int n, LONG command, EventData data)
{
    CEngineControl* control = GetControl();
    if (control == nullptr || !CEngineControl::IsHandlerNumber(n))
        return;
    // Command 0 means "use the handler's own number": SetHandler(EV_CLICK, 0) sends EV_CLICK.
    control->SetHandler(n, command != 0 ? command : n, control->GetId(), std::move(data));
}

// Compares what the input manager last recorded as hovered with where the pointer is now, and
// posts a retest when the two disagree. A face moved out from under the pointer has hovered true
// and over false, so left is true and the event goes out; a face still under it posts nothing.
void CControlBase::UpdateHover()
{
    const CEntity* face = GetFace();
    const CInputManager* input = GetInputManager();
    if (face == nullptr || input == nullptr || !face->IsHitTestable())
        return;
    const bool hovered = input->GetMouseState().hoveredEntity == face->GetId();
    const bool over = IsPointOver(*face, input->GetMousePos());
    const bool entered = !hovered && face->IsVisible() && over;
    // Hiding counts as leaving even while the pointer is within the rectangle.
    const bool left = hovered && (!face->IsVisible() || !over);
    if (entered || left)
        GetCore()->PostEvent(SYS_HOVER_RETEST, EventData {});
}

int CControlBase::IsVisible() const
{
    const CEntity* face = GetFace();
    return face != nullptr && face->IsVisible() ? 1 : 0;
}

// Asks the control and not the face, so a control without a face can still be enabled.
int CControlBase::IsEnabled() const
{
    return GetControl() != nullptr ? GetControl()->IsEnabled() : 0;
}

void CControlBase::PostClick(const HandlerEntry& entry)
{
    if (GetCore() != nullptr)
        GetCore()->PostHandlerEvent(entry, POST_AT_ONCE);
}

// Each event keeps its own number as command, so a derived OnEvent can switch on the same EV_
// values.
void CControlBase::RouteButtonEvents()
{
    for (const LONG n : { EV_MOUSEENTER, EV_MOUSELEAVE, EV_LBUTTONDOWN, EV_LBUTTONUP, EV_CLICK })
        SetHandler(static_cast<int>(n), n);
}

// The face takes the size of the picture cell. It is neither bound nor explicitly shown here; both
// are left to the caller.
CImageEntity* CControlBase::CreateImageFace(const PictureCell& picture, LONG x, LONG y, std::string_view name) const
{
    if (GetCore() == nullptr)
        return nullptr;
    // The cast is unchecked and relies on ENTITY_IMAGE producing a CImageEntity; the kind and the
    // cast have to change together.
    auto* face = static_cast<CImageEntity*>(
        GetCore()->CreateEntity(ENTITY_IMAGE, name, x, y, picture.width, picture.height, 0.0, 1, false, 1.0));
    face->SetImage(picture.imageId, picture.sourceX, picture.sourceY, picture.width, picture.height, kNoBackColour);
    face->AttachToLayer(&GetCore()->GetScreen(), kFaceLayer);
    return face;
}

CCanvasEntity* CControlBase::CreateCanvasFace(
    LONG x, LONG y, LONG width, LONG height, COLORREF fill, std::string_view name, bool sharedRenderer) const
{
    if (GetCore() == nullptr)
        return nullptr;
    auto* face = static_cast<CCanvasEntity*>(
        GetCore()->CreateEntity(ENTITY_PLANE, name, x, y, width, height, 0.0, 1, false, 1.0));
    face->Create(width, height, 0, fill);
    // Tested before the layer is attached, so a failed canvas never reaches the screen. The entity
    // already exists in the core by then and has to be destroyed by id, or it would stay behind.
    if (!face->HasKindData()) {
        // No canvas of that size: no face either.
        GetCore()->DestroyEntity(face->GetId());
        return nullptr;
    }
    face->AttachToLayer(&GetCore()->GetScreen(), kFaceLayer);
    // With false the canvas is given no renderer here; the advanced button asks for it that way.
    if (sharedRenderer)
        face->AttachTextRenderer(&GetResourceManager().TextRenderer(), false);
    return face;
}

// Id 0 means no sound, so callers can pass unset sound fields straight through.
void CControlBase::PlaySoundResource(LONG id) const
{
    if (id != 0 && GetCore() != nullptr)
        GetCore()->GetSoundPlayer().PlayResource(static_cast<int>(id), "sound");
}
