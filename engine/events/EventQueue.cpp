/*
 * Moves the oldest event out before dropping its slot, so its block gains no holder.
 */
#include "engine/events/EventQueue.h"

EngineEvent CEventQueue::Pop()
{
    if (m_events.empty())
        return EngineEvent {};
    EngineEvent event = std::move(m_events.front());
    m_events.pop_front();
    return event;
}
