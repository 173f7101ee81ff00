// The root of the engine's objects: each may reach the object manager (once
// given it) and may own one control record, whose targeted events reach it
// through OnEvent.
#pragma once

#include "engine/events/EngineEvent.h"

class CEngineControl;
class CObjectManager;

class CEngineObject {
public:
    CEngineObject() = default;
    virtual ~CEngineObject();
    CEngineObject(const CEngineObject&) = delete;
    CEngineObject& operator=(const CEngineObject&) = delete;

    // Called on a registered object just before the object manager deletes it.
    virtual void Release() { }
    virtual void CleanUp() { }
    // An event for this object's control. Nonzero: the engine lets go of the
    // event's data after the call; a receiver that keeps a block takes it
    // out of the event (EventData::TakeBlock) and may answer 0.
    virtual int OnEvent(EngineEvent& event);
    virtual void SetCore(CObjectManager* core) { m_core = core; }
    // Once, after registration.
    virtual int OnCreate() { return 0; }

    CObjectManager* GetCore() const { return m_core; }
    CEngineControl* GetControl() const { return m_control; }

private:
    friend class CEngineControl; // keeps the owner link of both sides
    CObjectManager* m_core = nullptr;
    CEngineControl* m_control = nullptr;
};
