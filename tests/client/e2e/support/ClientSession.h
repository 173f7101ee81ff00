// One table session for the client's end-to-end tests: a program folder
// with its keys, a private hall endpoint folder, the hall's files, the test
// game server and the test hall, all on loopback and in temporary folders.
#pragma once

#include "foundation/KeySettings.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"
#include "tools/test-hall/HallFolder.h"
#include "tools/test-hall/TestHall.h"
#include "tools/test-server/GameTestServer.h"

#include <chrono>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CModelessMsgBox;
class CTimedBoxBase;
class QWidget;

namespace client_e2e {

inline constexpr std::int32_t kUser = 10001;
inline constexpr std::int32_t kTable = 3;
inline constexpr std::int32_t kChair = 0;
inline constexpr DWORD kWaitMs = 60000;

struct SessionOptions {
    bool startServer = true;
    // Without the server: the port the client is sent to (none: one where
    // nothing listens).
    std::optional<int> serverPort;
    bool lookOn = false;
    // Who the hall seats and where (a looker-on's chair is the one he watches).
    std::int32_t userId = kUser;
    std::int32_t chair = kChair;
    // Whether the hall sends its enter record once the client's window is there.
    bool sendEnterRecord = true;
    std::int32_t roomOptions = 0;
    std::int32_t roomFlags = 0;
    std::int32_t noticeInterval = 0; // seconds; 0: no notice download
    std::string noticeHost;
    // The hall's proxy settings: none means a direct connection.
    std::optional<test_hall::HallProxySettings> proxy;
    // Changes to the hall's table of four players before the hall starts.
    std::function<void(test_hall::HallTable&)> adjustTable;
    // The test server's table: its computer players, readiness, seed and times.
    TableGameSettings serverTable;
};

class ClientSession {
public:
    explicit ClientSession(SessionOptions options = {});
    ~ClientSession();

    const std::string& ProgramFolder() const { return m_programFolder; }
    // The private folder of this session's hall endpoint (XDG_RUNTIME_DIR
    // for the clients of this hall).
    const std::string& RuntimeFolder() const { return m_runtimeFolder; }
    std::string KeysFile() const { return m_programFolder + "keys.ini"; }
    CGameTestServer& Server() { return *m_server; }
    test_hall::CTestHall& Hall() { return *m_hall; }
    const test_hall::CHallFolder& HallFiles() const { return *m_hallFolder; }
    // The hall's command line for this session.
    std::string CommandLine() const { return m_hall->CommandLine(); }
    // The daily logs the client wrote in its program folder, oldest first
    // (a session may cross midnight).
    std::string ClientLog() const;
    // The built program put into the program folder, as the hall finds it
    // beside its keys (a hard link where it can be); its path there.
    std::string InstallProgram(const std::string& built) const;

private:
    testing_support::TempDir m_temp;
    std::string m_programFolder;
    std::string m_runtimeFolder;
    // The process-wide settings the session points at its folders, put back
    // when it ends.
    std::optional<testing_support::ScopedProgramFolder> m_programFolderSetting;
    std::optional<testing_support::ScopedEnvironmentVariable> m_runtimeFolderSetting;
    std::optional<testing_support::ScopedEnvironmentVariable> m_systemFolderSetting;
    CKeySettings m_keys;
    std::unique_ptr<test_hall::CHallFolder> m_hallFolder;
    std::unique_ptr<CGameTestServer> m_server;
    std::unique_ptr<test_hall::CTestHall> m_hall;
};

// The user-interface thread's messages and events until the condition holds
// or the time is up (the sessions' own, longer default); whether it held.
inline bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = kWaitMs)
{
    return testing_support::PumpUntil(condition, static_cast<int>(timeoutMs));
}
// Hall and server calls that wait for the client must not hold up the
// user-interface thread the client answers on.
template <class Call> auto InBackground(Call call)
{
    return std::async(std::launch::async, std::move(call));
}

// A notice body of that size with int32 words at their offsets and, where
// the text is not empty, the text at textAt (zero-terminated, the body grown
// to hold it).
std::vector<std::uint8_t> NoticeWords(std::size_t size,
    std::initializer_list<std::pair<std::size_t, std::int32_t>> words, std::size_t textAt = 0,
    const std::string& text = std::string());

// The modeless timed box on screen, or null.
CModelessMsgBox* OpenModelessBox();
// The timed box (modal or not) on screen, or null.
CTimedBoxBase* OpenTimedBox();
// Clicks the box's button of that (GBK) caption; a test failure when there is none.
void PressButton(QWidget* box, const char* gbkCaption);

// Runs the application's loop until it is told to quit (or the time is up,
// which counts as a failure); how long it ran.
std::chrono::milliseconds RunLoopUntilQuit(DWORD timeoutMs, bool* quit);

} // namespace client_e2e
