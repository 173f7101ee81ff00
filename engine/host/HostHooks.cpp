/*
 * Connects the engine's process-wide hooks to one table view and disconnects them again.
 * Installing records the view and sets six callbacks; removal clears them only for the view on
 * record, so the latest installed view owns them.
 */
#include "engine/host/HostHooks.h"

#include "client/app/GameApp.h"
#include "client/app/MainFramePanes.h"
#include "engine/core/EngineHostHooks.h"
#include "engine/host/KxGameTableView.h"
#include "platform/messages/Messages.h"
#include "platform/ui/MessageBox.h"

#include <QCursor>
#include <string>

namespace {

// Kept only to compare addresses; the callbacks hold their own pointer to the view.
const CKxGameTableView*& InstalledView()
{
    static const CKxGameTableView* view = nullptr;
    return view;
}

} // namespace

void InstallHostHooks(CKxGameTableView& view)
{
    InstalledView() = &view;
    // Captured raw by three callbacks, so the view must remove its hooks before it dies, as its
    // destructor does.
    CKxGameTableView* host = &view;
    SetMessageBoxHandler([host](std::string_view text, std::string_view caption) {
        platform::ui::MessageBox(host->window(), text, caption, platform::ui::MB_OK | platform::ui::MB_ICONERROR);
    });
    SetMainWindowVisibleQuery([host] { return host->window()->isVisible(); });
    SetEngineTimerKiller([host] { host->KillEngineTimers(); });
    SetCursorPlacer([](int x, int y) { QCursor::setPos(x, y); });
    SetChatTextSink([](std::string_view text) { AppendChatText(std::string(text)); });
    SetMainWindowQuitter([] {
        const CGameApp* app = CGameApp::Current();
        const HWND main = app != nullptr ? app->GetMainWindowHandle() : 0;
        // Without a main window there is no application loop to end.
        if (main != 0)
            PostMessage(main, WM_QUIT, 0, 0);
    });
}

void RemoveHostHooks(const CKxGameTableView& view)
{
    // With view A installed, then B, destroying A stops here and B's hooks stay.
    if (InstalledView() != &view)
        return;
    InstalledView() = nullptr;
    SetMessageBoxHandler(nullptr);
    SetMainWindowVisibleQuery(nullptr);
    SetEngineTimerKiller(nullptr);
    SetCursorPlacer(nullptr);
    SetChatTextSink(nullptr);
    SetMainWindowQuitter(nullptr);
}
