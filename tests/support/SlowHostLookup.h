// A resolver that takes its time: the names it is given answer with their
// addresses after a delay, every other name is unknown. It records who asked
// for what on which thread, so that a test can tell whether a look-up ran
// on the user-interface thread. In place for the process while it lives; a
// look-up that a connect gave up on may outlive it, so what the look-ups
// use is shared with them.
#pragma once

#include "foundation/HostLookup.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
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
        : m_state(std::make_shared<State>(std::move(names), delay))
    {
        m_previous = SetHostLookup(
            [state = m_state](const std::string& name, in_addr& address) { return state->Answer(name, address); });
    }
    ~SlowHostLookup() { SetHostLookup(m_previous); }
    SlowHostLookup(const SlowHostLookup&) = delete;
    SlowHostLookup& operator=(const SlowHostLookup&) = delete;

    // Whether a look-up is in progress.
    bool Busy() const { return m_state->busy.load() > 0; }
    std::vector<Question> Questions()
    {
        std::lock_guard guard(m_state->lock);
        return m_state->questions;
    }

private:
    struct State {
        State(std::map<std::string, std::string> knownNames, std::chrono::milliseconds lookUpDelay)
            : names(std::move(knownNames))
            , delay(lookUpDelay)
        {
        }
        bool Answer(const std::string& name, in_addr& address)
        {
            {
                std::lock_guard guard(lock);
                questions.push_back({ name, std::this_thread::get_id() });
            }
            const auto known = names.find(name);
            if (known == names.end())
                return false;
            ++busy;
            std::this_thread::sleep_for(delay);
            --busy;
            return inet_pton(AF_INET, known->second.c_str(), &address) == 1;
        }

        const std::map<std::string, std::string> names;
        const std::chrono::milliseconds delay;
        std::atomic<int> busy { 0 };
        std::mutex lock;
        std::vector<Question> questions;
    };

    std::shared_ptr<State> m_state;
    HostLookup m_previous;
};

} // namespace testing_support
