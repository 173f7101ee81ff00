#include "client/app/GameFrameWnd.h"

#include "client/app/GameApp.h"
#include "client/app/UrlOpener.h"
#include "client/net/GameConnection.h"
#include "client/net/NotifyDispatcher.h"
#include "client/notice/NoticeJob.h"
#include "client/ui/GameTableView.h"
#include "client/ui/SkinLibrary.h"
#include "foundation/DailyLog.h"
#include "foundation/MessageBlock.h"
#include "platform/messages/Messages.h"
#include "platform/messages/ModalWait.h"
#include "platform/ui/Dialog.h"

#include <QCloseEvent>
#include <algorithm>
#include <cstdio>

CGameFrameWnd::CGameFrameWnd(CGameApp& app)
    : m_app(app)
{
    // The document never names the window; the game's title does.
    setWindowTitle(QString());
}

CGameFrameWnd::~CGameFrameWnd()
{
    if (!m_destroyed)
        OnDestroy();
    if (m_app.GetMainFrame() == this)
        m_app.SetMainFrame(nullptr);
}

int CGameFrameWnd::OnCreate()
{
    SkinAttachFrame(this, 128);
    m_hallWindowTimer = SetFrameTimer(kHallWindowTimer, kHallWindowPeriodMs);
    return 0;
}

UINT CGameFrameWnd::SetFrameTimer(TimerId timer, UINT periodMs)
{
    return SetTimer(Handle(), timer, periodMs);
}

void CGameFrameWnd::KillFrameTimer(TimerId timer)
{
    KillTimer(Handle(), timer);
}

UINT CGameFrameWnd::TimerIdOf(TimerId timer) const
{
    switch (timer) {
    case kHallWindowTimer:
        return m_hallWindowTimer;
    case kNoticeTimer:
        return m_noticeTimer;
    case kCloseTimer:
        return m_closeTimer;
    case kStatsTimer:
        return m_statsTimer;
    default:
        return 0;
    }
}

LRESULT CGameFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COPYDATA:
        return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(wParam));
    case WM_TIMER:
        OnTimer(static_cast<UINT>(wParam));
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_NET_NOTIFY:
        OnNetNotify(wParam, lParam);
        return 0;
    case WM_ENTER_LOADED:
        OnEnterLoaded();
        return 0;
    case WM_ENTER_REQUEST:
        return OnEnterRequest();
    case WM_TABLE_ENTERED:
        OnTableEntered();
        return 0;
    case WM_SKIN_MENU:
        return OnSkinMenu(reinterpret_cast<const void*>(wParam));
    case WM_SKIN_COMMAND:
        OnSkinCommand(static_cast<int>(wParam));
        return 0;
    case WM_NOTIFY_FILE_READY:
        OnNotifyFileReady(reinterpret_cast<const NoticeJob*>(wParam));
        return 0;
    case WM_URL_OPENED: {
        const std::unique_ptr<UrlOpenJob> job(reinterpret_cast<UrlOpenJob*>(wParam));
        m_app.HideWaitText();
        if (job && !job->opened)
            OnUrlNotOpened();
        return 0;
    }
    case WM_SHOW_PLAYER_DETAIL:
        if (wParam != 0)
            OnShowPlayerDetail(*reinterpret_cast<const PlayerRecord*>(wParam));
        return 0;
    default:
        return 0;
    }
}

void CGameFrameWnd::OnTimer(UINT id)
{
    switch (id) {
    case kHallWindowTimer:
        // Without its hall the client has nobody to report to: it ends at once.
        if (!m_app.IsStandAlone() && !m_app.IsHallWindowAlive()) {
            WriteLog("the hall's window has gone: the client ends");
            KillFrameTimer(kHallWindowTimer);
            m_hallWindowTimer = 0;
            PostQuitMessage(0);
        }
        break;
    case kNoticeTimer:
        StartNoticeDownloadJob();
        break;
    case kCloseTimer:
        KillFrameTimer(kCloseTimer);
        m_closeTimer = 0;
        if (m_tableOpen && m_app.HasMainWindow()) {
            // The hall has the player leave: from now on no question keeps the frame.
            m_hallLeaveDue = true;
            PostMessage(Handle(), WM_CLOSE, 0, 0);
        }
        break;
    case kSkinTimer:
        ApplyPendingSkin();
        break;
    case kStatsTimer:
        if (CGameConnection* connection = m_app.GetConnection())
            connection->SendNetStats();
        break;
    default:
        break;
    }
}

UINT CGameFrameWnd::StartStatsTimer(int seconds)
{
    if (m_statsTimer != 0)
        KillFrameTimer(kStatsTimer);
    const UINT periodMs = static_cast<UINT>(std::clamp(seconds, 1, 24 * 3600)) * 1000u;
    m_statsTimer = SetFrameTimer(kStatsTimer, periodMs);
    return m_statsTimer;
}

int CGameFrameWnd::GetTableViewWidth()
{
    CGameTableView* view = GetTableView();
    return view ? view->GetWidth() : 0;
}

int CGameFrameWnd::GetTableViewHeight()
{
    CGameTableView* view = GetTableView();
    return view ? view->GetHeight() : 0;
}

void CGameFrameWnd::OnEnterLoaded()
{
    const std::int32_t interval = m_app.GetNoticeInterval();
    // An interval of 0 (or a nonsensical negative one) means no notice download.
    if (interval > 0) {
        const std::int32_t seconds = std::min<std::int32_t>(interval, 24 * 3600);
        m_noticeTimer = SetFrameTimer(kNoticeTimer, static_cast<UINT>(seconds) * 1000u);
    }
    m_app.LoadSeatPortraits();
    PostMessage(Handle(), WM_ENTER_REQUEST, 0, 0);
}

int CGameFrameWnd::OnEnterRequest()
{
    CGameConnection* connection = m_app.GetConnection();
    std::string text;
    if (connection && connection->EnterGame(text)) {
        SendMessage(Handle(), WM_TABLE_ENTERED, 0, 0);
        StartDefaultStatsTimer();
        return 1;
    }
    WriteLog("the enter request failed: %s", text.c_str());
    m_app.ShowWaitText(text);
    platform::ModalSleep(kEnterFailureShowMs);
    PostMessage(Handle(), WM_CLOSE, 0, 0);
    return 0;
}

void CGameFrameWnd::OnNetNotify(WPARAM wParam, LPARAM lParam)
{
    // The blocks are the frame's from here, whatever becomes of the notice.
    const NetNotice notice = TakeNetNotice(wParam, lParam);
    CGameConnection* connection = m_app.GetConnection();
    if (!notice.context || !notice.message || connection == nullptr)
        return;
    // A notice of an earlier connection, or one that comes after this one was closed.
    const int current = connection->GetConnectionId();
    if (current == 0 || notice.context->connectionId != current)
        return;
    const MessageBlock& message = *notice.message;
    const std::int32_t code = message.Code();
    if (code == NET_CODE_CLOSED || code == NET_CODE_ERROR) {
        OnDisconnected();
        return;
    }
    CNotifyDispatcher* dispatcher = m_app.GetNotifyDispatcher();
    if (dispatcher == nullptr)
        return;
    if (dispatcher->IsSupersededByImage(code, message.arrival)) {
        // Held while a request waited, and the table rebuilt since from a
        // state that already holds it: handled now, it would move the
        // table a second time.
        WriteLog("notice %d came before the table state the table was rebuilt from: dropped", static_cast<int>(code));
        return;
    }
    const std::size_t length = message.data && message.length > 0 ? static_cast<std::size_t>(message.length) : 0;
    dispatcher->Dispatch(code, CNotifyDispatcher::Body(message.data.get(), length));
    // What the notice changed on the table shows now, not a frame later.
    if (CGameTableView* table = GetTableView())
        table->OnNoticeHandled();
}

void CGameFrameWnd::OnDisconnected()
{
    const bool gameRunning = m_app.IsGameRunning() != 0;
    m_app.SetGameRanAtDisconnect(gameRunning);
    m_app.CloseConnection();
    std::string text;
    int extraHeight = 0;
    if (!gameRunning || m_app.IsLookOn()) {
        text = "与服务器连接断开。";
    } else {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【%s_%s】。",
            m_app.GetRoomName().c_str(), m_app.GetPlaceName().c_str());
        text = buffer;
        extraHeight = 16;
    }
    WriteLog("the connection to the server is lost (game running: %d)", gameRunning ? 1 : 0);
    if (CGameTableView* view = GetTableView())
        view->OnGameOver();
    if (m_app.HasMainWindow()) {
        int countdown = 30;
        m_app.ShowTimedMessageModeless(text, "确定", "取消", &countdown, 65, extraHeight);
    }
}

void CGameFrameWnd::OnUrlNotOpened()
{
    // Without a word the player would take the button for broken.
    int countdown = kUrlNotOpenedSeconds;
    m_app.ShowTimedMessage(kUrlNotOpenedText, "确定", "取消", &countdown, 0);
}

void CGameFrameWnd::OnPlayerQuit(const LeaveRequestRecord& record)
{
    char text[256];
    std::snprintf(text, sizeof text, "%s已经退出,游戏结束。", m_app.GetSeatDisplayName(record.nChair).c_str());
    m_app.ShowWaitTextTimed(text, 3);
    m_closeTimer = SetFrameTimer(kCloseTimer, kClosePeriodMs);
}

int CGameFrameWnd::ConfirmClose()
{
    int countdown = 5;
    if (m_app.IsLeaveLocked()) {
        m_app.ShowTimedMessage("生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)",
            "确定", "取消", &countdown, 0);
        return 0;
    }
    const int pressed = m_app.ShowTimedMessage(
        "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", "确定", "取消", &countdown, 33);
    return pressed == 2 ? 0 : 1;
}

bool CGameFrameWnd::OnClose()
{
    if (m_destroyed)
        return true;
    // A second close (the window system's, say) while this one waits for the
    // server or the player changes nothing; the hall's leave ends the question
    // the close waits at, and that close goes on.
    if (m_closing) {
        if (m_hallLeaveDue)
            EndOpenQuestions();
        return false;
    }
    m_closing = true;
    const bool closed = RunCloseSequence();
    m_closing = false;
    return closed;
}

bool CGameFrameWnd::RunCloseSequence()
{
    CGameConnection* connection = m_app.GetConnection();
    const std::int32_t user = m_app.GetUserId();
    const std::int32_t chair = m_app.GetMyChair();
    const bool gameRunning = !m_app.IsLookOn() && connection && connection->QueryRunning();
    // The hall's leave may come while the question is open: the frame closes all the same.
    const bool stays = gameRunning && !m_hallLeaveDue && !ConfirmClose();
    if (stays && !m_hallLeaveDue)
        return false;
    if (connection) {
        if (m_app.IsRandomSeatRoom()) {
            std::string text;
            if (connection->AskLeave(text, user, chair)) {
                int countdown = 5;
                m_app.ShowTimedMessage(text, "确定", "取消", &countdown, 0);
                return false;
            }
        } else {
            connection->Leave(user, chair);
        }
    }
    // A close the player chose is no lost line: the report says what the
    // connection's loss left (nothing, unless it was lost before).
    m_app.ReportExitToHall(Handle());
    m_app.StopCommThread();
    OnDestroy();
    hide();
    // The main window's end is the application's end.
    PostQuitMessage(0);
    return true;
}

void CGameFrameWnd::EndOpenQuestions()
{
    for (platform::ui::Dialog* dialog : findChildren<platform::ui::Dialog*>(Qt::FindDirectChildrenOnly))
        if (dialog->isModal() && dialog->isVisible() && !dialog->IsDestroyed())
            dialog->EndDialog(platform::ui::IDCANCEL);
}

void CGameFrameWnd::closeEvent(QCloseEvent* event)
{
    // The window system's close runs the same sequence as WM_CLOSE; the
    // window goes only when the sequence lets it.
    if (m_destroyed) {
        event->accept();
        return;
    }
    event->ignore();
    OnClose();
}

void CGameFrameWnd::OnDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    for (TimerId timer : { kHallWindowTimer, kNoticeTimer, kCloseTimer, kStatsTimer })
        if (TimerIdOf(timer) != 0)
            KillFrameTimer(timer);
    KillFrameTimer(kSkinTimer);
    m_hallWindowTimer = m_noticeTimer = m_closeTimer = m_statsTimer = 0;
}

void CGameFrameWnd::OnHallCommand13(std::span<const std::uint8_t> payload)
{
    (void)payload;
}
