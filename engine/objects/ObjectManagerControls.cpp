// The object manager's control records: creation, binding, deletion, focus.
#include "engine/core/EngineLog.h"
#include "engine/events/EventTypes.h"
#include "engine/objects/ObjectManager.h"
#include "engine/scene/GameScreen.h"

namespace {

// Only reports the takeover; the callers then clear the older control's entity link and go on with
// the new binding.
void LogConflict()
{
    WriteGameLog("控件申请冲突，申请绑定实体已被其他控件绑定!");
    WriteGameLog("强制解除原有绑定，可能造成逻辑错误，care!");
}

} // namespace

// The returned pointer addresses the record inside m_controls, so it holds only until that record
// is erased. Null means the new id was already a key in the map.
CEngineControl* CObjectManager::CreateControl()
{
    const LONG id = NewControlId();
    auto [it, inserted] = m_controls.try_emplace(id, id);
    return inserted ? &it->second : nullptr;
}

CEngineControl* CObjectManager::FindControl(LONG id) const
{
    auto it = m_controls.find(id);
    // The cast lets const lookups such as FocusableEntity share this one while other callers get a
    // record they can change.
    return it != m_controls.end() ? const_cast<CEngineControl*>(&it->second) : nullptr;
}

CEngineControl* CObjectManager::CreateBoundControl(LONG entityId, LONG bindingFlags)
{
    CEntity* entity = FindEntity(entityId);
    if (entity == nullptr) {
        WriteGameLog("控件申请失败，未能获取指定实体");
        return nullptr;
    }
    // One entity names one control. The older record survives with entity 0 and a null pointer,
    // and keeps its own binding flags.
    if (CEngineControl* older = FindControl(entity->GetBoundControl())) {
        LogConflict();
        older->SetEntity(0, nullptr);
    }
    CEngineControl* control = CreateControl();
    control->SetEntity(entityId, entity);
    control->SetBindingFlags(bindingFlags);
    entity->SetBoundControl(control->GetId());
    return control;
}

// Moves a control to an entity and keeps both directions of the link in step. If control 7 goes
// from entity 3 to entity 5, held by control 9, then entity 3 ends with no control, control 9 with
// no entity, and 5 and 7 name each other. Binding again to the same entity clears nothing and only
// renews the flags and, where needed, the hit test.
int CObjectManager::BindControl(CEngineControl* control, CEntity* entity, LONG bindingFlags)
{
    if (control == nullptr) {
        WriteGameLog("控件绑定失败，控件不存在");
        return 0;
    }
    if (entity == nullptr) {
        WriteGameLog("控件绑定失败，指定实体不能为空");
        return 0;
    }
    // An entity this control was bound to before no longer names it, so
    // destroying that entity cannot take this control along.
    if (CEntity* previous = control->GetEntity(); previous != nullptr && previous != entity
        && FindEntity(control->GetEntityId()) == previous && previous->GetBoundControl() == control->GetId()) {
        previous->SetBoundControl(0);
        previous->SetHitTest(0);
    }
    // Must follow the release above, which reads the old entity from the control.
    control->SetEntity(entity->GetId(), entity);
    CEngineControl* older = FindControl(entity->GetBoundControl());
    if (older != nullptr && older != control) {
        LogConflict();
        older->SetEntity(0, nullptr);
    }
    entity->SetBoundControl(control->GetId());
    // A control without handlers leaves the entity's hit testing as it was.
    if (!entity->IsHitTestable() && control->HasHandlers())
        entity->SetHitTest(1);
    control->SetBindingFlags(bindingFlags);
    return 1;
}

int CObjectManager::UnbindControl(LONG controlId)
{
    CEngineControl* control = FindControl(controlId);
    if (control == nullptr) {
        WriteGameLog("控件解除失败，控件不存在");
        return 0;
    }
    return UnbindControlRecord(control);
}

// Clears the link on both sides. A control that has no entity is not an error: its flags are
// cleared and 1 is returned.
int CObjectManager::UnbindControlRecord(CEngineControl* control)
{
    if (control == nullptr) {
        WriteGameLog("控件解除失败，控件不存在");
        return 0;
    }
    if (control->GetEntityId() != 0) {
        CEntity* entity = FindEntity(control->GetEntityId());
        if (entity == nullptr) {
            // The entity is gone, so the stale pointer is dropped; the id and the flags stay, and
            // the call reports failure.
            control->SetEntity(control->GetEntityId(), nullptr);
            WriteGameLog("控件解除失败，未能获取指定实体");
            return 0;
        }
        entity->SetBoundControl(0);
        entity->SetHitTest(0);
    }
    control->SetEntity(0, nullptr);
    control->SetBindingFlags(0);
    return 1;
}

// Each pointer must be the very record stored under its id. Only the child changes, and it keeps
// the parent's id, not its address. Success is 999999 here, not the 1 of the other calls.
int CObjectManager::SetParentControl(CEngineControl* parent, CEngineControl* child)
{
    if (parent == nullptr || child == nullptr)
        return 0;
    if (FindControl(parent->GetId()) != parent) {
        WriteGameLog("控件添加错误：父控件不存在");
        return 0;
    }
    if (FindControl(child->GetId()) != child) {
        WriteGameLog("控件添加错误：子控件不存在");
        return 0;
    }
    child->SetParentControl(parent->GetId());
    return 999999;
}

int CObjectManager::DeleteControl(LONG controlId)
{
    CEngineControl* control = FindControl(controlId);
    if (control == nullptr) {
        WriteGameLog("控件删除错误：目标控件不存在");
        return 0;
    }
    // The entity goes along only if the flag is set and it still names this control; one since
    // taken over by another control is spared.
    if (control->GetBindingFlags() & BIND_DESTROY_ENTITY) {
        CEntity* entity = FindEntity(control->GetEntityId());
        if (entity != nullptr && entity->GetBoundControl() == controlId)
            DestroyEntity(entity->GetId());
    }
    // Destroying the entity may have deleted the record already.
    if (CEngineControl* still = FindControl(controlId); still == control)
        DeleteControlRecord(control);
    return 1;
}

// Takes the record apart in a fixed order: entity link, owner, then the map entry. The pointer is
// dead once this returns 1.
int CObjectManager::DeleteControlRecord(CEngineControl* control)
{
    if (control == nullptr)
        return 0;
    // The id must still lead to the stored pointer before the entity is touched, which rules out
    // an entity that has gone or whose id now belongs to another.
    if (CEntity* entity = FindEntity(control->GetEntityId()); entity != nullptr && entity == control->GetEntity()) {
        entity->SetHitTest(0);
        if (entity->GetBoundControl() == control->GetId())
            entity->SetBoundControl(0);
    }
    control->SetEntity(0, nullptr);
    // The owner goes first, no longer linked to the record: whatever its
    // release does, the record is erased once and the owner deleted once.
    CEngineObject* owner = control->GetOwner();
    control->SetOwner(nullptr);
    if (owner != nullptr)
        UnregisterObject(owner);
    EraseControlRecord(control);
    return 1;
}

void CObjectManager::EraseControlRecord(CEngineControl* control)
{
    // The address is compared as well as the id, so a different record found under the same id is
    // not erased by mistake.
    auto it = m_controls.find(control->GetId());
    if (it == m_controls.end() || &it->second != control) {
        // A record whose id was reset: found by its address.
        for (it = m_controls.begin(); it != m_controls.end() && &it->second != control; ++it) { }
    }
    if (it != m_controls.end())
        m_controls.erase(it);
}

void CObjectManager::DeleteAllControls()
{
    // Starts from begin() again each round, because releasing an owner may remove further records
    // and would invalidate a kept iterator.
    while (!m_controls.empty())
        DeleteControlRecord(&m_controls.begin()->second);
}

// Returns the previous id so that a caller can put it back. The new id is stored without a lookup.
LONG CObjectManager::SetCaptureControl(LONG controlId)
{
    const LONG previous = m_captureControl;
    m_captureControl = controlId;
    return previous;
}

// Gives the control's entity if it may take the focus, otherwise null: the control must exist, its
// id and pointer must agree on the entity, and the entity must be on layer 4.
CEntity* CObjectManager::FocusableEntity(LONG controlId) const
{
    const CEngineControl* control = FindControl(controlId);
    if (control == nullptr)
        return nullptr;
    CEntity* entity = FindEntity(control->GetEntityId());
    return entity != nullptr && entity == control->GetEntity() && entity->GetLayer() == 4 ? entity : nullptr;
}

// An id with no record is passed over silently, so a control deleted by an earlier notification
// does no harm here.
void CObjectManager::SendToControl(LONG controlId, LONG type)
{
    if (CEngineControl* control = FindControl(controlId))
        control->SendToOwner(type, EventData {});
}

// The holder is told of the loss before the screen changes. A control that already has the focus
// therefore gets EV_KILLFOCUS and then EV_SETFOCUS.
void CObjectManager::SetFocusControl(LONG controlId)
{
    if (FocusableEntity(controlId) == nullptr)
        return;
    if (const LONG present = GetFocusControl(); present != 0)
        SendToControl(present, EV_KILLFOCUS);
    // The owner told may have changed the scene: look the entity up again.
    if (CEntity* entity = FocusableEntity(controlId)) {
        m_screen->SetFocusItem(entity->GetDisplayItem());
        SendToControl(controlId, EV_SETFOCUS);
    }
}

void CObjectManager::KillFocusControl(LONG controlId)
{
    CEntity* entity = FocusableEntity(controlId);
    if (entity == nullptr)
        return;
    m_screen->ClearFocusItem(entity->GetDisplayItem());
    SendToControl(controlId, EV_KILLFOCUS);
    // Asked after the clearing, so a control that the screen now reports as focused learns of it.
    if (const LONG now = GetFocusControl(); now != 0)
        SendToControl(now, EV_SETFOCUS);
}

// The focus is not stored here but derived from the screen's focus entity; 0 means no such entity,
// or one without a control.
LONG CObjectManager::GetFocusControl() const
{
    const CEntity* entity = FindEntity(m_screen->GetFocusEntity());
    return entity != nullptr ? entity->GetBoundControl() : 0;
}
