// CVariantScene: the joker showing itself over the own drawn tile, on the
// table display, so that the joker is seen before it can be thrown or
// dragged away.
#include "mahjong/scene/TableDisplay.h"
#include "mahjong/scene/VariantScene.h"

void CVariantScene::ShowJokerAnimation()
{
    m_display->ShowJokerAnimation();
}
