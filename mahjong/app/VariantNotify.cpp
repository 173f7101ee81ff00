#include "mahjong/app/VariantNotify.h"

#include "engine/input/ImageButton.h"
#include "foundation/WireReader.h"
#include "mahjong/game/VariantScene.h"
#include "mahjong/notices/GameOverFlag.h"

int CVariantNotify::OnPlayerReady(Body body)
{
    if (CMJNotifyDispatcher::OnPlayerReady(body) == 0)
        return 0;
    if (auto* game = dynamic_cast<CVariantScene*>(Game()))
        game->ShowReadyMark(CWireReader::LoadI32(body.data() + 12));
    return 1;
}

int CVariantNotify::OnGameOver(Body body)
{
    if (CMJNotifyDispatcher::OnGameOver(body) == 0)
        return 0;
    mjnotice::SetGameOver();
    if (auto* game = dynamic_cast<CVariantScene*>(Game()))
        if (CImageButton* start = game->Button(mjscene::VB_START))
            game->ShowImageButton(*start, 0);
    return 1;
}
