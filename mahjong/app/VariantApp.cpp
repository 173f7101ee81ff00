/*
 * Joins the application's long-lived members into one working game and carries the player's
 * settings between the ini file and memory. The constructor links connection, table description,
 * scene and seat labels to this object or to each other. InitInstance loads the settings before
 * the base start-up and creates the window last; ExitInstance saves them before disconnecting and
 * running the base exit.
 */
#include "mahjong/app/VariantApp.h"

#include "mahjong/app/AppSceneContext.h"
#include "mahjong/app/MainFrame.h"
#include "mahjong/display/DisplayChoice.h"
#include "platform/base/Profile.h"

#include <string>

CVariantApp::CVariantApp()
    : CMJGameApp("Korvo", kDefaultPort, 4, 0)
    , m_skin(GetGameIniPath(), GetExeDir())
    , m_dispatcher(*this)
    , m_game(mjdisplay::TableDisplays())
    , m_seatLabels(this)
{
    m_connection.SetApp(this);
    m_desc.SetHost(this);
    m_desc.SetDescHost(this);
    m_game.SeatMap().SetHost(this);
    m_game.SetContext(AppSceneContext());
    m_seatLabels.SetGame(&m_game);
    // The language is asked for at each call, so the labels follow the current setting rather than
    // a copy taken here.
    m_seatLabels.SetLanguageSource([this] { return GetLanguage(); });
}

CVariantApp::~CVariantApp()
{
    // Runs while the dispatcher, description and scene still exist; members are destroyed only
    // after this body ends.
    m_connection.Disconnect();
    ReleaseMainWindow();
}

BOOL CVariantApp::InitInstance(const std::string& commandLine)
{
    LoadGameSet();
    SetPlayerCount(kPlayerCount);
    if (!CMJGameApp::InitInstance(commandLine))
        return FALSE;
    return CreateMainWindow() != 0 ? TRUE : FALSE;
}

int CVariantApp::ExitInstance()
{
    SaveGameSet();
    m_connection.Disconnect();
    return CMJGameApp::ExitInstance();
}

void CVariantApp::LoadGameSet()
{
    const std::string file = GetGameIniPath();
    // A missing key takes the default given here: 1 for QuickCatch, 0 for the next three.
    m_quickCatch = static_cast<int>(GetPrivateProfileInt("GAMESET", "QuickCatch", 1, file.c_str()));
    m_silence = static_cast<int>(GetPrivateProfileInt("GAMESET", "Silence", 0, file.c_str()));
    m_rejectKanPaiAsk = static_cast<int>(GetPrivateProfileInt("GAMESET", "RejectKanPaiAsk", 0, file.c_str()));
    m_language = static_cast<int>(GetPrivateProfileInt("GAMESET", "Language", 0, file.c_str()));
    // Read only: the table the player chose by hand stays as the file says.
    m_game.DeclareDisplayMode(
        static_cast<int>(GetPrivateProfileInt("GAMESET", "DisplayMode", CMJScene::kDisplayMode, file.c_str())));
}

void CVariantApp::SaveGameSet()
{
    const std::string file = GetGameIniPath();
    const std::pair<const char*, int> values[] = {
        { "QuickCatch", m_quickCatch },
        { "Silence", m_silence },
        { "RejectKanPaiAsk", m_rejectKanPaiAsk },
        { "Language", m_language },
    };
    for (const auto& [key, value] : values)
        WritePrivateProfileString("GAMESET", key, std::to_string(value).c_str(), file.c_str());
}

int CVariantApp::CreateMainWindow()
{
    return CreateFrameWindow(std::make_unique<CMainFrame>(*this));
}
