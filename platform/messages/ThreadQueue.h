// Internal: the message queue of one thread. Any thread may post to it; only
// its own thread delivers, waits and closes it. Messages are delivered in the
// order they were queued; during a modal wait those of targets that do not
// pass it stay in their place until the wait ends.
#pragma once

#include "platform/base/TickClock.h"
#include "platform/base/Win32Types.h"
#include "platform/messages/Messages.h"
#include "platform/messages/TimerSet.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

class QueueDispatcher;

// One modal wait in progress on the queue's thread; its loop runs one pass
// at a time and looks at quitSeen after each.
struct ModalFrame {
    bool quitSeen = false;
};

class ThreadQueue : public std::enable_shared_from_this<ThreadQueue> {
public:
    // The calling thread's queue, made on first use with the system clock.
    static std::shared_ptr<ThreadQueue> Current();
    // Makes the calling thread's queue with the given timer clock (the start
    // of a message thread, before anything else there used messages).
    static std::shared_ptr<ThreadQueue> CreateCurrent(const TickClock& clock);
    // The open queue of the thread with that id.
    static std::shared_ptr<ThreadQueue> Find(DWORD threadId);

    ThreadQueue(DWORD id, const TickClock& clock);
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;
    ~ThreadQueue();

    DWORD Id() const { return m_id; }
    bool IsOpen() const;
    bool IsOwnThread() const;

    // Any thread.
    bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // From another thread: queues the message and waits until this queue's
    // thread handled it (0 when it cannot).
    LRESULT SendFromOtherThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    UINT SetTimer(HWND window, UINT id, UINT elapseMs);
    bool KillTimer(HWND window, UINT id);
    void KillTimersOf(HWND window);
    void SetClock(const TickClock& clock);

    // The queue's own thread only.
    void SetThreadMessageHandler(ThreadMessageHandler handler);
    void DispatchPending();
    void Pump();
    void EnterModalWait(ModalFrame& frame);
    void LeaveModalWait(ModalFrame& frame);
    bool InModalWait() const { return !m_modalFrames.empty(); }
    // Refuses every later post and send, fails the sends still waiting and
    // discards the posted messages still queued.
    void Close();

private:
    struct PendingSend;
    struct QueuedMessage {
        enum class Kind { Posted, Sent, Timer };
        Kind kind = Kind::Posted;
        HWND window = 0;
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        std::shared_ptr<PendingSend> send;
        std::uint64_t seq = 0;
    };
    enum class Scan { Any, SentOnly };

    void PushLocked(QueuedMessage message);
    void WakeLocked();
    void QueueDueTimersLocked();
    void RemoveQueuedTimersLocked(HWND window, std::optional<UINT> id);
    // The first message up to seq limit that may be delivered now; notes a
    // WM_QUIT that ends the innermost modal wait.
    std::deque<QueuedMessage>::iterator FindNextLocked(std::uint64_t limit, Scan scan, bool& quitForWait);
    bool PassesModalWaitLocked(const QueuedMessage& message) const;
    // false when the message was WM_QUIT: the pass ends there, as the loop does.
    bool Deliver(QueuedMessage& message);
    void EndLoopWithQuit(int exitCode);
    void EndInnermostWaitWithQuit();
    void WaitForSend(PendingSend& pending);
    static void CompleteSend(PendingSend& pending, LRESULT result);

    const DWORD m_id;
    const std::thread::id m_ownThread;
    mutable std::mutex m_mutex;
    std::condition_variable m_sendArrived; // wakes this thread waiting in a send
    std::deque<QueuedMessage> m_messages;
    std::uint64_t m_nextSeq = 1;
    TimerSet m_timers;
    const TickClock* m_clock;
    std::unique_ptr<QueueDispatcher> m_dispatcher;
    bool m_wakePosted = false;
    bool m_closed = false;
    // Own thread only.
    ThreadMessageHandler m_threadHandler;
    std::vector<ModalFrame*> m_modalFrames;
};

} // namespace platform
