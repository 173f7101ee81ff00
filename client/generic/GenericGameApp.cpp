/*
 * Starts and ends the generic client around one connection, one dispatcher, one skin manager and
 * one main window. InitInstance makes the window only after the framework's start-up has
 * succeeded, and both ExitInstance and the destructor close the connection first.
 */
#include "client/generic/GenericGameApp.h"

#include "client/app/ClientProgram.h"
#include "client/app/SoundResources.h"
#include "platform/base/Profile.h"

CGenericGameApp::CGenericGameApp()
    : CGameApp("Korvo", kDefaultPort, 4, 0)
    , m_dispatcher(*this)
    , m_skin(GetGameIniPath(), GetExeDir())
    , m_startRecord(kStartRecordSize, 0)
    , m_silence(static_cast<int>(GetPrivateProfileInt("GAMESET", "Silence", 0, GetGameIniPath().c_str())))
{
    m_connection.SetApp(this);
}

int CGenericGameApp::PlaySoundRes(int resourceId, int flags)
{
    if (GetSilence())
        return 0;
    return PlaySoundResourceEx(resourceId, static_cast<unsigned>(flags));
}

CGenericGameApp::~CGenericGameApp()
{
    // The connection ends while the frame still stands, and the frame goes before the skin and
    // dispatcher members, which it can reach through its application reference.
    m_connection.Disconnect();
    m_frame.reset();
}

BOOL CGenericGameApp::InitInstance(const std::string& commandLine)
{
    if (!CGameApp::InitInstance(commandLine))
        return FALSE;
    m_frame = MakeFrame();
    SetMainFrame(m_frame.get());
    m_frame->OnCreate();
    RegisterGameWindow(m_frame->Handle());
    ShowMainFrame(*m_frame, GetGameTitle());
    return TRUE;
}

int CGenericGameApp::ExitInstance()
{
    m_connection.Disconnect();
    return CGameApp::ExitInstance();
}
