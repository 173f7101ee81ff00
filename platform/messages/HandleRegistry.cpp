/*
 * Maps window handles to a target and its thread's queue for the whole process. One mutex guards
 * the map and the handle counter, and lookups hand out copies, so callers post, send or kill
 * timers without holding the lock.
 */
#include "platform/messages/HandleRegistry.h"

#include "platform/messages/ThreadQueue.h"

namespace platform {

HandleRegistry& HandleRegistry::Instance()
{
    static HandleRegistry registry;
    return registry;
}

HWND HandleRegistry::Register(MessageTarget* target, std::shared_ptr<ThreadQueue> queue)
{
    std::lock_guard lock(m_mutex);
    // Handles are not reused, so a stale handle never reaches a newer target.
    HWND handle = m_nextHandle++;
    // Once the counter wraps, this skips handles still in use and 0, which PostMessage takes to
    // mean the calling thread.
    while (handle == 0 || m_entries.contains(handle))
        handle = m_nextHandle++;
    m_entries.emplace(handle, Entry { target, std::move(queue), false });
    return handle;
}

std::optional<HandleRegistry::Entry> HandleRegistry::Unregister(HWND window)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(window);
    if (it == m_entries.end())
        return std::nullopt;
    Entry entry = std::move(it->second);
    m_entries.erase(it);
    return entry;
}

std::optional<HandleRegistry::Entry> HandleRegistry::Find(HWND window) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(window);
    if (it == m_entries.end())
        return std::nullopt;
    // The copy's shared_ptr keeps the queue alive after the lock is released; the target is a
    // plain pointer and gets no such protection.
    return it->second;
}

void HandleRegistry::SetPassesModalWait(HWND window, bool passes)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(window);
    if (it != m_entries.end())
        it->second.passesModalWait = passes;
}

} // namespace platform
