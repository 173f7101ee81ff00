// A small proxy peer of our own, for what Debian's proxies cannot show:
// SOCKS4A (a name passed to the proxy) with a relay to the target, and
// scripted replies for every refusal path. It records what the client sent
// at each step. One connection; all waits bounded.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class ScriptedProxyPeer {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Each step waits for the client's next request (whatever arrives within
    // a short quiet time once the first byte came), records it and answers.
    // After the last step: relay to relayPort (when non-zero), close at once
    // (closeAfterScript), or hold the connection open until the peer goes.
    explicit ScriptedProxyPeer(std::vector<Bytes> replies, int relayPort = 0, bool closeAfterScript = false);
    ~ScriptedProxyPeer();

    int Port() const { return m_port; }
    // The requests recorded so far, one per step.
    std::vector<Bytes> Requests();

private:
    void Run();
    void Relay(int client);

    std::vector<Bytes> m_replies;
    int m_relayPort;
    bool m_closeAfterScript;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop { false };
    std::mutex m_lock;
    std::vector<Bytes> m_requests;
    std::thread m_thread;
};

} // namespace testing_support
