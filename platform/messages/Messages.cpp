/*
 * Turns the Windows-style calls into operations on thread queues. Calls that name a window look up
 * its entry in HandleRegistry and act on the queue of the target's thread; the others use the
 * calling thread's queue or find one by thread id. Nothing is stored here, and a handle or thread
 * that is not found yields FALSE or 0.
 */
#include "platform/messages/Messages.h"

#include "platform/messages/HandleRegistry.h"
#include "platform/messages/MessageTarget.h"
#include "platform/messages/ThreadQueue.h"
#include "platform/messages/WindowMessages.h"

using platform::HandleRegistry;
using platform::ThreadQueue;

DWORD GetCurrentThreadId()
{
    return ThreadQueue::Current()->Id();
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window == 0)
        return ThreadQueue::Current()->Post(0, message, wParam, lParam) ? TRUE : FALSE;
    auto entry = HandleRegistry::Instance().Find(window);
    if (!entry)
        return FALSE;
    // The entry is a copy that shares ownership of the queue, so the queue survives this call even
    // if the target is unregistered meanwhile.
    return entry->queue->Post(window, message, wParam, lParam) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto entry = HandleRegistry::Instance().Find(window);
    if (!entry || !entry->queue->IsOpen())
        return 0;
    // Queueing here would leave the thread waiting for itself, so the window procedure is called
    // directly, nested inside whatever the thread is doing.
    if (entry->queue->IsOwnThread())
        return entry->target->WindowProc(message, wParam, lParam);
    return entry->queue->SendFromOtherThread(window, message, wParam, lParam);
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto queue = ThreadQueue::Find(threadId);
    return queue && queue->Post(0, message, wParam, lParam) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode)
{
    ThreadQueue::Current()->Post(0, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

BOOL IsWindow(HWND window)
{
    auto entry = HandleRegistry::Instance().Find(window);
    // A target can stay registered after its thread's queue has closed, so the entry alone is not
    // enough.
    return entry && entry->queue->IsOpen() ? TRUE : FALSE;
}

UINT SetTimer(HWND window, UINT id, UINT elapseMs)
{
    auto entry = HandleRegistry::Instance().Find(window);
    // The timer goes to the queue of the target's thread, whichever thread asks for it.
    return entry ? entry->queue->SetTimer(window, id, elapseMs) : 0;
}

BOOL KillTimer(HWND window, UINT id)
{
    auto entry = HandleRegistry::Instance().Find(window);
    return entry && entry->queue->KillTimer(window, id) ? TRUE : FALSE;
}

namespace platform {

void PumpMessages()
{
    ThreadQueue::Current()->Pump();
}

void SetThreadTimerClock(const TickClock& clock)
{
    ThreadQueue::Current()->SetClock(clock);
}

void SetThreadMessageHandler(ThreadMessageHandler handler)
{
    ThreadQueue::Current()->SetThreadMessageHandler(std::move(handler));
}

} // namespace platform
