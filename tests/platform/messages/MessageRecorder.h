// Test helpers: a target that records what it is given, on which thread, and
// a pump that turns the calling thread's messages until a condition holds.
#pragma once

#include "platform/messages/MessageTarget.h"
#include "platform/messages/Messages.h"
#include "platform/messages/WindowMessages.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace messages_test {

struct Received {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD threadId = 0;
    bool inModalWait = false;
    friend bool operator==(const Received& a, const Received& b)
    {
        return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
    }
};

class RecordingTarget : public platform::MessageTarget {
public:
    // Runs for each message before it is recorded; its result is the window procedure's.
    std::function<LRESULT(UINT, WPARAM, LPARAM)> onMessage;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    std::vector<Received> Log() const
    {
        std::lock_guard lock(m_mutex);
        return m_log;
    }
    std::size_t Count() const
    {
        std::lock_guard lock(m_mutex);
        return m_log.size();
    }
    std::size_t CountOf(UINT message) const
    {
        std::lock_guard lock(m_mutex);
        std::size_t n = 0;
        for (const auto& r : m_log)
            n += r.message == message;
        return n;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Received> m_log;
};

// Pumps the calling thread's messages until done() holds or timeoutMs has passed.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        platform::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Waits (without pumping) until done() holds or timeoutMs has passed.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace messages_test
