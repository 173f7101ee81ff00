// CVariantScene: the start button. The player tells the server he is ready
// for the next hand; the server tells only the others, so the client echoes
// the ready notice to its own dispatcher (chat line, plate and ready mark).
// A refused start leaves nothing to play at this table: the reason is shown
// and the window closes.
#include "client/app/GameApp.h"
#include "client/app/GameFrameWnd.h"
#include "client/net/GameConnection.h"
#include "client/net/RequestBodies.h"
#include "engine/scene/Entity.h"
#include "mahjong/app/MJGameApp.h"
#include "mahjong/app/MJNotifyDispatcher.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/VariantScene.h"
#include "platform/messages/Messages.h"
#include "platform/messages/WindowMessages.h"
#include "platform/ui/MessageBox.h"
#include "resources/SoundIds.h"

#include <string>

using namespace mjscene;

void CVariantScene::OnStartClicked()
{
    CMJGameApp* app = CMJGameApp::CurrentMJ();
    CGameConnection* connection = app != nullptr ? app->GetConnection() : nullptr;
    if (Context().IsLookOn() != 0 || connection == nullptr)
        return;
    std::string text;
    if (connection->SendReady(text) != 1) {
        const HWND window = app->GetMainWindowHandle();
        platform::ui::MessageBox(
            app->GetMainFrame(), text, app->GetGameTitle(), platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
        PostMessage(window, WM_CLOSE, 0, 0);
        return;
    }
    PlayAppSound(resources::IDW_CLICK, resources::kSoundAsyncResource);
    if (CImageButton* start = Button(VB_START))
        ShowImageButton(*start, 0);
    const RequestHeader own { app->GetUserId(), app->GetRoomId(), app->GetTableNo(), app->GetMyChair() };
    const auto echo = BuildHeaderBody(own);
    if (auto* dispatcher = dynamic_cast<CMJNotifyDispatcher*>(app->GetNotifyDispatcher()))
        dispatcher->OnPlayerReady(CMJNotifyDispatcher::Body(echo.data(), echo.size()));
    nAutoPlayTick = 0;
    const CEntity* banner = FindEntity(AutoPlayBanner());
    if (banner == nullptr || !banner->IsVisible())
        SetAutoPlayState(0);
}
