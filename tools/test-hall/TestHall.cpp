/*
 * Plays the hall's side of the conversation with a client. The constructor starts a window thread,
 * a listener and an accepting thread. The client's messages reach WindowProc, which records them
 * and posts the answering work back to its own window; the answers leave through SendSealedRecord,
 * enciphered. Meanwhile the test's thread calls the Send and WaitFor methods. The link, the flags
 * and the received messages and reports are shared by these threads under m_lock, and m_changed
 * wakes the waiters after a change.
 */
#include "tools/test-hall/TestHall.h"

#include "client/hall/HallRecordCipher.h"
#include "client/hall/HallRecordTypes.h"
#include "client/hall/HallRecords.h"
#include "platform/hall/HallEndpoint.h"
#include "platform/messages/Messages.h"
#include "platform/messages/WindowMessages.h"
#include "tools/test-hall/ExitReportReader.h"

#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>

namespace test_hall {

namespace {

// The hall's own deferred work: it answers a message first and sends its
// records afterwards, so that a client waiting for the reply is never
// asked to take a record meanwhile.
constexpr UINT WM_SEND_ENTER_RECORD = WM_APP + 1;
constexpr UINT WM_ANSWER_PLAYER_INFO = WM_APP + 2;
constexpr UINT WM_ANSWER_WEB_SIGN = WM_APP + 3;

// The accepting thread looks at m_stopping between slices, so this is about how long Vanish waits
// for an idle listener.
constexpr DWORD kAcceptSliceMs = 100;
// What the listener answers when a slice passes without a client.
constexpr const char* kNoClientYet = "no client within the time-out";

// Whether a hall already listens at the path: a second one would take its
// endpoint away from it.
bool SomeoneListens(const std::string& path)
{
    // Tries to connect: a socket file left behind without a listener refuses, which counts as
    // free. So does a path too long for sun_path with its closing zero.
    platform::SocketHandle probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address {};
    if (!probe.Valid() || path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return ::connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

} // namespace

CTestHall::CTestHall(TestHallSettings settings)
    : m_settings(std::move(settings))
    , m_window([this](UINT message, WPARAM wParam, LPARAM lParam) { return WindowProc(message, wParam, lParam); })
{
    // The window comes first because its handle goes into both the command line and the default
    // endpoint path. A failure throws nothing: it leaves its reason in m_error and the hall
    // without a listener.
    if (!m_window.Start()) {
        m_error = "the hall's window thread did not start";
        return;
    }
    m_settings.launch.nHallWindow = static_cast<std::uint32_t>(Window());
    std::string path = m_settings.socketPath;
    if (path.empty()) {
        const std::string folder = platform::HallEndpointFolder();
        if (!platform::PrepareHallEndpointFolder(folder)) {
            m_error = "the endpoint folder " + folder + " is not this user's private folder";
            return;
        }
        path = platform::HallEndpointPath(m_settings.launch.nHallWindow);
        if (SomeoneListens(path)) {
            m_error = "another hall already listens at " + path;
            return;
        }
    }
    m_listener = platform::CHallListener::ListenPath(path, &m_error);
    if (!m_listener)
        return;
    Log("listening at " + m_listener->Path() + " as window " + std::to_string(Window()));
    // Started last, since AcceptLoop uses m_listener without a check.
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

CTestHall::~CTestHall()
{
    Vanish();
}

std::string CTestHall::SocketPath() const
{
    return m_listener ? m_listener->Path() : std::string();
}

std::string CTestHall::CommandLine() const
{
    return BuildHallCommandLine(m_settings.launch);
}

bool CTestHall::Launch(const std::string& program)
{
    const bool started = LaunchClient(program, CommandLine());
    Log((started ? "started " : "could not start ") + program + " " + CommandLine());
    return started;
}

void CTestHall::AcceptLoop()
{
    while (!m_stopping) {
        std::string error;
        std::unique_ptr<platform::CHallLink> accepted = m_listener->Accept(kAcceptSliceMs, 0, &error);
        if (!accepted) {
            // A slice without a client is the normal case, not a refusal.
            if (!error.empty() && error != kNoClientYet)
                Log("refused a client: " + error);
            continue;
        }
        // Shared, so that a sender holding the result of Link() keeps the link alive while a newer
        // client replaces it.
        std::shared_ptr<platform::CHallLink> link(std::move(accepted));
        const platform::CHallLink* identity = link.get();
        // The link delivers the client's messages from the moment it is
        // accepted, maybe before it is stored below: the game window the
        // client names is forgotten when its own link closes, not here.
        link->SetClosedHandler([this, identity] {
            Log("the client's link closed");
            std::lock_guard lock(m_lock);
            // A replaced link that closes late no longer matches, and so cannot mark the new
            // client as gone. The pointer is only compared, never followed.
            if (m_link.get() == identity) {
                m_clientGone = true;
                m_gameWindow.reset();
            }
            m_changed.notify_all();
        });
        Log("a client connected");
        std::shared_ptr<platform::CHallLink> previous;
        {
            std::lock_guard lock(m_lock);
            previous = std::exchange(m_link, link);
            m_clientConnected = true;
            // The link may have closed before it was stored; its handler then found another link
            // in m_link and left the flag alone, so the state is asked for here.
            m_clientGone = !link->IsOpen();
        }
        m_changed.notify_all();
        // A relaunched client replaces the one before; its link ends here,
        // outside the lock, since closing waits for the link's threads.
        previous.reset();
    }
}

std::shared_ptr<platform::CHallLink> CTestHall::Link() const
{
    std::lock_guard lock(m_lock);
    return m_link;
}

void CTestHall::Vanish()
{
    // The order matters: once the accepting thread has ended, no new link can be stored and
    // nothing uses the listener any more. A second call finds nothing left to do.
    m_stopping = true;
    if (m_acceptor.joinable())
        m_acceptor.join();
    m_listener.reset();
    std::shared_ptr<platform::CHallLink> link;
    {
        std::lock_guard lock(m_lock);
        // Taken out under the lock but closed outside it, because the closed handler takes the
        // lock too. That handler then finds m_link empty, so vanishing does not set m_clientGone.
        link = std::move(m_link);
    }
    if (link) {
        Log("vanishing");
        link->Close();
    }
}

LRESULT CTestHall::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COPYDATA:
        if (wParam != 0)
            OnCopyData(*reinterpret_cast<const COPYDATASTRUCT*>(wParam), static_cast<std::uint32_t>(lParam));
        return 1;
    case WM_SEND_ENTER_RECORD:
        SendEnterRecord();
        return 0;
    case WM_ANSWER_PLAYER_INFO:
        AnswerPlayerInfo(static_cast<HWND>(wParam), static_cast<std::int32_t>(lParam));
        return 0;
    case WM_ANSWER_WEB_SIGN:
        AnswerWebSign(static_cast<HWND>(wParam), static_cast<std::uint32_t>(lParam));
        return 0;
    default:
        break;
    }
    // Relies on the hall's message numbers lying together, from WM_HALL_GAME_WINDOW up to
    // WM_HALL_WEB_SIGN; a number outside them is answered 0 and not recorded.
    if (message < WM_HALL_GAME_WINDOW || message > WM_HALL_WEB_SIGN)
        return 0;
    {
        std::lock_guard lock(m_lock);
        m_messages.push_back({ message, wParam, lParam });
        if (message == WM_HALL_GAME_WINDOW)
            m_gameWindow = static_cast<HWND>(wParam);
    }
    m_changed.notify_all();
    Log("message " + std::to_string(message) + " wParam " + std::to_string(wParam) + " lParam "
        + std::to_string(lParam));
    // Both parameters are passed on unchanged: wParam is the window to answer, lParam the user id
    // or the request id.
    if (message == WM_HALL_GAME_WINDOW && m_settings.sendEnterRecordOnGameWindow)
        ::PostMessage(Window(), WM_SEND_ENTER_RECORD, 0, 0);
    else if (message == WM_HALL_PLAYER_INFO)
        ::PostMessage(Window(), WM_ANSWER_PLAYER_INFO, wParam, lParam);
    else if (message == WM_HALL_WEB_SIGN)
        ::PostMessage(Window(), WM_ANSWER_WEB_SIGN, wParam, lParam);
    return 1;
}

void CTestHall::OnCopyData(const COPYDATASTRUCT& record, std::uint32_t from)
{
    const std::span<const std::uint8_t> payload(static_cast<const std::uint8_t*>(record.lpData), record.cbData);
    const auto recordType = static_cast<std::uint32_t>(record.dwData);
    std::optional<ExitReport> report = ReadExitReport(recordType, payload);
    if (!report) {
        Log("dropped a record of type " + std::to_string(recordType) + " and " + std::to_string(record.cbData)
            + " bytes: not an exit report");
        return;
    }
    {
        std::lock_guard lock(m_lock);
        m_exitReports.push_back({ recordType, from, *report });
    }
    m_changed.notify_all();
    Log("exit report type " + std::to_string(recordType) + " window " + std::to_string(report->nMainWindow) + " user "
        + std::to_string(report->nUserId) + " table " + std::to_string(report->nTableNo) + " chair "
        + std::to_string(report->nChair) + " running " + std::to_string(report->nGameRanAtDisconnect)
        + " required version " + std::to_string(report->nRequiredMajor) + "." + std::to_string(report->nRequiredMinor));
}

void CTestHall::AnswerPlayerInfo(HWND clientWindow, std::int32_t userId)
{
    const PlayerRecord* player = m_settings.table.Find(userId);
    if (player == nullptr) {
        Log("details asked for user " + std::to_string(userId) + ", who is not at the table");
        return;
    }
    SendSealedRecord(clientWindow, CD_PLAYER_DETAIL, player->ToBytes());
}

void CTestHall::AnswerWebSign(HWND signWindow, std::uint32_t requestId)
{
    WebSignRecord answer;
    answer.nUserId = m_settings.launch.nUserId;
    // A signature longer than kMaxSignatureLength is cut there, a shorter one is filled up with
    // zeros.
    std::strncpy(answer.szSignature, m_settings.signature.c_str(), WebSignRecord::kMaxSignatureLength);
    answer.nRequestId = requestId;
    SendSealedRecord(signWindow, CD_WEB_SIGN, answer.Encode());
}

bool CTestHall::SendSealedRecord(HWND to, std::uint32_t recordType, std::span<const std::uint8_t> payload)
{
    // Works on its own reference and sends without holding m_lock, so other threads can go on
    // recording messages during a slow send. Only the payload is sealed; the record type travels
    // beside it in the clear.
    std::shared_ptr<platform::CHallLink> link = Link();
    if (!link || !link->IsOpen())
        return false;
    const std::vector<std::uint8_t> sealed = SealHallRecord(payload, m_settings.hallKey);
    const bool sent = link->SendCopyData(to, Window(), recordType, sealed, kRecordSendTimeoutMs);
    Log((sent ? "sent record type " : "could not send record type ") + std::to_string(recordType) + " to window "
        + std::to_string(to));
    return sent;
}

bool CTestHall::SendEnterRecord()
{
    // The client's first message may come before the accepting thread has
    // stored its link.
    if (!WaitFor(kRecordSendTimeoutMs, [this] { return m_stopping || (m_link && m_link->IsOpen()); }))
        return false;
    std::optional<HWND> window;
    {
        // Read only after the wait. If no game window is known by now, nothing is sent and the
        // result is false.
        std::lock_guard lock(m_lock);
        window = m_gameWindow;
    }
    return window && SendSealedRecord(*window, CD_ENTER_TABLE, m_settings.table.EnterRecord().Encode());
}

bool CTestHall::SendAddLooker(const PlayerRecord& looker)
{
    // A time-out of 0 only looks: before the client has named its game window, this returns false
    // at once.
    const std::optional<HWND> window = WaitForGameWindow(0);
    return window && SendSealedRecord(*window, CD_ADD_LOOKER, looker.ToBytes());
}

bool CTestHall::SendLeaveRequest(std::int32_t userId, std::int32_t chair)
{
    LeaveRequestRecord leave;
    leave.nHallWindow = static_cast<std::uint32_t>(Window());
    leave.nUserId = userId;
    leave.nTableNo = m_settings.table.nTableNo;
    leave.nChair = chair;
    const std::optional<HWND> window = WaitForGameWindow(0);
    return window && SendSealedRecord(*window, CD_LEAVE_REQUEST, leave.Encode());
}

bool CTestHall::SendFrameHook(std::span<const std::uint8_t> payload)
{
    const std::optional<HWND> window = WaitForGameWindow(0);
    return window && SendSealedRecord(*window, CD_FRAME_HOOK, payload);
}

bool CTestHall::WaitFor(DWORD timeoutMs, const std::function<bool()>& condition) const
{
    // The condition runs with m_lock held, so it may read the shared members directly but must not
    // take the lock itself. One that already holds returns true even with a time-out of 0. The
    // largest DWORD, 4294967295, is a wait of about 49.7 days here, not an endless one.
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), condition);
}

bool CTestHall::WaitForClient(DWORD timeoutMs)
{
    // A closing link leaves this flag set, so the answer stays true after the client has gone.
    return WaitFor(timeoutMs, [this] { return m_clientConnected; });
}

std::optional<HWND> CTestHall::WaitForGameWindow(DWORD timeoutMs)
{
    if (!WaitFor(timeoutMs, [this] { return m_gameWindow.has_value(); }))
        return std::nullopt;
    // The lock was free between the wait and this line; if the link closed in that moment, the
    // result is empty, just as after a time-out.
    std::lock_guard lock(m_lock);
    return m_gameWindow;
}

std::optional<ReceivedExitReport> CTestHall::WaitForExitReport(DWORD timeoutMs)
{
    if (!WaitFor(timeoutMs, [this] { return !m_exitReports.empty(); }))
        return std::nullopt;
    std::lock_guard lock(m_lock);
    // The first report stays in the list, so a second call returns the same one; ExitReports()
    // gives the later ones.
    return m_exitReports.front();
}

bool CTestHall::WaitForClientGone(DWORD timeoutMs)
{
    // Speaks of the latest link: AcceptLoop sets the flag anew for each client.
    return WaitFor(timeoutMs, [this] { return m_clientGone; });
}

std::vector<ReceivedExitReport> CTestHall::ExitReports() const
{
    std::lock_guard lock(m_lock);
    return m_exitReports;
}

std::vector<ReceivedMessage> CTestHall::Messages() const
{
    std::lock_guard lock(m_lock);
    return m_messages;
}

void CTestHall::Log(const std::string& text) const
{
    // Called from several threads and without m_lock held, so the log function must cope with
    // calls at the same time.
    if (m_settings.log)
        m_settings.log(text);
}

} // namespace test_hall
