// The base of the engine objects the object manager keeps in its list of
// core-class objects (the input manager, the script system, buttons): they
// leave the engine through Unregister and reach the input manager's cursor.
#pragma once

#include "engine/objects/EngineObject.h"
#include "platform/base/Win32Types.h"

class CCoreClass : public CEngineObject {
public:
    // Deletes this object's control, which deletes this object as its owner;
    // without a control the object is unregistered (and so deleted when the
    // object manager holds it). Nothing of this object may be used after it.
    virtual void Unregister();
    // The input manager's cursor: a system cursor (IDC_*) or a cursor resource.
    virtual void SetCursorByName(LONG systemCursor);
    virtual void SetCursorFromResource(LONG resourceId);

    // This object's control id, 0 without one.
    LONG GetControlId() const;

protected:
    // The input manager: the owner of the object manager's global mouse control.
    CCoreClass* FindInputManager() const;
};
