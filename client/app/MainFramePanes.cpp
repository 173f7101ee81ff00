#include "client/app/MainFramePanes.h"

#include "client/app/FrameMessages.h"
#include "client/app/GameApp.h"
#include "client/app/GameFrameWnd.h"
#include "platform/messages/Messages.h"

namespace {

CGameFrameWnd* MainFrame()
{
    CGameApp* app = CGameApp::Current();
    return app ? app->GetMainFrame() : nullptr;
}

} // namespace

void AppendChatText(const std::string& markup)
{
    CGameFrameWnd* frame = MainFrame();
    if (frame == nullptr)
        return;
    // The chat pane is a window of its own: the text reaches it as a message.
    auto* pane = dynamic_cast<platform::MessageTarget*>(frame->GetChatView());
    if (pane != nullptr)
        SendMessage(pane->Handle(), WM_CHAT_APPEND, reinterpret_cast<WPARAM>(&markup), 0);
}

CGameTableView* GetMainTableView()
{
    CGameFrameWnd* frame = MainFrame();
    return frame ? frame->GetTableView() : nullptr;
}
