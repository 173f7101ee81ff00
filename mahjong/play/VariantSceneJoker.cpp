// CVariantScene: the joker showing itself over the own drawn tile. The
// drawn tile is marked, the joker's animation plays once just above it, and
// the own hand ignores the pointer for a second, so that the joker is seen
// before it can be thrown or dragged away.
#include "engine/objects/EngineControl.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/classic/ClassicTable.h"
#include "mahjong/game/SceneContext.h"
#include "mahjong/game/VariantScene.h"

using namespace mjscene;

namespace {

constexpr LONG kMuteMs = 1000;
constexpr LONG kAboveSlot = 22;
constexpr LONG kAboveSlotCompact = 17;
constexpr LONG kAnimationZ = 100000;
constexpr LONG kOnce = 1;

} // namespace

void CVariantScene::ShowJokerAnimation()
{
    // The classic table marks the tile in its view and ends the mark on its own timer.
    if (CClassicTable* classic = ClassicTable()) {
        classic->ShowJokerAnimation();
        return;
    }
    if (GetScreenWidth() <= 0 || GetScreenHeight() <= 0)
        return;
    CHands& hands = Table().Hands();
    TileRecord& drawn = hands.Record(kOwnPosition, 0);
    drawn.nSort = 1;
    ApplyWait(kMuteMs, EV_JOKER_EFFECT_END, EventData(), 0, 0);

    const CTableLayout& layout = Table().Layout();
    const bool compact = layout.IsCompact();
    const RECT rect = layout.GetHandRect(kOwnPosition);
    const LONG x = rect.left + drawn.x + layout.Metrics().nLargeWidth / 2;
    const LONG y = hands.GetTileY(0) - (compact ? kAboveSlotCompact : kAboveSlot);
    const char* name = compact ? "财神动画800" : "财神动画";
    CImageEntity* joker = CreateImageEntityEx(kLayerTable, x, y, GetPictureByName(name, 0), "", 0xFF00FF);
    if (joker != nullptr) {
        joker->SetZ(kAnimationZ);
        ShowEntity(joker, 1);
        joker->Refresh();
        const LONG chain = NewEventId();
        ApplyFrameAnimation(joker, 0, kOnce, 0, chain, 0, EventData(), 0);
        ApplyDestroy(joker, chain, 0, 0, EventData());
    }

    if (Context().IsLookOn() != 0)
        return;
    // The pointer's handlers come back with the effect's end.
    for (int i = 1; i < kTileControls; ++i) {
        CEngineControl* control = TileControl(i);
        if (control == nullptr || control->GetEntityId() == 0)
            continue;
        for (const int n : { kInputEnter, kInputLeave, kInputRightDown, kInputRightUp, kInputRightDrag })
            SetControlEvent(control, n, 0);
    }
}
