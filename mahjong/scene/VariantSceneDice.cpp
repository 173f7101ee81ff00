// CVariantScene: the dice that open a hand, thrown on the table display (the
// engine's roll on tracks, or the classic view's blocking roll), and taken
// off the table with the hand.
#include "mahjong/scene/TableDisplay.h"
#include "mahjong/scene/VariantScene.h"

void CVariantScene::ThrowDice()
{
    m_display->ThrowDice();
}

void CVariantScene::HideDice()
{
    // Their roll is long over: the result closes only between hands.
    for (int i = 0; i < 4; ++i) {
        if (CEntity* die = FindEntity(DiceEntity(i)))
            ShowEntity(die, 0);
    }
}
