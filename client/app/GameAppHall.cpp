// The application's side of the hand-off with the hall: the command line,
// the link, the enter record, the messages and the exit report to the hall,
// the web signature, and the programs the client starts.
#include "client/hall/EnterTableRecord.h"
#include "client/hall/ExitReportBuilder.h"
#include "client/app/GameApp.h"
#include "client/net/GameCommThread.h"
#include "client/hall/HallRecordCipher.h"
#include "client/hall/HallRecordTypes.h"
#include "client/hall/HallRecords.h"
#include "client/hall/HallStart.h"
#include "client/net/CommMessages.h"
#include "platform/messages/Messages.h"
#include "client/hall/SignedUrl.h"
#include "foundation/DailyLog.h"
#include "platform/base/DialogTemplate.h"
#include "platform/ui/MessageBox.h"

// On failure m_launch and m_room keep their earlier values and InitInstance ends the start. On
// success the order matters: the room words are taken from the new m_launch, and ConnectHallLink
// needs its hall window.
int CGameApp::ParseHallCommandLine(const std::string& commandLine)
{
    if (m_standAlone)
        return 1;
    std::optional<HallCommandLine> launch = HallCommandLine::Parse(commandLine, m_defaultPort);
    if (!launch) {
        WriteLog("the command line has fewer than %zu fields: not started by the hall", HallCommandLine::kMinFields);
        AskToStartHall();
        return 0;
    }
    m_launch = std::move(*launch);
    m_launch.ApplyRoomWords(m_room);
    ConnectHallLink();
    return 1;
}

void CGameApp::AskToStartHall()
{
    const int answer = platform::ui::MessageBox(nullptr, "该程序必须从游戏大厅中启动,是否启动游戏大厅？",
        m_launch.title, platform::ui::MB_YESNO | platform::ui::MB_ICONINFORMATION);
    if (answer == platform::ui::IDYES)
        StartHall();
}

// A failed connection is logged but does not stop the start. m_hallLink is then null,
// IsHallWindowAlive answers false, and the methods that send to the hall return without sending.
void CGameApp::ConnectHallLink()
{
    std::string error;
    m_hallLink = platform::CHallLink::Connect(m_launch.nHallWindow, &error);
    if (!m_hallLink)
        WriteLog("no link to the hall's window %u: %s", m_launch.nHallWindow, error.c_str());
}

// Also serves as the null test for m_hallLink: callers use the link directly once this has
// returned true.
bool CGameApp::IsHallWindowAlive() const
{
    return m_hallLink && m_hallLink->IsPeerWindow(m_launch.nHallWindow);
}

// The three tables are replaced before the own record is checked, so a result of 0 still leaves
// the new room, table and seats in place. The room words taken from the command line are
// overwritten here too.
int CGameApp::LoadEnterTableBlock(const EnterTableRecord& record)
{
    m_room = record.room;
    m_table = record.table;
    m_seats.LoadEnterTable(record);
    return m_seats.HasOwnRecord(GetUserId(), m_launch.nLookOn, m_launch.nChair);
}

void CGameApp::RegisterGameWindow(HWND window)
{
    // The communication thread is told first and regardless of the hall, so it gets its target
    // window even when the hall is gone.
    PostThreadMessage(CommThreadId(), WM_COMM_SET_TARGET, window, 0);
    if (m_standAlone || !IsHallWindowAlive())
        return;
    // The window travels as sender and as first parameter, the table number as the second. The
    // time limit keeps a hall that does not respond from holding up the client indefinitely.
    m_hallLink->SendMessageTimeout(m_launch.nHallWindow, window, WM_HALL_GAME_WINDOW, window,
        static_cast<LPARAM>(m_launch.nTableNo), platform::CHallLink::kSendTimeoutMs);
}

void CGameApp::ReportExitToHall(HWND window)
{
    if (m_relaunchOnExit || m_standAlone)
        return;
    // Each half of the server's version falls back to the client's own when it is 0. With client
    // 3.5 and a requirement of 0 and 7 the report says 3.7; with 0 and 0 both versions are equal.
    const VersionPair client { m_clientMajor, m_clientMinor };
    // The server's version as far as the check told it: only what the client lacks.
    const VersionPair server { m_requiredMajor != 0 ? m_requiredMajor : m_clientMajor,
        m_requiredMinor != 0 ? m_requiredMinor : m_clientMinor };
    const ExitReport report = BuildExitReport(window, m_launch, m_gameRanAtDisconnect, client, server);
    // Set ahead of the link test, so HasReportedExit is true even if no hall is left to receive
    // the report.
    m_exitReported = true;
    if (!IsHallWindowAlive())
        return;
    const std::vector<std::uint8_t> bytes = report.ToBytes();
    m_hallLink->SendCopyData(
        m_launch.nHallWindow, window, report.RecordType(), bytes, platform::CHallLink::kSendTimeoutMs);
}

// Sends the request under an id and waits for the matching answer. That answer arrives as a
// copy-data record at the waiting dialog, whose handler from StartCommThread passes it to
// OnWaitDialogCopyData and so back into m_signRequests. The dialog's window is therefore given as
// the place to reply to, not the main frame's.
std::string CGameApp::RequestWebSign()
{
    if (!IsHallWindowAlive())
        return {};
    const HWND dialog = CommWaitDialogWindow();
    return m_signRequests.Request(GetUserId(), [this, dialog](std::uint32_t requestId) {
        return m_hallLink->PostMessage(
            m_launch.nHallWindow, dialog, WM_HALL_WEB_SIGN, dialog, static_cast<LPARAM>(requestId));
    });
}

LRESULT CGameApp::OnWaitDialogCopyData(const COPYDATASTRUCT* record)
{
    if (record == nullptr || record->dwData != CD_WEB_SIGN)
        return 0;
    // Checked before the payload is touched: a record of the right type counts only while the link
    // itself is delivering it.
    if (!m_hallLink || !m_hallLink->IsDelivering(record)) {
        WriteLog("a web signature that did not come from the hall is ignored");
        return 0;
    }
    const std::span<const std::uint8_t> payload(static_cast<const std::uint8_t*>(record->lpData), record->cbData);
    // The payload is deciphered with the hall key first and decoded as a record second; a failure
    // in either step yields 0 and leaves the pending request without this answer.
    const std::optional<std::vector<std::uint8_t>> opened = OpenHallRecord(CD_WEB_SIGN, payload, m_keys.HallKey());
    if (!opened)
        return 0;
    const std::optional<WebSignRecord> answer = WebSignRecord::Decode(*opened);
    return answer ? m_signRequests.OnAnswer(*answer) : 0;
}

std::string CGameApp::BuildSignedUrl(const std::string& url, int sign)
{
    // The signature is passed as a callback, not as a value, so the request to the hall is made
    // only if the free function calls it.
    return ::BuildSignedUrl(url, sign != 0, GetUserId(), [this] { return RequestWebSign(); });
}

void CGameApp::PostHallNotice(std::int32_t word)
{
    if (!IsHallWindowAlive())
        return;
    const HWND window = GetMainWindowHandle();
    m_hallLink->PostMessage(m_launch.nHallWindow, window, WM_HALL_NOTICE, window, static_cast<LPARAM>(word));
}

// The :: is essential: an unqualified call would find this method again and recurse.
void CGameApp::StartHall()
{
    ::StartHall();
}

// Changes the launch values of this process before the command line is built from them, so the new
// process starts with look-on off and the relaunched mark set. The room words come from m_room and
// thus reflect changes made since the start, such as SetRoomFlags.
void CGameApp::RelaunchSelf()
{
    m_launch.nLookOn = 0;
    m_launch.nRelaunched = 1;
    StartOwnProgram(BuildRelaunchCommandLine(m_launch, m_room.nRoomFlags, m_room.nRoomOptions, m_room.nRoomWord));
}

// Passes the caller's text on unchanged; the two launch values set here affect this process only.
// Unlike RelaunchSelf it tells the caller whether the program was started.
int CGameApp::LaunchSelf(const std::string& argumentText)
{
    m_launch.nLookOn = 0;
    m_launch.nRelaunched = 1;
    return StartOwnProgram(argumentText) ? 1 : 0;
}
