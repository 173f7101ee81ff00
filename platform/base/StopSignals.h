// The stop signals of a server program (SIGINT and SIGTERM), taken by a
// wait: made before any thread starts, the object blocks them for the whole
// process, so that only its wait takes them.
#pragma once

#include <csignal>

namespace platform {

class StopSignals {
public:
    StopSignals()
    {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
    }
    // Until one of them comes; which one.
    int Wait()
    {
        int signal = 0;
        sigwait(&m_signals, &signal);
        return signal;
    }

private:
    sigset_t m_signals;
};

} // namespace platform
