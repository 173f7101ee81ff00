// The frame's side of the hall's records (WM_COPYDATA) and of the notice
// download it runs while the table is open.
#include "client/app/GameApp.h"
#include "client/app/GameFrameWnd.h"
#include "client/hall/EnterTableRecord.h"
#include "client/hall/HallRecordCipher.h"
#include "client/hall/HallRecordTypes.h"
#include "client/hall/HallRecords.h"
#include "client/net/GameConnection.h"
#include "client/notice/NoticeDownloader.h"
#include "client/notice/NoticeJob.h"
#include "client/ui/GameTableView.h"
#include "foundation/DailyLog.h"
#include "platform/messages/Messages.h"

#include <algorithm>

// Returns 1 once a record has been opened, even if its handler then ignores the contents, and 0
// for one that is malformed, of another type or cannot be opened.
LRESULT CGameFrameWnd::OnCopyData(const COPYDATASTRUCT* record)
{
    // A null pointer passes only with a size of 0, which gives an empty payload below.
    if (record == nullptr || (record->lpData == nullptr && record->cbData != 0))
        return 0;
    const std::uint32_t type = static_cast<std::uint32_t>(record->dwData);
    if (!IsEncipheredHallRecord(type))
        return 0; // not a record the hall sends the frame
    const std::span<const std::uint8_t> payload(static_cast<const std::uint8_t*>(record->lpData), record->cbData);
    const std::optional<std::vector<std::uint8_t>> opened = OpenHallRecord(type, payload, m_app.Keys().HallKey());
    if (!opened)
        return 0;
    // The link is asked about this very record while the call is still handling it. The answer
    // matters only to the leave request; the other handlers never see it.
    const platform::CHallLink* link = m_app.HallLink();
    HandleHallRecord(type, *opened, link && link->IsDelivering(record));
    return 1;
}

void CGameFrameWnd::HandleHallRecord(std::uint32_t type, std::span<const std::uint8_t> payload, bool cameOverHallLink)
{
    switch (type) {
    case CD_ENTER_TABLE:
        OnHallEnterTable(payload);
        break;
    case CD_ADD_LOOKER:
        OnHallAddLooker(payload);
        break;
    case CD_LEAVE_REQUEST:
        OnHallLeaveRequest(payload, cameOverHallLink);
        break;
    case CD_PLAYER_DETAIL:
        OnHallPlayerDetail(payload);
        break;
    case CD_FRAME_HOOK:
        OnHallCommand13(payload);
        break;
    default:
        break;
    }
}

void CGameFrameWnd::OnHallEnterTable(std::span<const std::uint8_t> payload)
{
    const std::optional<EnterTableRecord> record = EnterTableRecord::Decode(payload);
    if (!record)
        return;
    // Posted, not sent: the hall's call returns before OnEnterLoaded sets the notice timer, loads
    // the portraits and posts the enter request.
    if (m_app.LoadEnterTableBlock(*record))
        PostMessage(Handle(), WM_ENTER_LOADED, 0, 0);
    else
        WriteLog("the hall's enter record does not hold this user as the command line says: still waiting");
}

void CGameFrameWnd::OnHallAddLooker(std::span<const std::uint8_t> payload)
{
    const std::optional<PlayerRecord> looker = DecodePlayerRecordPayload(CD_ADD_LOOKER, payload);
    if (!looker)
        return;
    CSeatTables& seats = m_app.GetSeatTables();
    const int slot = seats.AddLooker(*looker);
    if (slot < 0)
        return; // every looker-on slot is taken
    // The panes get the record held in the seat tables, not the decoded one, which ends with this
    // call.
    const PlayerRecord& stored = *seats.Looker(slot);
    if (CNoticePlayerList* players = GetPlayerView())
        players->AddPlayer(stored);
    if (CNoticeChatPane* chat = GetChatView())
        chat->LookerJoined(stored);
}

// Has the player leave at the hall's word: the server is told first, then the table view ends the
// game, and OnPlayerQuit shows who left and starts the close timer. When that fires 3 seconds
// later, OnTimer sets m_hallLeaveDue and posts WM_CLOSE.
void CGameFrameWnd::OnHallLeaveRequest(std::span<const std::uint8_t> payload, bool cameOverHallLink)
{
    const std::optional<LeaveRequestRecord> record = LeaveRequestRecord::Decode(payload);
    if (!record)
        return;
    if (!ShouldActOnLeaveRequest(*record, cameOverHallLink, m_tableOpen, m_app.GetTableNo(), m_app.GetHallWindow()))
        return;
    // A looker-on sends the server no leave here, but the table still ends and the frame still
    // closes.
    if (!m_app.IsLookOn())
        if (CGameConnection* connection = m_app.GetConnection())
            connection->Leave(record->nUserId, record->nChair);
    if (CGameTableView* view = GetTableView())
        view->OnGameOver();
    OnPlayerQuit(*record);
}

void CGameFrameWnd::OnHallPlayerDetail(std::span<const std::uint8_t> payload)
{
    const std::optional<PlayerRecord> player = DecodePlayerRecordPayload(CD_PLAYER_DETAIL, payload);
    // Sent, not posted, because the message carries the address of a local record that is valid
    // only until this function returns.
    if (player)
        SendMessage(Handle(), WM_SHOW_PLAYER_DETAIL, reinterpret_cast<WPARAM>(&*player), 0);
}

void CGameFrameWnd::StartNoticeDownloadJob()
{
    std::shared_ptr<NoticeJob> job
        = MakeNoticeJob(Handle(), m_app.GetNoticeHost(), m_app.GetGameId(), m_app.GetTempDir(), m_app.GetRoomSerial());
    if (!job)
        return;
    // Listed before the download starts, since OnNotifyFileReady accepts only listed jobs. If the
    // start fails, this job is still the last one, so pop_back removes it and no other.
    m_noticeJobs.push_back(job);
    if (!StartNoticeDownload(job))
        m_noticeJobs.pop_back();
}

void CGameFrameWnd::FetchNoticeFile()
{
    // The periodic path needs no such test: OnEnterLoaded sets the notice timer only for an
    // interval above 0.
    if (m_app.GetNoticeInterval() > 0)
        StartNoticeDownloadJob();
}

// The pointer from the message is only compared with the listed jobs, never followed, so a notice
// for a job no longer listed does nothing.
void CGameFrameWnd::OnNotifyFileReady(const NoticeJob* job)
{
    // The job is the frame's only while it is in the list; it leaves the list once used.
    const auto found = std::find_if(m_noticeJobs.begin(), m_noticeJobs.end(),
        [job](const std::shared_ptr<NoticeJob>& listed) { return listed.get() == job; });
    if (job == nullptr || found == m_noticeJobs.end())
        return;
    // This copy keeps the job alive once erase has dropped the list's own reference.
    const std::shared_ptr<NoticeJob> used = *found;
    m_noticeJobs.erase(found);
    const std::optional<std::string> text = TakeNoticeText(*used);
    if (!text)
        return;
    if (CNoticeChatPane* chat = GetChatView())
        chat->AppendSystemText(*text);
}
