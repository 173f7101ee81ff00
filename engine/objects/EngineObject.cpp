/*
 * Unlinks a dying object from its control and answers events with 1 by default.
 */
#include "engine/objects/EngineObject.h"

#include "engine/objects/EngineControl.h"

CEngineObject::~CEngineObject()
{
    if (m_control != nullptr)
        m_control->SetOwner(nullptr);
}

int CEngineObject::OnEvent(EngineEvent& /*event*/)
{
    return 1;
}
