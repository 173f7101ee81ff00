// The object manager's event posting: at once to a control's owner, or
// through the queue.
#include "engine/core/EngineLog.h"
#include "engine/objects/ObjectManager.h"

int CObjectManager::Deliver(LONG target, LONG type, EventData data)
{
    CEngineControl* control = FindControl(target);
    if (control == nullptr) {
        // Its owner went meanwhile (a script system, a button): nobody to tell.
        WriteGameLog(
            "CObjectManager::PostEvent:控件%d不存在,事件%d被丢弃", static_cast<int>(target), static_cast<int>(type));
        return 0;
    }
    // Whatever the owner answers, the event's hold on its data ends here:
    // a block the owner did not take is freed, and only then.
    control->SendToOwner(type, std::move(data));
    return 1;
}

void CObjectManager::Queue(EngineEvent event)
{
    m_events.Push(std::move(event));
    if (m_eventQueued)
        m_eventQueued();
}

int CObjectManager::PostEvent(LONG type, EventData data)
{
    if (type == 0)
        return 0;
    Queue(EngineEvent { type, std::move(data), 0 });
    return 1;
}

int CObjectManager::PostEventTo(LONG target, LONG type, EventData data, int mode)
{
    if (type == 0)
        return 0;
    if (target != 0 && mode == POST_AT_ONCE)
        return Deliver(target, type, std::move(data));
    Queue(EngineEvent { type, std::move(data), target });
    return 1;
}

int CObjectManager::PostHandlerEvent(HandlerEntry entry, int mode)
{
    if (entry.command == 0)
        return 0;
    if (entry.target == 0 || mode == POST_QUEUED) {
        Queue(EngineEvent { entry.command, std::move(entry.data), entry.target });
        return 1;
    }
    return Deliver(entry.target, entry.command, std::move(entry.data));
}
