/*
 * Drives the client from launch to exit and gives its other parts one place to ask for launch
 * values, room data, paths and windows. InitInstance opens the log, loads keys and skin, reads the
 * hall's command line, starts the communication thread and then connects; a failure in one of the
 * last three steps ends the start. The command line fills m_launch and the room words in m_room,
 * which the getters for ports, paths and addresses read afterwards. Connection, skin manager and
 * table view can be null, so the code here tests them before calling into them.
 */
#include "client/app/GameApp.h"

#include "client/app/GameFrameWnd.h"
#include "client/hall/HallFiles.h"
#include "client/net/GameConnection.h"
#include "client/ui/GameTableView.h"
#include "client/ui/ScreenUnits.h"
#include "client/ui/SkinManager.h"
#include "foundation/DailyLog.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioLog.h"
#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/hall/HallLog.h"
#include "platform/messages/ModalWait.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringTable.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

namespace {

// Not an owning pointer: the constructor sets it and the destructor of the same object clears it,
// so Current() gives null outside an application's lifetime.
CGameApp* g_currentApp = nullptr;

constexpr const char* kDefaultWebBase = "http://127.0.0.1/";
constexpr std::size_t kSettingChars = 259;

// Strips spaces only; tabs and line ends stay. For "  ab " first is 2 and the last non-space is at
// 3, so 3 - 2 + 1 = 2 characters are kept. Text made of spaces alone gives an empty string, which
// the early return handles because npos cannot be used as a start.
std::string Trimmed(std::string text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int ScreenHeight()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

} // namespace

CGameApp::CGameApp(std::string gameCode, int defaultPort, int clientMajor, int clientMinor)
    : m_gameCode(std::move(gameCode))
    , m_defaultPort(defaultPort)
    , m_clientMajor(clientMajor)
    , m_clientMinor(clientMinor)
{
    const int height = ScreenHeight();
    // A height of 0 means that no screen was found and must not count as a small one. A height of
    // 600 is still small, 601 is not.
    m_smallScreen = height > 0 && height <= kSmallScreenHeight;
    // Table and chair read as -1 until ParseHallCommandLine replaces m_launch as a whole.
    m_launch.nTableNo = -1;
    m_launch.nChair = -1;
    g_currentApp = this;
}

CGameApp::~CGameApp()
{
    // The relaunch-on-exit flag is never set, so nothing is started here.
    m_hallLink.reset();
    // If another application object was made later, the pointer is already that object's and has
    // to stay.
    if (g_currentApp == this)
        g_currentApp = nullptr;
}

CGameApp* CGameApp::Current()
{
    return g_currentApp;
}

BOOL CGameApp::InitInstance(const std::string& commandLine)
{
    InitLog("Game", kLogFlags);
    // The text goes through "%s" so that a percent sign in it is not taken for a format. InitLog
    // comes first because these writers and the steps below write to the log.
    platform::SetHallLogWriter([](const char* text) { WriteLog("%s", text); });
    platform::audio::SetAudioLogWriter([](const char* text) { WriteLog("%s", text); });
    m_keys = CKeySettings::Load();
    // The skin has to be loaded before StartCommThread, which hands the skin's path to the new
    // thread.
    if (CSkinManager* skin = GetSkinManager())
        skin->Load();
    // Every box is captioned with the program's title: its own name until
    // the hall's command line gives the title.
    if (const char* name = resources::FindResourceString(resources::IDS_MAINFRAME))
        platform::ui::SetProgramCaption(name);
    if (!ParseHallCommandLine(commandLine))
        return FALSE;
    if (!m_launch.title.empty())
        platform::ui::SetProgramCaption(m_launch.title);
    // POSIX sockets and Qt's rich text need no start-up of their own.
    if (!StartCommThread())
        return FALSE;
    return ConnectGameServer() ? TRUE : FALSE;
}

// Runs after a failed start too, so it must cope with steps that were not reached: the skin hook
// may give null, and StopCommThread returns at once when there is no thread.
int CGameApp::ExitInstance()
{
    if (CSkinManager* skin = GetSkinManager())
        skin->Unload();
    platform::audio::CloseAudioDevice();
    CloseLog();
    StopCommThread();
    return 0;
}

// Returns 1 with the connection open and the version accepted, else 0. It relies on
// StartCommThread having run: the waiting texts are posted to that thread, and the connection is
// given its id for notices. Failures to connect and refused versions share one exit path, which
// logs and shows the reason and reports the exit to the hall.
int CGameApp::ConnectGameServer()
{
    if (m_standAlone)
        return 1;
    CGameConnection* connection = GetConnection();
    if (connection == nullptr)
        return 0;
    ShowWaitText("正在连接游戏服务器......");
    connection->LoadProxySettings(GetHallIniPath());
    std::string text;
    int proxyFailed = 0;
    int connected = 0;
    // When the codec cannot be set up no connection is tried; proxyFailed is then still 0, so the
    // general server text is shown rather than the proxy one.
    if (connection->SetupCodec()) {
        connection->SetNoticeThreadId(CommThreadId());
        const std::string host = GetServerHost();
        connected = connection->Connect(host.c_str(), host.c_str(), GetServerPort(), proxyFailed);
    }
    if (!connected) {
        if (proxyFailed) {
            char buffer[256];
            std::snprintf(buffer, sizeof buffer, "无法连接代理服务器【%s】，请检查设置是否正确。",
                connection->GetProxyHost().c_str());
            text = buffer;
        } else {
            text = "无法连接游戏服务器，请稍后再试。";
        }
    } else {
        int requiredMajor = 0;
        int requiredMinor = 0;
        // The check's result replaces the connect result, so a refused version leaves through the
        // failure block below, with text passed in to carry the reason.
        connected = connection->CheckVersion(text, requiredMajor, requiredMinor);
        // Stored even when the check fails, because ReportExitToHall builds the server's version
        // for the hall from these two numbers.
        SetRequiredVersion(requiredMajor, requiredMinor);
    }
    if (!connected) {
        WriteLog("start-up ends: %s", text.c_str());
        ShowWaitText(text);
        // Keeps the reason on screen for 3000 ms before the start is given up. The report after it
        // passes window 0, as for any failed start-up.
        platform::ModalSleep(kConnectFailureShowMs);
        ReportExitToHall(0);
        return 0;
    }
    ShowWaitText(std::string(), 0);
    return 1;
}

void CGameApp::SetRequiredVersion(int major, int minor)
{
    m_requiredMajor = major;
    m_requiredMinor = minor;
}

// The timer id doubles as the flag: callers should test only for non-zero. Without a frame or
// table view the answer is 0, no game.
int CGameApp::IsGameRunning() const
{
    const CGameTableView* view = GetTableView();
    return view ? static_cast<int>(view->GameTimerId()) : 0;
}

int CGameApp::PlaySoundRes(int resourceId, int flags)
{
    (void)resourceId;
    (void)flags;
    return 0;
}

// The leave request needs the open connection, so CloseConnection has to come last. Either object
// may be missing, and the remaining steps still run.
void CGameApp::LeaveAndClose()
{
    if (CGameConnection* connection = GetConnection())
        connection->Leave(GetUserId(), GetMyChair());
    if (CGameTableView* view = GetTableView())
        view->OnGameOver();
    CloseConnection();
}

// Appends to both lists without clearing them, so a caller that reuses its vectors gets the old
// names as well. A folder "0a" goes to first, "1b" to second and "2c" to neither. The result is 1
// even when nothing matched.
int CGameApp::ListVoiceFolders(std::vector<std::string>& first, std::vector<std::string>& second)
{
    const std::string folder = GetExeDir() + "Sound/";
    if (!platform::DirectoryExists(folder))
        return -1;
    for (const platform::DirEntry& entry : platform::ListFolder(folder, "*.*")) {
        // The empty-name test must stay ahead of the entry.name[0] checks below.
        if (!entry.isDirectory || entry.name == "." || entry.name == ".." || entry.name.empty())
            continue;
        if (entry.name[0] == '0')
            first.push_back(entry.name);
        else if (entry.name[0] == '1')
            second.push_back(entry.name);
    }
    return 1;
}

int CGameApp::LoadSeatsFromStart(std::span<const std::uint8_t> startRecord)
{
    return m_seats.LoadSeatsFromStart(startRecord, GetUserId(), m_launch.nChair, m_launch.nTableNo, m_table);
}

void CGameApp::CloseConnection()
{
    if (CGameConnection* connection = GetConnection())
        connection->Disconnect();
}

void CGameApp::DisconnectConnection()
{
    CloseConnection();
}

HWND CGameApp::GetMainWindowHandle() const
{
    return m_mainFrame ? m_mainFrame->Handle() : 0;
}

CGameTableView* CGameApp::GetTableView() const
{
    return m_mainFrame ? m_mainFrame->GetTableView() : nullptr;
}

void CGameApp::SetTableOpen(bool open)
{
    if (m_mainFrame)
        m_mainFrame->SetTableOpen(open);
}

CNoticeChatPane* CGameApp::GetChatPane()
{
    return m_mainFrame ? m_mainFrame->GetChatView() : nullptr;
}

CNoticePlayerList& CGameApp::GetPlayerList()
{
    // The dispatcher only runs from the frame's notice handler, and every
    // frame that enters a table has a player list.
    return *m_mainFrame->GetPlayerView();
}

CNoticeTablePane* CGameApp::GetTablePane()
{
    return GetTableView();
}

// The leading :: selects the free function; without it the method would call itself without end.
int CGameApp::PointsToPixelsY(int points) const
{
    return ::PointsToPixelsY(points);
}

// A launch port of 0 stands for none given and falls back to the port passed to the constructor.
int CGameApp::GetServerPort() const
{
    return m_launch.nServerPort != 0 ? m_launch.nServerPort : m_defaultPort;
}

std::string CGameApp::GetRoomName() const
{
    return platform::GbkFromField(m_room.szRoomName, sizeof m_room.szRoomName);
}

std::string CGameApp::GetPlaceName() const
{
    return platform::GbkFromField(m_room.szPlaceName, sizeof m_room.szPlaceName);
}

std::string CGameApp::GetNoticeHost() const
{
    return platform::GbkFromField(m_room.szNoticeHost, sizeof m_room.szNoticeHost);
}

// The portrait id comes from the seat tables, so the user's record has to be loaded there before
// this call can find it.
void CGameApp::LoadPortrait(std::int32_t userId)
{
    m_portraits.LoadPortrait(m_seats.GetPortraitId(userId), GetPortraitDir());
}

void CGameApp::LoadSeatPortraits()
{
    m_portraits.LoadSeatPortraits(m_seats, GetPortraitDir());
}

std::string CGameApp::GetExeDir() const
{
    return platform::GetProgramFolder();
}

// Creates the folder each time, so it comes back if it was deleted while the client runs. The
// outcome of the creation is not reported to the caller.
std::string CGameApp::GetTempDir() const
{
    const std::string folder = GetExeDir() + "temp/";
    platform::CreateFolders(folder);
    return folder;
}

std::string CGameApp::GetGameIniPath() const
{
    return GetExeDir() + m_gameCode + ".ini";
}

std::string CGameApp::GetSkinIniPath() const
{
    return platform::GbkTruncate(platform::ReadProfileString("SKIN", "Path", "", GetGameIniPath()), kSettingChars);
}

std::string CGameApp::GetHallIniPath() const
{
    return GetHallFolder() + "VeruDera.ini";
}

std::string CGameApp::GetUserDataPath() const
{
    return GetHallFolder() + "users/" + std::to_string(GetUserId()) + ".dat";
}

std::string CGameApp::GetPortraitDir() const
{
    return GetHallFolder() + "Share/Image/portrait/";
}

// Falls back to the default twice: ReadProfileString supplies it for a missing entry, and the
// empty test supplies it for an entry of spaces only. That test also guards base.back(), which
// must not be called on an empty string. An entry " x " gives "x/", so the callers append their
// paths without a slash of their own.
std::string CGameApp::GetWebBaseUrl() const
{
    std::string base = Trimmed(platform::ReadProfileString("WEB", "WebBase", kDefaultWebBase, GetGameIniPath()));
    if (base.empty())
        base = kDefaultWebBase;
    if (base.back() != '/')
        base += '/';
    return base;
}

std::string CGameApp::GetRulesUrl() const
{
    return GetWebBaseUrl() + "rules/" + m_gameCode + ".html";
}

std::string CGameApp::GetSkinsWebUrl() const
{
    return GetWebBaseUrl() + "skin/" + m_gameCode + "/";
}

// An ADVERT entry in the game's settings wins and is returned as it stands, without the game's id.
// Otherwise the address is built on the room's base; game id 12 ends it in
// "/advert/window/12/kx.htm". Since m_room supplies the base, the result can change once an enter
// record has been loaded.
std::string CGameApp::GetAdvertUrl() const
{
    const std::string advert = Trimmed(
        platform::GbkTruncate(platform::ReadProfileString("ADVERT", "WWW3", "", GetGameIniPath()), kSettingChars));
    if (!advert.empty())
        return advert;
    return platform::GbkFromField(m_room.szAdvertBase, sizeof m_room.szAdvertBase) + "/advert/window/"
        + std::to_string(GetGameId()) + "/kx.htm";
}
