#include "platform/messages/MessageTarget.h"

#include "platform/messages/HandleRegistry.h"
#include "platform/messages/ThreadQueue.h"

namespace platform {

MessageTarget::MessageTarget()
{
    auto queue = ThreadQueue::Current();
    m_threadId = queue->Id();
    m_handle = HandleRegistry::Instance().Register(this, std::move(queue));
}

MessageTarget::~MessageTarget()
{
    // A window's timers die with it; its messages still queued are dropped
    // when their turn comes.
    if (auto entry = HandleRegistry::Instance().Unregister(m_handle))
        entry->queue->KillTimersOf(m_handle);
}

void MessageTarget::SetPassesModalWait(bool passes)
{
    HandleRegistry::Instance().SetPassesModalWait(m_handle, passes);
}

bool MessageTarget::PassesModalWait() const
{
    auto entry = HandleRegistry::Instance().Find(m_handle);
    return entry && entry->passesModalWait;
}

} // namespace platform
