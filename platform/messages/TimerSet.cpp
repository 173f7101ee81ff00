/*
 * Keeps one thread's timers in a map sorted by window, then id. A timer alternates between
 * counting and queued: TakeDue marks it queued, which hides it from later TakeDue and NextDue
 * calls until Delivered starts its next period.
 */
#include "platform/messages/TimerSet.h"

#include <algorithm>

namespace platform {

void TimerSet::Set(TimerKey key, UINT periodMs, std::uint64_t now)
{
    const UINT period = std::max<UINT>(periodMs, 1);
    m_timers[key] = Timer { period, now + period, m_nextOrder++, false };
}

bool TimerSet::Kill(TimerKey key)
{
    return m_timers.erase(key) != 0;
}

std::vector<TimerSet::TimerKey> TimerSet::KillAllOf(HWND window)
{
    std::vector<TimerKey> removed;
    // Id 0 is the lowest possible key of the window, so the scan starts at its first timer and
    // stops at the next window.
    for (auto it = m_timers.lower_bound(TimerKey { window, 0 }); it != m_timers.end() && it->first.window == window;) {
        removed.push_back(it->first);
        it = m_timers.erase(it);
    }
    return removed;
}

std::vector<TimerSet::TimerKey> TimerSet::TakeDue(std::uint64_t now)
{
    std::vector<std::pair<TimerKey, const Timer*>> due;
    for (auto& [key, timer] : m_timers) {
        if (!timer.queued && timer.dueMs <= now)
            due.emplace_back(key, &timer);
    }
    // The map yields timers in key order, so the order of falling due needs its own sort.
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.second->dueMs != b.second->dueMs ? a.second->dueMs < b.second->dueMs
                                                  : a.second->order < b.second->order;
    });
    std::vector<TimerKey> keys;
    keys.reserve(due.size());
    for (auto& [key, timer] : due) {
        m_timers[key].queued = true;
        keys.push_back(key);
    }
    return keys;
}

bool TimerSet::Delivered(TimerKey key, std::uint64_t now)
{
    auto it = m_timers.find(key);
    if (it == m_timers.end())
        return false;
    it->second.queued = false;
    // Counted from delivery, so missed periods do not pile up: period 100, due at 100, delivered
    // at 350 gives 450, not 200.
    it->second.dueMs = now + it->second.periodMs;
    return true;
}

std::optional<std::uint64_t> TimerSet::NextDue() const
{
    std::optional<std::uint64_t> next;
    for (const auto& [key, timer] : m_timers) {
        if (!timer.queued && (!next || timer.dueMs < *next))
            next = timer.dueMs;
    }
    return next;
}

void TimerSet::Rebase(std::uint64_t now)
{
    for (auto& [key, timer] : m_timers)
        timer.dueMs = now + timer.periodMs;
}

} // namespace platform
