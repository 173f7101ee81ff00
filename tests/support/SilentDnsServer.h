// A name server on loopback that takes every question and answers none, and
// the resolver pointed at it: while it lives, every name is asked of it with
// the C library's own resolver (one server, one try, a minute's wait), so a
// look-up hangs the way it does when the network's name server has gone
// quiet. At its end it answers each question with a server failure, so that
// the look-ups still waiting end, and it waits for them.
#pragma once

#include "foundation/HostLookup.h"

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <resolv.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testing_support {

class SilentDnsServer {
public:
    SilentDnsServer()
    {
        m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("SilentDnsServer: no loopback UDP socket");
        m_address = address;
        m_listener = std::thread([this] { Listen(); });
        m_previous = SetHostLookup(
            [server = m_address, asking = m_asking](const std::string& name, in_addr&) {
                ++*asking;
                Ask(server, name);
                --*asking;
                return false; // it never gives an address
            });
    }
    ~SilentDnsServer()
    {
        SetHostLookup(m_previous);
        m_stop = true;
        m_listener.join();
        // Look-ups given up on still wait for their answer: a failure ends them.
        const auto failsafe = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (*m_asking > 0 && std::chrono::steady_clock::now() < failsafe) {
            FailQuestions();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::close(m_socket);
    }
    SilentDnsServer(const SilentDnsServer&) = delete;
    SilentDnsServer& operator=(const SilentDnsServer&) = delete;

    // Questions that reached the server so far.
    int Questions() const { return m_questions.load(); }
    // Look-ups waiting for it.
    int Waiting() const { return m_asking->load(); }

private:
    struct Question {
        std::vector<std::uint8_t> bytes;
        sockaddr_in from {};
    };

    // One A question with the C library's resolver, at this server alone.
    static void Ask(const sockaddr_in& server, const std::string& name)
    {
        struct __res_state state {};
        if (res_ninit(&state) != 0)
            return;
        state.nscount = 1;
        state.nsaddr_list[0] = server;
        state.retrans = 60;
        state.retry = 1;
        unsigned char answer[NS_PACKETSZ];
        res_nquery(&state, name.c_str(), ns_c_in, ns_t_a, answer, sizeof answer);
        res_nclose(&state);
    }

    void Listen()
    {
        while (!m_stop)
            TakeQuestion(20);
    }

    // The next question that comes within the time, kept for its answer;
    // false when none came.
    bool TakeQuestion(int timeoutMs)
    {
        pollfd p { m_socket, POLLIN, 0 };
        if (::poll(&p, 1, timeoutMs) <= 0)
            return false;
        Question question;
        question.bytes.resize(NS_PACKETSZ);
        socklen_t length = sizeof question.from;
        const ssize_t got = ::recvfrom(m_socket, question.bytes.data(), question.bytes.size(), 0,
            reinterpret_cast<sockaddr*>(&question.from), &length);
        if (got >= NS_HFIXEDSZ) {
            question.bytes.resize(static_cast<std::size_t>(got));
            std::lock_guard guard(m_lock);
            m_pending.push_back(std::move(question));
            ++m_questions;
        }
        return true;
    }

    // Each question so far answered with its own header and question, as a
    // response with the code of a server failure.
    void FailQuestions()
    {
        while (TakeQuestion(0)) {
        }
        std::lock_guard guard(m_lock);
        for (Question& question : m_pending) {
            question.bytes[2] |= 0x80; // a response
            question.bytes[3] = static_cast<std::uint8_t>((question.bytes[3] & 0xF0) | ns_r_servfail);
            ::sendto(m_socket, question.bytes.data(), question.bytes.size(), 0,
                reinterpret_cast<const sockaddr*>(&question.from), sizeof question.from);
        }
        m_pending.clear();
    }

    int m_socket = -1;
    sockaddr_in m_address {};
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_questions { 0 };
    std::mutex m_lock;
    std::vector<Question> m_pending;
    // Shared with the look-ups, which may outlive the server's wait for them.
    std::shared_ptr<std::atomic<int>> m_asking = std::make_shared<std::atomic<int>>(0);
    std::thread m_listener;
    HostLookup m_previous;
};

} // namespace testing_support
