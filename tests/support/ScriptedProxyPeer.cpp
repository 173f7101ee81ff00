/*
 * Plays a fixed list of replies to one client on a loopback port that the kernel picks. The
 * constructor listens and starts a thread, which accepts the client, then for each reply reads a
 * request, records it and answers, and afterwards can pass bytes to and from a second loopback
 * port. The test's thread reads the recorded requests under a lock and ends the peer through a
 * stop flag, which the waits look at about every 50 ms.
 */
#include "tests/support/ScriptedProxyPeer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

constexpr int kFirstByteWaitMs = 5000;
constexpr int kQuietMs = 60;

// The next request: blocks (bounded) for a first byte, then takes what
// follows until the line is quiet.
bool ReadRequest(int fd, std::vector<std::uint8_t>& out, const std::atomic<bool>& stop)
{
    out.clear();
    int wait = kFirstByteWaitMs;
    while (!stop) {
        pollfd p { fd, POLLIN, 0 };
        const int slice = std::min(wait, 50);
        const int ready = poll(&p, 1, slice);
        if (ready <= 0) {
            // Each empty slice uses up wait. A received byte sets it back to 5000, so one empty
            // slice leaves 4950, still above 5000 - 60 = 4940, and the second leaves 4900: a
            // request ends after about 100 ms of quiet.
            wait -= slice;
            if (!out.empty() && wait <= kFirstByteWaitMs - kQuietMs)
                return true;
            if (wait <= 0)
                return !out.empty();
            continue;
        }
        std::uint8_t buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // The client's close ends the request too; bytes that came before it still count as one.
        if (n <= 0)
            return !out.empty();
        out.insert(out.end(), buffer, buffer + n);
        wait = kFirstByteWaitMs; // quiet time counts from the last byte
    }
    return false;
}

} // namespace

ScriptedProxyPeer::ScriptedProxyPeer(std::vector<Bytes> replies, int relayPort, bool closeAfterScript)
    : m_replies(std::move(replies))
    , m_relayPort(relayPort)
    , m_closeAfterScript(closeAfterScript)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l = sizeof a;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_listener, 4) != 0
        || getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &l) != 0)
        throw std::runtime_error("scripted proxy cannot listen");
    m_port = ntohs(a.sin_port);
    // Started last, since Run reads the members set above. The socket already listens, so a client
    // can connect as soon as the constructor returns.
    m_thread = std::thread([this] { Run(); });
}

ScriptedProxyPeer::~ScriptedProxyPeer()
{
    // The thread must have ended before the listener closes, as Run may still be polling that
    // descriptor.
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

std::vector<ScriptedProxyPeer::Bytes> ScriptedProxyPeer::Requests()
{
    std::lock_guard guard(m_lock);
    return m_requests;
}

void ScriptedProxyPeer::Run()
{
    int client = -1;
    for (int waited = 0; client < 0 && !m_stop && waited < 10000; waited += 50) {
        pollfd p { m_listener, POLLIN, 0 };
        if (poll(&p, 1, 50) == 1)
            client = ::accept(m_listener, nullptr, nullptr);
    }
    if (client < 0)
        return;
    for (const Bytes& reply : m_replies) {
        Bytes request;
        if (!ReadRequest(client, request, m_stop))
            break;
        {
            // Recorded before the reply goes out, so a client that has its answer finds the
            // request in Requests().
            std::lock_guard guard(m_lock);
            m_requests.push_back(request);
        }
        // An empty reply is a step that records the request and says nothing.
        if (!reply.empty())
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    }
    if (m_relayPort)
        Relay(client);
    // What the client still sends is read and dropped, so that its close shows up as a recv of 0.
    while (!m_stop && !m_closeAfterScript) {
        pollfd p { client, POLLIN, 0 };
        if (poll(&p, 1, 50) == 1) {
            std::uint8_t b[256];
            if (::recv(client, b, sizeof b, 0) <= 0)
                break;
        }
    }
    ::close(client);
}

void ScriptedProxyPeer::Relay(int client)
{
    const int target = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(m_relayPort));
    if (::connect(target, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(target);
        return;
    }
    pollfd p[2] = { { client, POLLIN, 0 }, { target, POLLIN, 0 } };
    while (!m_stop) {
        if (poll(p, 2, 50) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            // A hang-up or an error is read like data, so that recv reports it and the relay ends.
            if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            std::uint8_t buffer[8192];
            const ssize_t n = ::recv(p[i].fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                ::close(target);
                // Only the target is closed here; the client's descriptor belongs to Run.
                return;
            }
            ::send(p[1 - i].fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
        }
    }
    ::close(target);
}

} // namespace testing_support
