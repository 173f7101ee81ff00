// The frame's skins menu and the switch to another skin.
#include "client/app/GameApp.h"
#include "client/app/GameFrameWnd.h"
#include "client/net/CommMessages.h"
#include "client/ui/SkinLibrary.h"
#include "client/ui/SkinManager.h"
#include "foundation/DailyLog.h"
#include "platform/base/Paths.h"
#include "platform/messages/Messages.h"
#include "platform/ui/Cursors.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstring>
#include <exception>

LRESULT CGameFrameWnd::OnSkinMenu(const void* record)
{
    CSkinManager* skin = m_app.GetSkinManager();
    if (skin == nullptr)
        return 1;
    std::int32_t offset = 0;
    if (record != nullptr)
        std::memcpy(&offset, static_cast<const std::uint8_t*>(record) + 12, sizeof offset);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : frameGeometry().right();
    const int x = std::min(screenWidth, frameGeometry().right());
    const int y = frameGeometry().top() + offset;
    const UINT command = skin->ShowSkinMenu(x, y, GetSkinMenuOwner());
    if (command > 0)
        PostMessage(Handle(), WM_SKIN_COMMAND, command, 0);
    return 1;
}

void CGameFrameWnd::OnSkinCommand(int command)
{
    platform::ui::WaitCursor waitCursor;
    CSkinManager* skin = m_app.GetSkinManager();
    if (command == kMoreSkinsCommand) {
        m_app.OpenUrl(m_app.GetSkinsWebUrl(), 0);
        return;
    }
    if (skin == nullptr || command < kFirstSkinCommand || command > kLastSkinCommand)
        return;
    const std::string path = skin->GetSkinPathOfIndex(command - kFirstSkinCommand);
    // The skin in use, or one whose file has gone, changes nothing.
    if (path.empty() || !platform::FileExists(path) || skin->IsCurrent(path))
        return;
    if (!isMinimized())
        m_stateBeforeSkinSwitch = windowState() & ~(Qt::WindowMinimized | Qt::WindowActive);
    showMinimized();
    skin->SetPendingPath(path);
    SetFrameTimer(kSkinTimer, 1);
}

void CGameFrameWnd::ApplyPendingSkin()
{
    KillFrameTimer(kSkinTimer);
    CSkinManager* skin = m_app.GetSkinManager();
    try {
        if (skin != nullptr) {
            const std::string path = skin->GetPendingPath();
            skin->SavePath(path);
            // The dialog lives on this thread: the send is a call, and the copy is the dialog's.
            const HWND dialog = m_app.WaitDialogWindow();
            if (dialog != 0 && IsWindow(dialog))
                SendMessage(dialog, WM_SKIN_COMMAND, reinterpret_cast<WPARAM>(new std::string(path)), 0);
            SkinSwitch(path.c_str(), 1);
            ApplySkin();
        }
    } catch (const std::exception& error) {
        WriteLog("the skin switch failed: %s", error.what());
    }
    // Whatever happened, the frame comes back as it was before the switch
    // (a maximised frame stays maximised) and every pane lays itself out again.
    setWindowState(m_stateBeforeSkinSwitch);
    show();
    updateGeometry();
    update();
}
