// The process's notice-download threads. Each runs one job and ends by
// itself; finished threads are joined when the next one starts. When the
// process ends (or StopAll is called) every running download is asked to
// stop and awaited for a while; one that does not end in time (a name
// look-up cannot be cut short) is detached, and from that moment the gate
// keeps it away from everything shared with the rest of the process (the
// log, the message layer), so it touches only its own blocks until the
// process is gone.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

class CNoticeWorkers {
public:
    // Lets a worker into the process's shared services while the process is
    // not ending: Run returns false, running nothing, once it is.
    class Gate {
    public:
        template <typename Work> bool Run(Work&& work)
        {
            std::lock_guard lock(m_lock);
            if (m_closed)
                return false;
            work();
            return true;
        }
        void Close();

    private:
        std::mutex m_lock;
        bool m_closed = false;
    };

    using Work = std::function<void(std::stop_token stop, Gate& gate)>;

    static constexpr std::chrono::milliseconds kExitWait { 2000 };

    static CNoticeWorkers& Instance();
    CNoticeWorkers(const CNoticeWorkers&) = delete;
    CNoticeWorkers& operator=(const CNoticeWorkers&) = delete;
    ~CNoticeWorkers();

    // False when no thread could be started.
    bool Start(Work work);
    // Asks every running worker to stop and waits for them up to the time
    // given; the gate stays closed afterwards, so no later download runs.
    void StopAll(std::chrono::milliseconds wait = kExitWait);
    std::size_t Running() const;

private:
    struct Worker {
        std::jthread thread;
        bool finished = false;
    };

    CNoticeWorkers();
    void JoinFinishedLocked();

    // Shared with the threads, which may outlive this object when detached.
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::list<Worker> m_workers;
    bool m_stopped = false;
};
