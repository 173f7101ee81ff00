// CGameApp: the one application object of the client framework. Every part
// reaches the hall's launch values, the table's people, the connection, the
// notice dispatcher, the skin manager and the main frame through it. It runs
// the generic start-up (daily log, skin, the hall's command line, the
// communication thread, the connect and version check) and shut-down, and
// its accessor hooks are where the game layer supplies its own objects: the
// hooks return null here, so the class is only ever used through a game's
// application class.
#pragma once

#include "client/hall/HallCommandLine.h"
#include "client/hall/SignRequestList.h"
#include "client/net/GameAppServices.h"
#include "client/net/NotifyHost.h"
#include "client/records/PortraitLists.h"
#include "client/records/RoomBlock.h"
#include "client/records/SeatTables.h"
#include "client/records/TableBlock.h"
#include "client/ui/TimedBoxSettings.h"
#include "foundation/KeySettings.h"
#include "platform/base/TickClock.h"
#include "platform/hall/HallLink.h"

#include <cstdint>
#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CGameCommThread;
class CGameConnection;
class CGameFrameWnd;
class CGameTableView;
class CNotifyDispatcher;
class CSkinManager;
struct COPYDATASTRUCT;
struct EnterTableRecord;
struct LeaveRequestRecord;

class CGameApp : public CGameAppServices, public CNotifyHost {
public:
    static constexpr DWORD kLogFlags = 0xA001D;
    static constexpr int kSmallScreenHeight = 600;
    static constexpr DWORD kConnectFailureShowMs = 3000;
    static constexpr int kOpenUrlWaitSeconds = 15;
    static constexpr std::size_t kOpenUrlShownChars = 32;
    static constexpr std::size_t kAdvertTextSize = 256;

    CGameApp(std::string gameCode, int defaultPort, int clientMajor, int clientMinor);
    CGameApp(const CGameApp&) = delete;
    CGameApp& operator=(const CGameApp&) = delete;
    ~CGameApp() override;

    // The process's application object (the last one made), or null.
    static CGameApp* Current();

    // The generic start-up, given the process's command line after the
    // program's name. FALSE ends the start; ExitInstance runs either way.
    virtual BOOL InitInstance(const std::string& commandLine);
    virtual int ExitInstance();

    // --- Hooks the game layer overrides ---
    // Non-zero (the table view's game-timer id) while a game runs.
    int IsGameRunning() const override;
    virtual CNotifyDispatcher* GetNotifyDispatcher() { return nullptr; }
    virtual CSkinManager* GetSkinManager() { return nullptr; }
    virtual CGameConnection* GetConnection() { return nullptr; }
    int GetQuickCatch() override { return 0; }
    std::span<std::uint8_t> GetGameStartRecord() override { return {}; }
    int PlaySoundRes(int resourceId, int flags) override;
    virtual int GetSilence() { return 0; }

    virtual void RelaunchSelf();
    virtual void StartHall();
    // The leave request for the own seat, the table view's end of game, then the connection closed.
    virtual void LeaveAndClose();
    virtual int LaunchSelf(const std::string& argumentText);
    // The sub-folders of "Sound/" whose names begin with 0 and with 1; -1
    // when the folder cannot be searched.
    virtual int ListVoiceFolders(std::vector<std::string>& first, std::vector<std::string>& second);
    int LoadSeatsFromStart(std::span<const std::uint8_t> startRecord) override;
    virtual std::string BuildSignedUrl(const std::string& url, int sign);

    // --- Start-up steps ---
    // The hall's command line into the launch values; 0 (after asking
    // whether to start the hall) when it has fewer than nine fields.
    int ParseHallCommandLine(const std::string& commandLine);
    // Connect, greeting and version check, with the waiting dialog's texts.
    int ConnectGameServer();
    int StartCommThread();
    void StopCommThread();

    // --- The hall ---
    // The deciphered enter record into the tables; 1 when the own record is
    // there as the command line says, so the frame may enter the table.
    int LoadEnterTableBlock(const EnterTableRecord& record);
    // The frame's window to the communication thread and to the hall.
    void RegisterGameWindow(HWND window);
    // The exit report, type 2 or 5, with the given window (0 when start-up failed).
    void ReportExitToHall(HWND window);
    // Whether the exit report was made (sent, or found no hall to go to).
    bool HasReportedExit() const { return m_exitReported; }
    // The hall's web signature for the user; empty when there is no hall or no answer in 6 s.
    std::string RequestWebSign();
    // Whether the hall's window (the link to it) still exists.
    bool IsHallWindowAlive() const;
    platform::CHallLink* HallLink() { return m_hallLink.get(); }
    // The communication thread's waiting dialog; 0 when the thread does not run.
    HWND WaitDialogWindow() const { return CommWaitDialogWindow(); }
    // A copy-data record that reached the waiting dialog (the web-signature answer).
    LRESULT OnWaitDialogCopyData(const COPYDATASTRUCT* record);
    const CKeySettings& Keys() const { return m_keys; }

    // --- Waiting dialog and message boxes ---
    void ShowWaitText(const std::string& text, int show = 1);
    int ShowWaitTextTimed(const std::string& text, int seconds);
    // The modal timed box; 1 for the first button, 2 for the second.
    int ShowTimedMessage(const std::string& message, const std::string& firstCaption, const std::string& secondCaption,
        int* countdown, int type, int extraHeight = 0, int extraWidth = 0, bool singleButton = false,
        bool alternative = false);
    int ShowTimedMessageModeless(const std::string& message, const std::string& firstCaption,
        const std::string& secondCaption, int* countdown, int type, int extraHeight = 0, int extraWidth = 0,
        bool singleButton = false, bool focusFirst = false);
    int ShowTimedMessageLink(const std::string& message, const std::string& firstCaption,
        const std::string& secondCaption, const std::string& linkAddress, int sign, int* countdown, int type,
        int extraHeight = 0, int extraWidth = 0, bool singleButton = false, bool focusFirst = false);
    // Opens an address in the user's browser from a worker thread.
    void OpenUrl(const std::string& url, int sign);
    // The clock the timed boxes count their seconds by: the system's, unless
    // a caller that drives time itself gives another (which must outlive the boxes).
    void SetBoxClock(const platform::TickClock& clock) { m_boxClock = &clock; }
    void CloseConnection() override;

    // --- The main frame ---
    void SetMainFrame(CGameFrameWnd* frame) { m_mainFrame = frame; }
    CGameFrameWnd* GetMainFrame() const { return m_mainFrame; }
    HWND GetMainWindowHandle() const;
    CGameTableView* GetTableView() const;

    // --- Launch values and the room ---
    const std::string& GetGameCode() const { return m_gameCode; }
    int GetClientVersionMajor() const override { return m_clientMajor; }
    int GetClientVersionMinor() const override { return m_clientMinor; }
    std::int32_t GetGameId() const override { return m_launch.nGameId; }
    std::string GetServerHost() const { return m_launch.serverHost; }
    std::int32_t GetRoomId() const override { return m_launch.nRoomId; }
    std::uint32_t GetHallWindow() const { return m_launch.nHallWindow; }
    std::int32_t GetUserId() const override { return m_launch.nUserId; }
    std::int32_t GetTableNo() const override { return m_launch.nTableNo; }
    std::int32_t GetMyChair() const override { return m_launch.nChair; }
    int IsLookOn() const override { return m_launch.nLookOn; }
    int IsRelaunched() const { return m_launch.nRelaunched; }
    std::string GetGameTitle() const { return m_launch.title; }
    int GetServerPort() const;
    std::int32_t GetRoomFlags() const { return m_room.nRoomFlags; }
    std::int32_t GetRoomOptions() const { return m_room.nRoomOptions; }
    void SetRoomFlags(std::int32_t flags) override { m_room.nRoomFlags = flags; }
    bool IsLeaveLocked() const { return (m_room.nRoomFlags & RoomBlock::kRoomFlagLeaveLocked) != 0; }
    bool IsSilverRoom() const { return (m_room.nRoomFlags & RoomBlock::kRoomFlagSilver) != 0; }
    int IsRandomSeatRoom() const override { return (m_room.nRoomOptions & RoomBlock::kRoomOptionRandomSeat) != 0; }
    bool HasRoomOption2() const { return (m_room.nRoomOptions & RoomBlock::kRoomOption2) != 0; }
    std::string GetRoomName() const;
    std::string GetPlaceName() const;
    std::string GetNoticeHost() const;
    std::int32_t GetRoomSerial() const { return m_room.nRoomSerial; }
    std::int32_t GetRoomEnterWord() const override { return m_room.nEnterWord; }
    std::int32_t GetNoticeInterval() const { return m_room.nNoticeInterval; }
    const RoomBlock& Room() const { return m_room; }
    const TableBlock& Table() const { return m_table; }
    bool IsSmallScreen() const { return m_smallScreen; }
    bool IsStandAlone() const { return m_standAlone; }
    int IsInTable() const { return m_inTable; }
    void SetInTable(int inTable) override { m_inTable = inTable; }
    void SetGameRanAtDisconnect(bool ran) { m_gameRanAtDisconnect = ran; }
    bool GameRanAtDisconnect() const { return m_gameRanAtDisconnect; }
    void SetRequiredVersion(int major, int minor);
    std::string& AdvertText() { return m_advertText; }

    // --- Paths and addresses (GBK) ---
    std::string GetExeDir() const;
    std::string GetTempDir() const; // made on every call
    std::string GetGameIniPath() const;
    std::string GetSkinIniPath() const;
    std::string GetHallIniPath() const;
    std::string GetUserDataPath() const;
    std::string GetPortraitDir() const;
    std::string GetRulesUrl() const;
    std::string GetSkinsWebUrl() const;
    std::string GetAdvertUrl() const;
    // The platform's web host, ending in a slash: WebBase of the game's
    // settings (section WEB), else the default.
    std::string GetWebBaseUrl() const;

    // --- The people at the table ---
    CSeatTables& GetSeatTables() override { return m_seats; }
    const CSeatTables& Seats() const { return m_seats; }
    const PlayerRecord* FindPlayer(std::int32_t userId) const override { return m_seats.FindPlayer(userId); }
    int GetChairOfUser(std::int32_t userId) const override { return m_seats.GetChairOfUser(userId); }
    std::string GetSeatDisplayName(int chair) const { return m_seats.GetSeatDisplayName(chair); }
    std::string GetUserName(std::int32_t userId) const { return m_seats.GetUserName(userId); }
    CPortraitLists& Portraits() { return m_portraits; }
    void LoadPortrait(std::int32_t userId) override;
    void LoadSeatPortraits() override;

    // --- What the notice dispatcher reaches ---
    void PostHallNotice(std::int32_t word) override;
    void DisconnectConnection() override;
    void SetTableOpen(bool open) override;
    void HideWaitText() override { ShowWaitText(std::string(), 0); }
    bool HasMainWindow() const override { return m_mainFrame != nullptr; }
    void ShowTimedMessageModeless(const ModelessBoxSettings& box) override;
    int PointsToPixelsY(int points) const override;
    CNoticeChatPane* GetChatPane() override;
    CNoticePlayerList& GetPlayerList() override;
    CNoticeTablePane* GetTablePane() override;

    // The modeless box settings of the texts, captions, countdown and type;
    // the box's opening adds the application's hooks.
    ModelessBoxSettings MakeModelessBox(const std::string& message, const std::string& firstCaption,
        const std::string& secondCaption, int countdown, int type);

private:
    // The communication thread's id and its waiting dialog's window; 0 when it does not run.
    static DWORD CommThreadId();
    static HWND CommWaitDialogWindow();
    void ConnectHallLink();
    void AskToStartHall();
    TimedBoxSettings MakeBox(const std::string& message, const std::string& firstCaption,
        const std::string& secondCaption, int countdown, int type);

    const std::string m_gameCode;
    const int m_defaultPort;
    const int m_clientMajor;
    const int m_clientMinor;
    bool m_smallScreen = false;
    const bool m_standAlone = false; // never set: the client always runs under the hall
    bool m_relaunchOnExit = false; // never set either
    int m_requiredMajor = 0;
    int m_requiredMinor = 0;
    bool m_gameRanAtDisconnect = false;
    int m_inTable = 0;

    HallCommandLine m_launch;
    RoomBlock m_room;
    TableBlock m_table;
    CSeatTables m_seats;
    CPortraitLists m_portraits;
    CSignRequestList m_signRequests;
    std::string m_advertText;
    CKeySettings m_keys;

    std::unique_ptr<platform::CHallLink> m_hallLink;
    std::atomic<bool> m_exitReported { false };
    CGameFrameWnd* m_mainFrame = nullptr;
    const platform::TickClock* m_boxClock = &platform::SystemClock();
};
