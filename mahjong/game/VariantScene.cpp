#include "mahjong/game/VariantScene.h"

#include "mahjong/app/MJGameApp.h"
#include "mahjong/game/MJGameDesc.h"

CMJGameDesc* CVariantScene::GetTableDesc() const
{
    CMJGameApp* app = CMJGameApp::CurrentMJ();
    return app ? app->GetTableDesc() : nullptr;
}

bool CVariantScene::GetHandRect(int position, RECT& rect)
{
    // The hands are laid out by the table; until then no plate has a place.
    (void)position;
    rect = RECT {};
    return false;
}

int CVariantScene::GetDealerChair()
{
    const CMJGameDesc* desc = GetTableDesc();
    return desc ? desc->GetDealerChair() : 0;
}
