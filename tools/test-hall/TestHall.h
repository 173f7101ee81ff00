// A game hall for tests and the demo: it listens as the hall's window,
// starts the client with the hall's command line, sends the enter record
// (enciphered with the hall key) once the client names its main window,
// answers the client's player-details and web-signature requests, keeps the
// exit reports and notices the client sends, and can vanish on command, as
// a hall that ends does.
#pragma once

#include "client/hall/ExitReport.h"
#include "foundation/KeySettings.h"
#include "platform/base/Win32Types.h"
#include "platform/hall/HallLink.h"
#include "platform/hall/HallListener.h"
#include "tools/test-hall/HallLaunch.h"
#include "tools/test-hall/HallTable.h"
#include "tools/test-hall/HallWindowThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace test_hall {

struct TestHallSettings {
    HallTable table;
    HallLaunchFields launch; // the hall fills in its own window
    CKeySettings::Key hallKey {};
    std::string signature = "test-signature"; // the web signature the hall hands out
    bool sendEnterRecordOnGameWindow = true;
    // Empty: listen at the hall's endpoint for its window, refusing when a
    // live hall already listens there. Tests name a socket of their own.
    std::string socketPath;
    std::function<void(const std::string&)> log; // one line per event; none: quiet
};

struct ReceivedExitReport {
    std::uint32_t recordType = 0;
    std::uint32_t fromWindow = 0;
    ExitReport report;
};

struct ReceivedMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class CTestHall {
public:
    // How long a record sent to the client waits for its reply: far longer
    // than the system's own hall gives a send, since a client on a loaded
    // machine may spend that long starting its browser before it reads one.
    static constexpr DWORD kRecordSendTimeoutMs = 60000;

    // Starts the hall's window and listens. Check Ok() before use.
    explicit CTestHall(TestHallSettings settings);
    CTestHall(const CTestHall&) = delete;
    CTestHall& operator=(const CTestHall&) = delete;
    ~CTestHall();

    bool Ok() const { return m_listener != nullptr; }
    const std::string& Error() const { return m_error; }
    // The hall's window: field 3 of the command line.
    HWND Window() const { return m_window.Window(); }
    std::string SocketPath() const;
    std::string CommandLine() const;
    // Starts the client (GBK path) with the command line, without a shell.
    bool Launch(const std::string& program);

    bool WaitForClient(DWORD timeoutMs);
    // The client's main window, once it sent WM_HALL_GAME_WINDOW.
    std::optional<HWND> WaitForGameWindow(DWORD timeoutMs);
    std::optional<ReceivedExitReport> WaitForExitReport(DWORD timeoutMs);
    // Whether the client's link has closed after it had connected.
    bool WaitForClientGone(DWORD timeoutMs);

    // Records to the client's main window; false without a client or window.
    bool SendEnterRecord();
    bool SendAddLooker(const PlayerRecord& looker);
    bool SendLeaveRequest(std::int32_t userId, std::int32_t chair);
    bool SendFrameHook(std::span<const std::uint8_t> payload);
    // Any record, sealed with the hall key, to a window of the client.
    bool SendSealedRecord(HWND to, std::uint32_t recordType, std::span<const std::uint8_t> payload);

    // The hall ends: the link closes and nothing listens any more.
    void Vanish();

    std::vector<ReceivedExitReport> ExitReports() const;
    std::vector<ReceivedMessage> Messages() const;

private:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCopyData(const COPYDATASTRUCT& record, std::uint32_t from);
    void AnswerPlayerInfo(HWND clientWindow, std::int32_t userId);
    void AnswerWebSign(HWND signWindow, std::uint32_t requestId);
    void AcceptLoop();
    std::shared_ptr<platform::CHallLink> Link() const;
    void Log(const std::string& text) const;
    bool WaitFor(DWORD timeoutMs, const std::function<bool()>& condition) const;

    TestHallSettings m_settings;
    std::string m_error;
    HallWindowThread m_window;
    std::unique_ptr<platform::CHallListener> m_listener;
    std::atomic<bool> m_stopping { false };

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::shared_ptr<platform::CHallLink> m_link;
    bool m_clientConnected = false;
    bool m_clientGone = false;
    std::optional<HWND> m_gameWindow;
    std::vector<ReceivedExitReport> m_exitReports;
    std::vector<ReceivedMessage> m_messages;

    std::thread m_acceptor;
};

} // namespace test_hall
