// Test helper: a message thread that owns one recording target, made on the
// thread in InitInstance; it records its thread messages too.
#pragma once

#include "MessageRecorder.h"
#include "platform/messages/MessageThread.h"

#include <atomic>
#include <memory>

namespace messages_test {

class TargetThread : public platform::MessageThread {
public:
    using platform::MessageThread::MessageThread;
    ~TargetThread() override { Quit(INFINITE); }

    // Set before Start: runs on the thread for each thread message.
    std::function<void(UINT, WPARAM, LPARAM)> onThreadMessage;
    // Whether ExitInstance keeps the target alive (to test a target outliving its thread).
    bool keepTargetAtExit = false;

    RecordingTarget& Target() { return *m_target; }
    HWND Handle() const { return m_handle; }
    std::vector<Received> ThreadMessages() const
    {
        std::lock_guard lock(m_mutex);
        return m_threadMessages;
    }
    std::atomic<bool> exitInstanceRan { false };
    std::atomic<DWORD> exitInstanceThread { 0 };
    void DropTarget() { m_target.reset(); }

protected:
    bool InitInstance() override
    {
        m_target = std::make_unique<RecordingTarget>();
        m_handle = m_target->Handle();
        return true;
    }
    void OnThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (onThreadMessage)
            onThreadMessage(message, wParam, lParam);
        std::lock_guard lock(m_mutex);
        m_threadMessages.push_back(Received { message, wParam, lParam, GetCurrentThreadId(), false });
    }
    int ExitInstance(int exitCode) override
    {
        exitInstanceThread = GetCurrentThreadId();
        exitInstanceRan = true;
        if (!keepTargetAtExit)
            m_target.reset();
        return exitCode;
    }

private:
    std::unique_ptr<RecordingTarget> m_target;
    HWND m_handle = 0;
    mutable std::mutex m_mutex;
    std::vector<Received> m_threadMessages;
};

} // namespace messages_test
