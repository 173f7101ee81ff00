// The object manager's queue of engine events, first in, first out. Events
// still queued when it goes are freed with their data.
#pragma once

#include "engine/events/EngineEvent.h"

#include <cstddef>
#include <deque>

class CEventQueue {
public:
    void Push(EngineEvent event) { m_events.push_back(std::move(event)); }
    // The oldest event, removed; {0, none, 0} when the queue is empty.
    EngineEvent Pop();
    std::size_t Count() const { return m_events.size(); }
    bool IsEmpty() const { return m_events.empty(); }
    void Clear() { m_events.clear(); }

private:
    std::deque<EngineEvent> m_events;
};
