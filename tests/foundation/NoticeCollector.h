// The owner of a packet socket in tests: a message thread that keeps every
// WM_NET_NOTIFY it is given, for the test to wait on.
#pragma once

#include "foundation/MessageBlock.h"
#include "foundation/NetMessages.h"
#include "platform/messages/MessageThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace testing_support {

class NoticeCollector : public platform::MessageThread {
public:
    NoticeCollector() { Start(); }
    ~NoticeCollector() override { Quit(INFINITE); }

    // Waits until at least count notices arrived; the notices so far.
    std::vector<NetNotice*> WaitFor(std::size_t count, int timeoutMs = 5000)
    {
        std::unique_lock lock(m_lock);
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_notices.size() >= count; });
        std::vector<NetNotice*> out;
        for (auto& n : m_notices)
            out.push_back(&n);
        return out;
    }
    std::size_t Count()
    {
        std::lock_guard guard(m_lock);
        return m_notices.size();
    }

protected:
    void OnThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_NET_NOTIFY)
            return;
        {
            std::lock_guard guard(m_lock);
            m_notices.push_back(TakeNetNotice(wParam, lParam));
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<NetNotice> m_notices;
};

} // namespace testing_support
