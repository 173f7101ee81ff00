// The resource manager's lock: a recursive section and a flag saying whether
// it is held, so that the fatal-error path can let it go before the process
// ends, and a guard that then finds nothing to release.
#pragma once

#include <mutex>

class ResourceLock {
public:
    ResourceLock() = default;
    ResourceLock(const ResourceLock&) = delete;
    ResourceLock& operator=(const ResourceLock&) = delete;
    ~ResourceLock() { LeaveIfHeld(); }

    void Enter()
    {
        m_section.lock();
        ++m_held;
    }
    void Leave()
    {
        if (m_held > 0) {
            --m_held;
            m_section.unlock();
        }
    }
    // Releases every level held; the owning thread only.
    void LeaveIfHeld()
    {
        while (m_held > 0)
            Leave();
    }
    bool IsHeld() const { return m_held > 0; }

private:
    std::recursive_mutex m_section;
    int m_held = 0;
};

// Enters on construction, leaves on destruction unless the lock was let go meanwhile.
class ResourceLockGuard {
public:
    explicit ResourceLockGuard(ResourceLock& lock)
        : m_lock(lock)
    {
        m_lock.Enter();
    }
    ~ResourceLockGuard() { m_lock.Leave(); }
    ResourceLockGuard(const ResourceLockGuard&) = delete;
    ResourceLockGuard& operator=(const ResourceLockGuard&) = delete;

private:
    ResourceLock& m_lock;
};
