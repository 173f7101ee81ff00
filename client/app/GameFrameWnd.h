// CGameFrameWnd: the base of the client's main window. The game's frame
// derives from it and lays out its panes; this base gives every frame the
// hall-window test, the hall's records, the server's notices handed to the
// notice dispatcher, the steps that enter the table, the periodic network
// statistics and notice download, the skins menu and the switch to another
// skin, what happens when the connection is lost or a player quits through
// the hall, and the orderly close.
//
// The frame is a Qt main window and a message target: the hall link, the
// communication thread and the workers reach it by its handle, and its
// timers are the platform's window timers, which a synchronous request on
// the user-interface thread holds as the system's would.
#pragma once

#include "client/app/FrameMessages.h"
#include "client/net/NotifyHost.h"
#include "platform/messages/MessageTarget.h"

#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CGameApp;
class CGameTableView;
struct COPYDATASTRUCT;
struct LeaveRequestRecord;
struct NoticeJob;

class CGameFrameWnd : public QMainWindow, public platform::MessageTarget {
    Q_OBJECT
public:
    enum TimerId : UINT {
        kHallWindowTimer = 1,
        kNoticeTimer = 2,
        kCloseTimer = 3,
        kSkinTimer = 4,
        kStatsTimer = 5,
    };
    static constexpr UINT kHallWindowPeriodMs = 1000;
    static constexpr UINT kClosePeriodMs = 3000;
    static constexpr int kDefaultStatsSeconds = 60;
    static constexpr DWORD kEnterFailureShowMs = 3000;
    static constexpr int kMoreSkinsCommand = 20000;
    static constexpr int kFirstSkinCommand = 20001;
    static constexpr int kLastSkinCommand = 20064;
    // Told when the desktop could not open a page (the rules, a link, the skins page).
    static constexpr const char* kUrlNotOpenedText = "无法打开网页，请确认电脑上装有浏览器后再试。";
    static constexpr int kUrlNotOpenedSeconds = 10;

    explicit CGameFrameWnd(CGameApp& app);
    ~CGameFrameWnd() override;

    // The frame's own creation: the skin library attaches to it and the
    // hall-window test starts. Call once, after construction.
    virtual int OnCreate();

    // --- Hooks the game's frame overrides ---
    virtual QWidget* GetSkinMenuOwner() { return nullptr; }
    virtual CGameTableView* GetTableView() { return nullptr; }
    virtual CNoticeChatPane* GetChatView() { return nullptr; }
    // Every frame that enters a table has a player list.
    virtual CNoticePlayerList* GetPlayerView() { return nullptr; }
    virtual void OnHallCommand13(std::span<const std::uint8_t> payload);
    virtual void ApplySkin() { }
    virtual void OnDisconnected();
    virtual void OnPlayerQuit(const LeaveRequestRecord& record);
    // 1 when a running game may be left.
    virtual int ConfirmClose();
    virtual UINT StartStatsTimer(int seconds);
    virtual void StartDefaultStatsTimer() { StartStatsTimer(kDefaultStatsSeconds); }
    // The panes hear that the table was entered; the game's frame sends
    // WM_TABLE_ENTERED on to them.
    virtual void OnTableEntered() { }
    // The hall's player details (WM_SHOW_PLAYER_DETAIL); the game's frame shows them.
    virtual void OnShowPlayerDetail(const PlayerRecord& record) { (void)record; }

    int GetTableViewWidth();
    int GetTableViewHeight();

    bool IsTableOpen() const { return m_tableOpen; }
    void SetTableOpen(bool open) { m_tableOpen = open; }
    UINT TimerIdOf(TimerId timer) const;
    std::size_t NoticeJobCount() const { return m_noticeJobs.size(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The close sequence; false when the frame stays open.
    bool OnClose();
    // Starts a download of the game's notice file now (the chat pane asks
    // for one when the table is entered); nothing in a room without notices
    // (a notice interval of 0), as for the periodic download.
    void FetchNoticeFile();

protected:
    CGameApp& App() { return m_app; }
    void closeEvent(QCloseEvent* event) override;

    virtual LRESULT OnCopyData(const COPYDATASTRUCT* record);
    virtual void OnTimer(UINT id);
    virtual void OnEnterLoaded();
    virtual int OnEnterRequest();
    virtual LRESULT OnSkinMenu(const void* record);
    virtual void OnSkinCommand(int command);
    virtual void OnNotifyFileReady(const NoticeJob* job);
    virtual void OnNetNotify(WPARAM wParam, LPARAM lParam);
    virtual void OnDestroy();

private:
    void HandleHallRecord(std::uint32_t type, std::span<const std::uint8_t> payload, bool cameOverHallLink);
    void OnHallEnterTable(std::span<const std::uint8_t> payload);
    void OnHallAddLooker(std::span<const std::uint8_t> payload);
    void OnHallLeaveRequest(std::span<const std::uint8_t> payload, bool cameOverHallLink);
    void OnHallPlayerDetail(std::span<const std::uint8_t> payload);
    bool RunCloseSequence();
    // Ends the modal questions open over the frame, as their Cancel would.
    void EndOpenQuestions();
    void OnUrlNotOpened();
    void StartNoticeDownloadJob();
    void ApplyPendingSkin();
    UINT SetFrameTimer(TimerId timer, UINT periodMs);
    void KillFrameTimer(TimerId timer);

    CGameApp& m_app;
    UINT m_hallWindowTimer = 0;
    UINT m_noticeTimer = 0;
    UINT m_closeTimer = 0;
    UINT m_statsTimer = 0;
    std::vector<std::shared_ptr<NoticeJob>> m_noticeJobs;
    bool m_tableOpen = true;
    bool m_closing = false; // the close sequence runs
    bool m_hallLeaveDue = false; // the hall's leave closes the frame, whatever the player answers
    bool m_destroyed = false;
    // What the frame was (maximised or not) when a skin switch minimised it.
    Qt::WindowStates m_stateBeforeSkinSwitch = Qt::WindowNoState;
};
