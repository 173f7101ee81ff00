// CVariantScene: the start button. The player tells the server he is ready
// for the next hand; the server tells only the others, so the client echoes
// the ready notice to its own dispatcher (chat line, plate and ready mark).
// A refused start leaves nothing to play at this table: the reason is shown
// and the window closes.
#include "client/net/GameConnection.h"
#include "client/net/RequestBodies.h"
#include "engine/scene/Entity.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/VariantScene.h"
#include "resources/SoundIds.h"

#include <string>

using namespace mjscene;

void CVariantScene::OnStartClicked()
{
    CGameConnection* connection = Context().GetConnection();
    if (Context().IsLookOn() != 0 || connection == nullptr)
        return;
    std::string text;
    if (connection->SendReady(text) != 1) {
        Context().CloseOnRefusedStart(text);
        return;
    }
    PlayAppSound(resources::IDW_CLICK, resources::kSoundAsyncResource);
    if (CImageButton* start = Button(VB_START))
        ShowImageButton(*start, 0);
    const auto echo = BuildHeaderBody(Context().GetRequestIdentity(GetPlayerCount()).own);
    Context().DispatchOwnReady(echo);
    nAutoPlayTick = 0;
    const CEntity* banner = FindEntity(AutoPlayBanner());
    if (banner == nullptr || !banner->IsVisible())
        SetAutoPlayState(0);
}
