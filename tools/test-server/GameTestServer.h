// The test game server: listens on a loopback port, checks each client's
// greeting, answers the generic requests (version check, enter with a table
// snapshot of the project's own variant table, leave, ask-leave,
// query-running, resync, ready, statistics, chat, calling a player), pushes
// the generic notices and plays whole hands at its table (CTableGame), with
// computer players at the chairs it is given. Its fault script makes it
// answer late, not at all, with a wrong CRC or with another reply, close, or
// push a notice, for fault tests.
#pragma once

#include "platform/base/LoopbackListener.h"
#include "tools/test-server/FaultScript.h"
#include "tools/test-server/ServerConnection.h"
#include "tools/test-server/TableGame.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct TestServerOptions {
    CServerConnection::Key key {};
    std::string greeting; // the 20 characters, without the zero
    int versionMajor = 4;
    int versionMinor = 0;
    std::int32_t roomFlags = 0; // the running-game query's reply word
    bool verbose = false; // log lines on stderr
    // Each of them led by when it was logged, in milliseconds of the boot-time
    // clock (as damage-probe stamps the screen's changes): a line is logged
    // just before the notice it tells of is sent.
    bool stampLines = false;
    TableGameSettings table;
};

class CGameTestServer {
public:
    explicit CGameTestServer(TestServerOptions options);
    ~CGameTestServer();
    CGameTestServer(const CGameTestServer&) = delete;
    CGameTestServer& operator=(const CGameTestServer&) = delete;

    // Listens on 127.0.0.1:port (0: a free port); false when it cannot.
    bool Start(int port = 0);
    void Stop();
    int Port() const { return m_listener.Port(); }

    CFaultScript& Faults() { return m_faults; }
    void SetVersion(int major, int minor);
    // Makes the running-game query answer "running" even between hands.
    void SetGameRunning(bool running) { m_gameRunning = running; }

    // Waits (bounded) for the next request with this code (0: any) that
    // arrived and was not yet taken.
    bool WaitForRequest(int code, ServerRequest& out, int timeoutMs = 5000);
    // Requests of that code received so far (taken or not).
    int CountRequests(int code) const;
    int RefusedGreetings() const { return m_refusedGreetings.load(); }
    // Waits until this many clients have connected in all.
    bool WaitForConnections(int count, int timeoutMs = 5000);

    // A notice to every open connection; the number it went to.
    int PushNotice(std::int32_t code, const std::vector<std::uint8_t>& data);
    // The notices sent so far to the open connection that entered as this
    // user; nothing when there is none.
    std::optional<std::int32_t> NoticesSentTo(std::int32_t userId);

    // The log lines so far (the last few thousand), and a bounded wait for
    // a line that contains the text.
    std::vector<std::string> LogLines() const;
    bool WaitForLog(const std::string& text, int timeoutMs = 5000) const;
    CTableGame& Game() { return *m_game; }

private:
    struct Delayed {
        std::weak_ptr<CServerConnection> connection;
        std::vector<std::uint8_t> bytes;
        std::int32_t serial = 0;
    };
    using Clock = std::chrono::steady_clock;

    void AcceptLoop();
    void DelayLoop();
    void TickLoop();
    void Log(const std::string& line) const;
    void HandleRequest(const std::shared_ptr<CServerConnection>& connection, const ServerRequest& request);
    // The reply (code and data) of a request that wants one.
    std::pair<std::int32_t, std::vector<std::uint8_t>> Answer(
        CServerConnection& connection, const ServerRequest& request);
    void NoticeSideEffects(const std::shared_ptr<CServerConnection>& connection, const ServerRequest& request);
    void SendReply(const std::shared_ptr<CServerConnection>& connection, const ServerRequest& request,
        const std::optional<FaultRule>& fault, std::int32_t code, std::vector<std::uint8_t> data);
    std::vector<std::shared_ptr<CServerConnection>> OpenConnections();
    // A notice to every open connection but the sender's.
    void ToOthers(const CServerConnection& sender, std::int32_t code, const std::vector<std::uint8_t>& data);
    std::shared_ptr<CServerConnection> FindConnection(const CServerConnection& connection);

    TestServerOptions m_options;
    CFaultScript m_faults;
    std::atomic<bool> m_gameRunning { false };
    platform::LoopbackListener m_listener;
    std::atomic<bool> m_stopping { false };
    std::thread m_acceptThread;
    std::thread m_delayThread;
    std::thread m_tickThread;
    std::unique_ptr<CTableGame> m_game;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::shared_ptr<CServerConnection>> m_connections;
    std::deque<ServerRequest> m_requests;
    std::map<int, int> m_requestCounts;
    std::multimap<Clock::time_point, Delayed> m_delayed;
    int m_connectionsSeen = 0;
    std::atomic<int> m_refusedGreetings { 0 };

    mutable std::mutex m_logLock;
    mutable std::condition_variable m_logged;
    mutable std::deque<std::string> m_logLines;
};
