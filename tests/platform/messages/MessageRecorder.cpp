/*
 * Runs the hook before taking the lock, so a hook may call CountOf(), and a message counts only
 * once it was handled.
 */
#include "MessageRecorder.h"

#include "platform/messages/ModalWait.h"

namespace messages_test {

LRESULT RecordingTarget::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = onMessage ? onMessage(message, wParam, lParam) : 0;
    std::lock_guard lock(m_mutex);
    m_log.push_back(Received { message, wParam, lParam, GetCurrentThreadId(), platform::InModalWait() });
    return result;
}

} // namespace messages_test
