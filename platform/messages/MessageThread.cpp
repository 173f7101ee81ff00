/*
 * Runs a message queue and a Qt event loop on a thread of its own. Start launches the thread and
 * blocks until InitInstance has answered; the loop then runs until WM_QUIT, the queue is closed
 * and ExitInstance gives the final code. Quit posts WM_QUIT and joins, and the destructor does the
 * same without a time limit. The ready flags pass between threads under a mutex, the id and exit
 * code as atomics.
 */
#include "platform/messages/MessageThread.h"

#include "platform/messages/Messages.h"
#include "platform/messages/ThreadQueue.h"
#include "platform/messages/WindowMessages.h"

#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace platform {

class MessageThread::Runner final : public QThread {
public:
    Runner(MessageThread& owner, const TickClock& clock)
        : m_owner(owner)
        , m_clock(clock)
    {
    }

    // Waits for the thread to say whether InitInstance succeeded.
    bool WaitReady()
    {
        std::unique_lock lock(m_readyMutex);
        // The predicate covers both a thread that was ready before this wait began and a spurious
        // wake-up.
        m_readyChanged.wait(lock, [this] { return m_ready; });
        return m_initialised;
    }

    // Written by the running thread and read through the owner from other threads, hence atomic.
    std::atomic<DWORD> threadId { 0 };
    std::atomic<int> exitCode { 0 };
    bool started = false; // touched by the owner only

protected:
    void run() override
    {
        auto queue = ThreadQueue::CreateCurrent(m_clock);
        // Set before InitInstance, so thread messages have a handler from the start. The lambda
        // uses the owner, which must therefore outlive the thread.
        queue->SetThreadMessageHandler(
            [this](UINT message, WPARAM wParam, LPARAM lParam) { m_owner.OnThreadMessage(message, wParam, lParam); });
        // Published before InitInstance, so that ThreadId() already works inside it.
        threadId = queue->Id();
        const bool initialised = m_owner.InitInstance();
        {
            std::lock_guard lock(m_readyMutex);
            m_ready = true;
            m_initialised = initialised;
        }
        m_readyChanged.notify_all();
        // A refused InitInstance skips the loop with code 0, but the queue is still closed and
        // ExitInstance still runs.
        int code = initialised ? exec() : 0;
        // From here on posts to the thread fail, so their senders keep their blocks.
        queue->Close();
        // Stored first so that ExitCode() gives the loop's code while ExitInstance is running; its
        // result then replaces it.
        exitCode = code;
        exitCode = m_owner.ExitInstance(code);
    }

private:
    MessageThread& m_owner;
    const TickClock& m_clock;
    std::mutex m_readyMutex;
    std::condition_variable m_readyChanged;
    bool m_ready = false;
    bool m_initialised = false;
};

MessageThread::MessageThread(const TickClock& timerClock)
    : m_runner(std::make_unique<Runner>(*this, timerClock))
{
}

MessageThread::~MessageThread()
{
    if (m_runner->isRunning())
        Quit(INFINITE);
}

bool MessageThread::Start()
{
    if (m_runner->started)
        return false;
    m_runner->started = true;
    m_runner->start();
    // Qt leaves a thread it could not create neither running nor finished;
    // it will never say it is ready.
    if (!m_runner->isRunning() && !m_runner->isFinished())
        return false;
    return m_runner->WaitReady();
}

DWORD MessageThread::ThreadId() const
{
    return m_runner->threadId;
}

bool MessageThread::IsRunning() const
{
    return m_runner->isRunning();
}

bool MessageThread::Join(DWORD timeoutMs)
{
    if (!m_runner->started)
        return true;
    const QDeadlineTimer deadline = timeoutMs == INFINITE ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                          : QDeadlineTimer(static_cast<qint64>(timeoutMs));
    return m_runner->wait(deadline);
}

bool MessageThread::Quit(DWORD timeoutMs)
{
    // The post fails if the queue has already closed. That result is ignored, because Join alone
    // tells whether the thread has ended.
    if (m_runner->started)
        PostThreadMessage(m_runner->threadId, WM_QUIT, 0, 0);
    return Join(timeoutMs);
}

int MessageThread::ExitCode() const
{
    return m_runner->exitCode;
}

void MessageThread::OnThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)message;
    (void)wParam;
    (void)lParam;
}

} // namespace platform
