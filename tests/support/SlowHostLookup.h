// A resolver that takes its time: the names it is given answer with their
// addresses after a delay, every other name is unknown. It records who asked
// for what on which thread, so that a test can tell whether a look-up ran
// on the user-interface thread. In place for the process while it lives.
#pragma once

#include "foundation/HostLookup.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class SlowHostLookup {
public:
    struct Question {
        std::string name;
        std::thread::id thread;
    };

    // names: each name with the dotted address it stands for.
    SlowHostLookup(std::map<std::string, std::string> names, std::chrono::milliseconds delay)
        : m_names(std::move(names))
        , m_delay(delay)
    {
        m_previous = SetHostLookup([this](const std::string& name, in_addr& address) { return Answer(name, address); });
    }
    ~SlowHostLookup() { SetHostLookup(m_previous); }
    SlowHostLookup(const SlowHostLookup&) = delete;
    SlowHostLookup& operator=(const SlowHostLookup&) = delete;

    // Whether a look-up is in progress.
    bool Busy() const { return m_busy.load() > 0; }
    std::vector<Question> Questions()
    {
        std::lock_guard guard(m_lock);
        return m_questions;
    }

private:
    bool Answer(const std::string& name, in_addr& address)
    {
        {
            std::lock_guard guard(m_lock);
            m_questions.push_back({ name, std::this_thread::get_id() });
        }
        const auto known = m_names.find(name);
        if (known == m_names.end())
            return false;
        ++m_busy;
        std::this_thread::sleep_for(m_delay);
        --m_busy;
        return inet_pton(AF_INET, known->second.c_str(), &address) == 1;
    }

    const std::map<std::string, std::string> m_names;
    const std::chrono::milliseconds m_delay;
    HostLookup m_previous;
    std::atomic<int> m_busy { 0 };
    std::mutex m_lock;
    std::vector<Question> m_questions;
};

} // namespace testing_support
