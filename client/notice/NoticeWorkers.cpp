#include "client/notice/NoticeWorkers.h"

#include "foundation/DailyLog.h"
#include "platform/base/Paths.h"
#include "platform/messages/Messages.h"

#include <system_error>

void CNoticeWorkers::Gate::Close()
{
    std::lock_guard lock(m_lock);
    m_closed = true;
}

CNoticeWorkers& CNoticeWorkers::Instance()
{
    static CNoticeWorkers workers;
    return workers;
}

CNoticeWorkers::CNoticeWorkers()
{
    // The process-wide services the workers use are made first, so that they
    // are destroyed after this object has closed the gate at exit.
    InitLog(nullptr, 0);
    platform::GetProgramFolder();
    IsWindow(0);
}

CNoticeWorkers::~CNoticeWorkers()
{
    StopAll();
}

bool CNoticeWorkers::Start(Work work)
{
    std::lock_guard lock(m_lock);
    JoinFinishedLocked();
    if (m_stopped)
        return false;
    Worker& worker = m_workers.emplace_back();
    try {
        // The thread finds its own entry by address; list nodes never move.
        worker.thread
            = std::jthread([this, gate = m_gate, work = std::move(work), entry = &worker](std::stop_token stop) {
                  work(stop, *gate);
                  // Behind the gate: a worker detached at exit must not touch this
                  // object, which has gone by then.
                  gate->Run([&] {
                      std::lock_guard lock(m_lock);
                      entry->finished = true;
                      m_changed.notify_all();
                  });
              });
    } catch (const std::system_error&) {
        m_workers.pop_back();
        return false;
    }
    return true;
}

void CNoticeWorkers::JoinFinishedLocked()
{
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (it->finished) {
            it->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

void CNoticeWorkers::StopAll(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_lock);
    m_stopped = true;
    for (Worker& worker : m_workers)
        worker.thread.request_stop();
    m_changed.wait_for(lock, wait, [this] {
        for (const Worker& worker : m_workers) {
            if (!worker.finished)
                return false;
        }
        return true;
    });
    // Closed without holding the list's lock: a worker finishing behind the
    // gate takes that lock. Once it is closed no worker reaches this object.
    lock.unlock();
    m_gate->Close();
    lock.lock();
    for (Worker& worker : m_workers) {
        if (worker.finished)
            worker.thread.join();
        else
            worker.thread.detach();
    }
    m_workers.clear();
}

std::size_t CNoticeWorkers::Running() const
{
    std::lock_guard lock(m_lock);
    std::size_t running = 0;
    for (const Worker& worker : m_workers)
        running += worker.finished ? 0 : 1;
    return running;
}
