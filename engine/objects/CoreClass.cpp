/*
 * Takes an engine object out of the object manager and passes cursor requests on to the input
 * manager. Both paths start from GetCore, so without a core they do nothing.
 */
#include "engine/objects/CoreClass.h"

#include "engine/objects/EngineControl.h"
#include "engine/objects/ObjectManager.h"

void CCoreClass::Unregister()
{
    CObjectManager* core = GetCore();
    if (core == nullptr)
        return;
    if (CEngineControl* control = GetControl()) {
        core->DeleteControl(control->GetId());
        return;
    }
    core->UnregisterObject(this);
}

CCoreClass* CCoreClass::FindInputManager() const
{
    if (GetCore() == nullptr)
        return nullptr;
    const CEngineControl* control = GetCore()->FindControl(GetCore()->GetGlobalMouseControl());
    // The cast gives null for an owner that is not a CCoreClass.
    return control != nullptr ? dynamic_cast<CCoreClass*>(control->GetOwner()) : nullptr;
}

void CCoreClass::SetCursorByName(LONG systemCursor)
{
    CCoreClass* input = FindInputManager();
    // Without the check against this, an input manager reaching this base version would call
    // itself endlessly.
    if (input != nullptr && input != this)
        input->SetCursorByName(systemCursor);
}

void CCoreClass::SetCursorFromResource(LONG resourceId)
{
    CCoreClass* input = FindInputManager();
    if (input != nullptr && input != this)
        input->SetCursorFromResource(resourceId);
}

LONG CCoreClass::GetControlId() const
{
    return GetControl() != nullptr ? GetControl()->GetId() : 0;
}
