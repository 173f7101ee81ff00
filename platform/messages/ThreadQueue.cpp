/*
 * Carries posted, sent and timer messages to the thread that owns a queue. Writers append under
 * m_mutex and WakeLocked posts a Qt event to the dispatcher; DispatchPending takes messages out
 * one at a time and Deliver calls the target with the mutex released. A sender blocks in
 * WaitForSend on its own queue's condition variable until CompleteSend stores the result. A
 * process-wide table maps thread ids to queues, and a thread-local holder closes the queue at
 * thread end. After Close the object may live on through shared pointers, but takes no new
 * messages.
 */
#include "platform/messages/ThreadQueue.h"

#include "platform/messages/HandleRegistry.h"
#include "platform/messages/MessageDiscard.h"
#include "platform/messages/MessageTarget.h"
#include "platform/messages/QueueDispatcher.h"
#include "platform/messages/WindowMessages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <limits>
#include <unordered_map>

namespace platform {

// Shared by the blocked sender and the queued message, so it stays alive whichever of the two lets
// go first. Holding the sender's queue by shared_ptr keeps the mutex that CompleteSend locks
// valid.
struct ThreadQueue::PendingSend {
    std::shared_ptr<ThreadQueue> sender; // its mutex guards the two fields below
    bool done = false;
    LRESULT result = 0;
};

namespace {

constexpr std::uint64_t kOtherClockPollMs = 5;

// Thread ids for PostThreadMessage, never reused within a run.
class ThreadTable {
public:
    static ThreadTable& Instance()
    {
        static ThreadTable table;
        return table;
    }
    DWORD NewId()
    {
        std::lock_guard lock(m_mutex);
        return m_nextId++;
    }
    void Add(DWORD id, const std::shared_ptr<ThreadQueue>& queue)
    {
        std::lock_guard lock(m_mutex);
        m_queues[id] = queue;
    }
    void Remove(DWORD id)
    {
        std::lock_guard lock(m_mutex);
        m_queues.erase(id);
    }
    std::shared_ptr<ThreadQueue> Find(DWORD id)
    {
        std::lock_guard lock(m_mutex);
        auto it = m_queues.find(id);
        return it == m_queues.end() ? nullptr : it->second.lock();
    }

private:
    std::mutex m_mutex;
    std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>> m_queues;
    DWORD m_nextId = 0x1001;
};

// The calling thread's queue; closed when the thread ends.
struct CurrentQueue {
    std::shared_ptr<ThreadQueue> queue;
    CurrentQueue() = default;
    CurrentQueue(const CurrentQueue&) = delete;
    CurrentQueue& operator=(const CurrentQueue&) = delete;
    ~CurrentQueue()
    {
        if (queue)
            queue->Close();
    }
};
thread_local CurrentQueue t_current;

bool IsApplicationThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The application thread's queue must close while Qt still runs: its
// dispatcher and timer are Qt objects of that thread.
void CloseApplicationThreadQueue()
{
    if (t_current.queue)
        t_current.queue->Close();
}

std::shared_ptr<ThreadQueue> MakeQueue(const TickClock& clock)
{
    const DWORD id = ThreadTable::Instance().NewId();
    auto queue = std::make_shared<ThreadQueue>(id, clock);
    ThreadTable::Instance().Add(id, queue);
    if (IsApplicationThread()) {
        // One registration serves the whole run: the routine reads t_current when it runs, so it
        // closes whichever queue the application thread has by then.
        static std::once_flag registered;
        std::call_once(registered, [] { qAddPostRoutine(CloseApplicationThreadQueue); });
    }
    return queue;
}

} // namespace

std::shared_ptr<ThreadQueue> ThreadQueue::Current()
{
    if (!t_current.queue)
        t_current.queue = MakeQueue(SystemClock());
    return t_current.queue;
}

std::shared_ptr<ThreadQueue> ThreadQueue::CreateCurrent(const TickClock& clock)
{
    if (t_current.queue)
        t_current.queue->Close();
    t_current.queue = MakeQueue(clock);
    return t_current.queue;
}

std::shared_ptr<ThreadQueue> ThreadQueue::Find(DWORD threadId)
{
    return ThreadTable::Instance().Find(threadId);
}

// Must run on the thread the queue will serve: m_ownThread is taken from the caller, and a QObject
// such as the dispatcher belongs to the thread that creates it.
ThreadQueue::ThreadQueue(DWORD id, const TickClock& clock)
    : m_id(id)
    , m_ownThread(std::this_thread::get_id())
    , m_clock(&clock)
    , m_dispatcher(std::make_unique<QueueDispatcher>(*this))
{
}

ThreadQueue::~ThreadQueue() = default;

bool ThreadQueue::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return !m_closed;
}

bool ThreadQueue::IsOwnThread() const
{
    return std::this_thread::get_id() == m_ownThread;
}

bool ThreadQueue::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return false;
    PushLocked(QueuedMessage { QueuedMessage::Kind::Posted, window, message, wParam, lParam, nullptr, 0 });
    return true;
}

LRESULT ThreadQueue::SendFromOtherThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto pending = std::make_shared<PendingSend>();
    pending->sender = Current();
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return 0;
        PushLocked(QueuedMessage { QueuedMessage::Kind::Sent, window, message, wParam, lParam, pending, 0 });
    }
    // The target's mutex is released by now. The wait runs on the sender's own queue, so that
    // queue can still serve incoming sends.
    pending->sender->WaitForSend(*pending);
    return pending->result;
}

UINT ThreadQueue::SetTimer(HWND window, UINT id, UINT elapseMs)
{
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return 0;
    // Without this a WM_TIMER left from the timer's earlier setting would be delivered before the
    // new period had run.
    RemoveQueuedTimersLocked(window, id);
    m_timers.Set({ window, id }, elapseMs, m_clock->NowMs());
    WakeLocked(); // the next pass arms the thread's timer for it
    return id != 0 ? id : 1;
}

bool ThreadQueue::KillTimer(HWND window, UINT id)
{
    std::lock_guard lock(m_mutex);
    RemoveQueuedTimersLocked(window, id);
    return m_timers.Kill({ window, id });
}

void ThreadQueue::KillTimersOf(HWND window)
{
    std::lock_guard lock(m_mutex);
    RemoveQueuedTimersLocked(window, std::nullopt);
    m_timers.KillAllOf(window);
}

// The clock is kept by address, so it must outlive its use here. Due times of the old clock mean
// nothing on the new one, hence the rebase, and the wake lets the next pass recompute the delay.
void ThreadQueue::SetClock(const TickClock& clock)
{
    std::lock_guard lock(m_mutex);
    m_clock = &clock;
    m_timers.Rebase(clock.NowMs());
    WakeLocked();
}

void ThreadQueue::SetThreadMessageHandler(ThreadMessageHandler handler)
{
    m_threadHandler = std::move(handler);
}

void ThreadQueue::PushLocked(QueuedMessage message)
{
    // Numbered under the same lock as the append, so the deque stays in ascending seq order and
    // FindNextLocked can stop at the first number beyond its limit.
    message.seq = m_nextSeq++;
    m_messages.push_back(std::move(message));
    WakeLocked();
}

void ThreadQueue::WakeLocked()
{
    m_sendArrived.notify_all();
    // One wake event covers any number of messages: the flag stays set until DispatchPending
    // starts a pass. After Close there is no dispatcher and nothing is posted.
    if (!m_wakePosted && m_dispatcher) {
        m_wakePosted = true;
        QCoreApplication::postEvent(m_dispatcher.get(), new QEvent(QueueDispatcher::WakeEventType()));
    }
}

void ThreadQueue::QueueDueTimersLocked()
{
    for (const auto& key : m_timers.TakeDue(m_clock->NowMs())) {
        m_messages.push_back(
            QueuedMessage { QueuedMessage::Kind::Timer, key.window, WM_TIMER, key.id, 0, nullptr, m_nextSeq++ });
    }
}

void ThreadQueue::RemoveQueuedTimersLocked(HWND window, std::optional<UINT> id)
{
    std::erase_if(m_messages, [&](const QueuedMessage& m) {
        return m.kind == QueuedMessage::Kind::Timer && m.window == window && (!id || m.wParam == *id);
    });
}

bool ThreadQueue::PassesModalWaitLocked(const QueuedMessage& message) const
{
    if (message.window == 0)
        return false;
    auto entry = HandleRegistry::Instance().Find(message.window);
    return entry && entry->passesModalWait;
}

// Outside a modal wait the first message in range is taken. Inside one, a posted WM_QUIT is
// skipped, and reported until the innermost frame has quitSeen set; this keeps DispatchPending's
// last check from waking the queue over the same quit again and again. With limit 7, a message
// numbered 8 ends the scan.
std::deque<ThreadQueue::QueuedMessage>::iterator ThreadQueue::FindNextLocked(
    std::uint64_t limit, Scan scan, bool& quitForWait)
{
    for (auto it = m_messages.begin(); it != m_messages.end() && it->seq <= limit; ++it) {
        if (scan == Scan::SentOnly && it->kind != QueuedMessage::Kind::Sent)
            continue;
        if (m_modalFrames.empty())
            return it;
        if (it->kind == QueuedMessage::Kind::Posted && it->message == WM_QUIT) {
            // The quit ends the wait but stays queued for the thread's own loop.
            if (!m_modalFrames.back()->quitSeen)
                quitForWait = true;
            continue;
        }
        if (PassesModalWaitLocked(*it))
            return it;
    }
    return m_messages.end();
}

void ThreadQueue::DispatchPending()
{
    std::uint64_t limit = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return;
        m_wakePosted = false;
        // Timers come first so that the limit covers them: if the last one gets seq 7, m_nextSeq
        // is 8 and the limit 7, and a handler's post, numbered 8, waits.
        QueueDueTimersLocked();
        // Messages queued by the handlers of this pass wait for the next one,
        // so that Qt's own events (painting) are not starved.
        limit = m_nextSeq - 1;
    }
    for (;;) {
        std::optional<QueuedMessage> next;
        bool quitForWait = false;
        {
            // Locked per message and released before Deliver: handlers may post, set timers or
            // close this queue, and the mutex is not recursive. Hence also the new look at
            // m_closed.
            std::lock_guard lock(m_mutex);
            if (m_closed)
                return;
            auto it = FindNextLocked(limit, Scan::Any, quitForWait);
            if (it != m_messages.end()) {
                next = std::move(*it);
                m_messages.erase(it);
            }
        }
        if (quitForWait) {
            EndInnermostWaitWithQuit();
            break;
        }
        if (!next || !Deliver(*next))
            break;
    }
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return;
    std::optional<std::uint64_t> delay;
    if (auto due = m_timers.NextDue()) {
        const auto now = m_clock->NowMs();
        // With due 1250 and now 1200 the delay is 50; a due time already past gives 0, where the
        // unsigned subtraction would wrap.
        delay = *due > now ? *due - now : 0;
        // Another clock (a test's) may be moved at any moment from any
        // thread and tells no one: look at it again soon.
        if (m_clock != &SystemClock())
            delay = std::min<std::uint64_t>(*delay, kOtherClockPollMs);
    }
    m_dispatcher->ArmTimer(delay);
    bool quitForWait = false;
    // Messages held back by a modal wait do not count here, as waking for them would make the
    // event loop spin until the wait ends.
    if (FindNextLocked(std::numeric_limits<std::uint64_t>::max(), Scan::Any, quitForWait) != m_messages.end()
        || quitForWait)
        WakeLocked();
}

void ThreadQueue::Pump()
{
    DispatchPending();
    QCoreApplication::processEvents(InModalWait() ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
}

bool ThreadQueue::Deliver(QueuedMessage& message)
{
    using Kind = QueuedMessage::Kind;
    if (message.kind == Kind::Timer) {
        bool stillSet = false;
        {
            std::lock_guard lock(m_mutex);
            // Re-arms the timer before the handler runs, so the handler may still kill or reset
            // it. False means the timer has gone since the message was taken out.
            stillSet = m_timers.Delivered({ message.window, static_cast<UINT>(message.wParam) }, m_clock->NowMs());
        }
        auto entry = HandleRegistry::Instance().Find(message.window);
        if (stillSet && entry && entry->queue.get() == this)
            entry->target->WindowProc(WM_TIMER, message.wParam, 0);
        return true;
    }
    if (message.kind == Kind::Sent) {
        LRESULT result = 0;
        // The handle may have been destroyed, or belong to another queue, since the message was
        // queued; the sender is answered with 0 then, as it would otherwise wait for good.
        auto entry = HandleRegistry::Instance().Find(message.window);
        if (entry && entry->queue.get() == this)
            result = entry->target->WindowProc(message.message, message.wParam, message.lParam);
        CompleteSend(*message.send, result);
        return true;
    }
    if (message.message == WM_QUIT) {
        EndLoopWithQuit(static_cast<int>(message.wParam));
        return false;
    }
    if (message.window == 0) {
        if (m_threadHandler)
            m_threadHandler(message.message, message.wParam, message.lParam);
        else
            DiscardMessage(message.message, message.wParam, message.lParam);
        return true;
    }
    auto entry = HandleRegistry::Instance().Find(message.window);
    if (entry && entry->queue.get() == this)
        entry->target->WindowProc(message.message, message.wParam, message.lParam);
    else
        DiscardMessage(message.message, message.wParam, message.lParam);
    return true;
}

void ThreadQueue::EndLoopWithQuit(int exitCode)
{
    if (IsApplicationThread())
        QCoreApplication::exit(exitCode);
    else
        QThread::currentThread()->exit(exitCode);
}

void ThreadQueue::EndInnermostWaitWithQuit()
{
    if (m_modalFrames.empty())
        return;
    ModalFrame& frame = *m_modalFrames.back();
    if (frame.quitSeen)
        return;
    // The pass that delivers this returns, and the wait looks at the flag.
    frame.quitSeen = true;
}

void ThreadQueue::EnterModalWait(ModalFrame& frame)
{
    // Pushed before the scan so that FindNextLocked applies the modal rules. A quit found already
    // queued sets quitSeen before the wait's first pass. The pointer is kept until LeaveModalWait,
    // so the frame must live that long.
    m_modalFrames.push_back(&frame);
    std::lock_guard lock(m_mutex);
    bool quitForWait = false;
    FindNextLocked(std::numeric_limits<std::uint64_t>::max(), Scan::Any, quitForWait);
    frame.quitSeen = quitForWait;
}

void ThreadQueue::LeaveModalWait(ModalFrame& frame)
{
    std::erase(m_modalFrames, &frame);
    // What the wait held is delivered by the loop that goes on now.
    std::lock_guard lock(m_mutex);
    if (!m_closed && !m_messages.empty())
        WakeLocked();
}

void ThreadQueue::WaitForSend(PendingSend& pending)
{
    // pending.done is guarded by this same mutex, so no notification is missed between the test
    // and the wait; a spurious wake just loops.
    std::unique_lock lock(m_mutex);
    while (!pending.done) {
        bool quitForWait = false;
        auto it = FindNextLocked(std::numeric_limits<std::uint64_t>::max(), Scan::SentOnly, quitForWait);
        if (it != m_messages.end()) {
            // A thread that waits for its own send still answers the sends
            // made to it, so two threads sending to each other go on.
            QueuedMessage incoming = std::move(*it);
            m_messages.erase(it);
            // Released because the handler may use this queue, and because CompleteSend locks the
            // other sender's queue: holding both mutexes could deadlock two threads.
            lock.unlock();
            Deliver(incoming); // only sent messages: never WM_QUIT
            lock.lock();
            continue;
        }
        m_sendArrived.wait(lock);
    }
}

void ThreadQueue::CompleteSend(PendingSend& pending, LRESULT result)
{
    ThreadQueue& sender = *pending.sender;
    std::lock_guard lock(sender.m_mutex);
    pending.done = true;
    pending.result = result;
    sender.m_sendArrived.notify_all();
}

void ThreadQueue::Close()
{
    std::deque<QueuedMessage> left;
    std::unique_ptr<QueueDispatcher> dispatcher;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return;
        m_closed = true;
        // Messages are taken out under the lock and settled after it, since CompleteSend locks the
        // sender's mutex. With m_closed set, nothing can be queued behind the swap.
        left.swap(m_messages);
        m_timers.Clear();
        dispatcher = std::move(m_dispatcher);
    }
    ThreadTable::Instance().Remove(m_id);
    // Queued timer messages and WM_QUIT are dropped without notice.
    for (auto& message : left) {
        if (message.kind == QueuedMessage::Kind::Sent)
            CompleteSend(*message.send, 0);
        else if (message.kind == QueuedMessage::Kind::Posted && message.message != WM_QUIT)
            DiscardMessage(message.message, message.wParam, message.lParam);
    }
    // The dispatcher, a Qt object of this thread, goes here, on its thread.
}

} // namespace platform
