#include "client/generic/GenericGameApp.h"

#include "platform/ui/UiText.h"

CGenericGameApp::CGenericGameApp()
    : CGameApp("Korvo", kDefaultPort, 4, 0)
    , m_dispatcher(*this)
    , m_skin(GetGameIniPath(), GetExeDir())
    , m_startRecord(kStartRecordSize, 0)
{
    m_connection.SetApp(this);
}

CGenericGameApp::~CGenericGameApp()
{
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
    m_frame->setWindowTitle(platform::ui::ToQString(GetGameTitle()));
    m_frame->showMaximized();
    m_frame->raise();
    m_frame->activateWindow();
    return TRUE;
}

int CGenericGameApp::ExitInstance()
{
    m_connection.Disconnect();
    return CGameApp::ExitInstance();
}
