// The main object's operations on entities and controls: each resolves what
// it is given, calls the object manager or the entity, refreshes what it
// changed and keeps the input manager's hover true.
#include "engine/core/EngineLog.h"
#include "engine/core/Geometry.h"
#include "engine/events/EventTypes.h"
#include "engine/input/InputManager.h"
#include "engine/objects/GameBase.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/GameScreen.h"
#include "engine/scene/ImageEntity.h"
#include "engine/scene/TrackEntity.h"

#include <algorithm>

namespace {

// What a new entity of the game starts as: unturned, z 1, hidden, normal brightness.
constexpr double kStartAngle = 0.0;
constexpr LONG kStartZ = 1;
constexpr double kNormalBrightness = 1.0;
// A track entity's speed and flags (the entity keeps and frees the track).
constexpr double kTrackSpeed = 1.0;
constexpr LONG kTrackFlags = 20;
// The inputs an enabled control answers with the engine's default looks.
constexpr int kEnabledInputs[] = { EV_CLICK, EV_LBUTTONDOWN, EV_LBUTTONUP };
// From a brightness of 1.0, EnableControl sets 0.8 when it disables a control and 1.0 again when
// it enables it.
constexpr double kEnableStep = 0.2;

} // namespace

// The entity starts hidden, so nothing of it is drawn until ShowEntity is called on it. The size
// serves twice: as the entity's size on the layer and as the size of the rectangle taken from the
// image.
CImageEntity* CGameBase::CreateImageEntity(int layer, LONG x, LONG y, std::int32_t imageId, LONG sourceX, LONG sourceY,
    LONG width, LONG height, std::string_view name, DWORD backColour)
{
    // One missing measure replaces both: a call with width 50 and height 0 takes the image's full
    // width as well, not 50.
    if (width <= 0 || height <= 0) {
        const ImageRecord* image = GetResourceManager().GetImage(imageId);
        // An unknown image gives a size of 0 by 0; the entity is still created.
        width = image != nullptr ? image->width : 0;
        height = image != nullptr ? image->height : 0;
    }
    // The cast is not checked at run time: it relies on ENTITY_IMAGE making a CImageEntity, so the
    // kind and the cast must change together.
    auto* entity = static_cast<CImageEntity*>(m_objectManager.CreateEntity(
        ENTITY_IMAGE, name, x, y, width, height, kStartAngle, kStartZ, false, kNormalBrightness));
    if (entity == nullptr)
        return nullptr;
    entity->SetImage(imageId, sourceX, sourceY, width, height, backColour);
    entity->AttachToLayer(&GetScreen(), layer);
    return entity;
}

CImageEntity* CGameBase::CreateImageEntityEx(
    int layer, LONG x, LONG y, const PictureCell& cell, std::string_view name, DWORD backColour)
{
    // An image id of 0 means there is no picture to show, so the caller gets null instead of an
    // empty entity.
    if (cell.imageId == 0)
        return nullptr;
    return CreateImageEntity(
        layer, x, y, cell.imageId, cell.sourceX, cell.sourceY, cell.width, cell.height, name, backColour);
}

// Makes a hidden canvas entity of its own pixels, filled with one colour. The caller must test the
// result, because both a failed entity and a failed canvas end in null.
CCanvasEntity* CGameBase::CreatePlane(
    int layer, LONG x, LONG y, LONG width, LONG height, COLORREF fill, std::string_view name)
{
    auto* entity = static_cast<CCanvasEntity*>(m_objectManager.CreateEntity(
        ENTITY_PLANE, name, x, y, width, height, kStartAngle, kStartZ, false, kNormalBrightness));
    if (entity == nullptr)
        return nullptr;
    // Create's outcome is read from HasKindData below: without kind data the entity has no pixels,
    // and FindCanvas would refuse it too.
    entity->Create(width, height, 0, fill);
    if (!entity->HasKindData()) {
        // No canvas of that size: no entity either.
        m_objectManager.DestroyEntity(entity->GetId());
        return nullptr;
    }
    entity->AttachToLayer(&GetScreen(), layer);
    entity->AttachTextRenderer(&GetTextRenderer(), false);
    return entity;
}

CCanvasEntity* CGameBase::CreateBlankPlane(int layer, LONG x, LONG y, LONG width, LONG height, COLORREF fill)
{
    return CreatePlane(layer, x, y, width, height, fill, "");
}

// The entity's size comes from the track's first two words. Without a track it is 0 by 0, and the
// null still goes on to InitTrack.
CTrackEntity* CGameBase::CreateTrackEntity(int layer, LONG x, LONG y, TrackSegment* track, std::string_view name)
{
    const LONG width = track != nullptr ? track->word0 : 0;
    const LONG height = track != nullptr ? track->word1 : 0;
    auto* entity = static_cast<CTrackEntity*>(m_objectManager.CreateEntity(
        ENTITY_TRACK, name, x, y, width, height, kStartAngle, kStartZ, false, kNormalBrightness));
    if (entity == nullptr)
        return nullptr;
    entity->InitTrack(track, kTrackSpeed, kTrackFlags);
    entity->AttachToLayer(&GetScreen(), layer);
    return entity;
}

// The hover is retested only when the change can touch it: on showing, if the pointer lies over
// the entity; on hiding, if the entity was the hovered one.
void CGameBase::ShowEntity(CEntity* entity, int show)
{
    if (entity == nullptr) {
        WriteLog("物体隐藏错误，一个不存在的物体");
        return;
    }
    if (show != 0) {
        entity->Show();
        entity->Refresh();
        // The entity is already shown and refreshed here, so that the retest can take it into
        // account.
        if (entity->IsHitTestable() && IsMouseOverEntity(entity) != 0 && m_inputManager != nullptr)
            m_inputManager->RefreshHover();
    } else {
        entity->Hide();
        entity->Refresh();
        // Hiding compares the recorded hover, not the pointer's place: an entity that lay under
        // another one was not hovered, and its going changes nothing.
        if (entity->IsHitTestable() && m_inputManager != nullptr
            && m_inputManager->GetMouseState().hoveredEntity == entity->GetId())
            m_inputManager->RefreshHover();
    }
}

// The common end of both moves. It returns 1 if the entity is the hovered one after the move,
// otherwise 0.
int CGameBase::AfterEntityMove(CEntity& entity)
{
    entity.Refresh();
    // With the pointer outside the entity's new place, a hover it held before the move may be out
    // of date. IsMouseOverEntity also answers 0 without an input manager, so the pointer must
    // still be tested before the call.
    if (entity.IsHitTestable() && IsMouseOverEntity(&entity) == 0 && m_inputManager != nullptr)
        m_inputManager->RefreshHover();
    // Read after the retest above, so that the answer tells the hover as it stands now.
    return m_inputManager != nullptr && m_inputManager->GetMouseState().hoveredEntity == entity.GetId() ? 1 : 0;
}

int CGameBase::MoveEntityTo(CEntity* entity, LONG x, LONG y)
{
    if (entity == nullptr) {
        WriteLog("物体移动错误，一个不存在的物体");
        return 0;
    }
    entity->MoveTo(x, y);
    return AfterEntityMove(*entity);
}

int CGameBase::MoveEntityBy(CEntity* entity, LONG dx, LONG dy)
{
    if (entity == nullptr) {
        WriteLog("物体移动错误，一个不存在的物体");
        return 0;
    }
    entity->MoveBy(dx, dy);
    return AfterEntityMove(*entity);
}

// A test of geometry alone: it looks neither at whether the entity is shown nor at what lies above
// it. For the entity that really has the hover, use the mouse state's hoveredEntity.
int CGameBase::IsMouseOverEntity(const CEntity* entity) const
{
    if (entity == nullptr || m_inputManager == nullptr)
        return 0;
    const POINT pointer = m_inputManager->GetMousePos();
    // The draw record is compared in layer coordinates, so the pointer is brought from the screen
    // into the entity's layer first.
    const POINT inLayer = entity->ScreenToLayer(pointer.x, pointer.y);
    return IsPointInTurnedRect(entity->GetDrawRecord(), inLayer.x, inLayer.y) ? 1 : 0;
}

LONG CGameBase::AddChildEntityById(LONG parentId, LONG childId, LONG linkFlags)
{
    return m_objectManager.AddChildById(parentId, childId, linkFlags);
}

LONG CGameBase::AddChildEntity(CEntity* parent, CEntity* child, LONG linkFlags)
{
    return m_objectManager.AddChild(parent, child, linkFlags);
}

// Only notes the id; the entity stays alive on return. The result is the number of ids now
// waiting, and an id queued twice is counted twice.
LONG CGameBase::QueueEntityDestroy(LONG entityId)
{
    m_pendingDestroys.push_back(entityId);
    return static_cast<LONG>(m_pendingDestroys.size());
}

CEngineControl* CGameBase::CreateBoundControl(LONG entityId, LONG bindingFlags)
{
    return m_objectManager.CreateBoundControl(entityId, bindingFlags);
}

int CGameBase::BindControl(CEngineControl* control, CEntity* entity, LONG bindingFlags)
{
    return m_objectManager.BindControl(control, entity, bindingFlags);
}

int CGameBase::UnbindControl(LONG controlId)
{
    return m_objectManager.UnbindControl(controlId);
}

LONG CGameBase::SetControlEvent(CEngineControl* control, int n, LONG command)
{
    return control != nullptr ? control->SetHandler(n, command, 0) : 0;
}

LONG CGameBase::MapControlEvent(CEngineControl* control, int n, LONG base)
{
    return control != nullptr ? control->SetHandlerOffset(n, base, 0) : 0;
}

// Sets an entry of the global mouse control, which is looked up by its id at each call. If there
// is no such control, nothing is set and nothing is logged; only a number outside the handler
// range is logged.
void CGameBase::SetMouseHandler(int n, LONG command, LONG target)
{
    if (!CEngineControl::IsHandlerNumber(n)) {
        WriteLog("鼠标控件设置错误，不合理的状态值");
        return;
    }
    if (CEngineControl* global = m_objectManager.FindControl(m_objectManager.GetGlobalMouseControl()))
        global->SetHandler(n, command, target);
}

void CGameBase::ShowControl(CEngineControl* control, int show)
{
    if (control == nullptr) {
        WriteLog("控件操作（显示）错误，控件不存在");
        return;
    }
    if (control->GetEntity() == nullptr) {
        WriteLog("控件操作（显示）错误，控件未与实体绑定");
        return;
    }
    ShowEntity(control->GetEntity(), show);
}

// Works on a control without an entity too: then only the handlers change. The result is that of
// the last handler set, the one for EV_LBUTTONUP, or 0 for a null control.
LONG CGameBase::EnableControl(CEngineControl* control, int enable)
{
    if (control == nullptr)
        return 0;
    CEntity* entity = control->GetEntity();
    LONG result = 0;
    if (enable != 0) {
        if (entity != nullptr) {
            entity->SetBrightness(entity->GetBrightness() + kEnableStep);
            entity->Refresh();
        }
        for (int n : kEnabledInputs)
            result = control->SetHandlerOffset(n, kDefaultBehaviourBase, 0);
    } else {
        // The same three inputs are cleared that enabling sets. Entries for other inputs, such as
        // EV_MOUSEENTER, stay as they are.
        for (int n : kEnabledInputs)
            result = control->SetHandler(n, 0, 0);
        if (entity != nullptr) {
            // Capped before the step, so that a control enabled twice still looks disabled: 1.2 is
            // cut to 1.0 and becomes 0.8, where a plain step would leave it at 1.0.
            entity->SetBrightness(std::min(entity->GetBrightness(), kNormalBrightness) - kEnableStep);
            entity->Refresh();
        }
    }
    return result;
}

int CGameBase::MoveControlTo(CEngineControl* control, LONG x, LONG y)
{
    if (control == nullptr) {
        WriteLog("控件移动错误，控件不存在");
        return 0;
    }
    // A control bound to no entity passes null on; MoveEntityTo logs it and returns 0.
    return MoveEntityTo(control->GetEntity(), x, y);
}

// Without an input manager the delay is dropped, not kept for later.
void CGameBase::SetHoverDelay(DWORD ms)
{
    if (m_inputManager != nullptr)
        m_inputManager->SetHoverDelay(ms);
}

POINT CGameBase::GetMousePos() const
{
    return m_inputManager != nullptr ? m_inputManager->GetMousePos() : POINT {};
}

POINT CGameBase::GetMousePosIn(int layer) const
{
    // The cast is there because GetScreen is called on a non-const object. Without an input
    // manager the point converted is (0, 0).
    return const_cast<CGameBase*>(this)->GetScreen().ScreenToWorld(layer, GetMousePos());
}

MouseState CGameBase::GetMouseState() const
{
    return m_inputManager != nullptr ? m_inputManager->GetMouseState() : MouseState {};
}

CEngineObject* CGameBase::GetGlobalMouseOwner() const
{
    const CEngineControl* global = m_objectManager.FindControl(m_objectManager.GetGlobalMouseControl());
    return global != nullptr ? global->GetOwner() : nullptr;
}
