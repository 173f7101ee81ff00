// CVariantScene: the dice roll that opens a hand. Dice 1 and 3 roll on the
// left, 2 and 4 on the right, each pair on a chain of its own: a roll
// advances the die's track one frame every 60 ms, then the die is held a
// second; the end of the last hold goes on to the deal.
#include "engine/objects/Apply.h"
#include "engine/scene/TrackEntity.h"
#include "foundation/DailyLog.h"
#include "mahjong/classic/ClassicTable.h"
#include "mahjong/game/MJGameDesc.h"
#include "mahjong/game/VariantScene.h"

using namespace mjscene;

namespace {

constexpr LONG kRollStepMs = 60;
constexpr LONG kHoldMs = 1000;
constexpr int kValuesPerSet = 6;

// Plays the die's track from its start; done when the track has ended.
int RollStep(CEntity* target, ApplyParams& /*params*/, CObjectManager& /*core*/, DWORD now)
{
    auto* die = dynamic_cast<CTrackEntity*>(target);
    if (die == nullptr)
        return 1;
    if (die->IsPlaying() == 0)
        die->Play();
    if (die->Step(now) != 1)
        return 1;
    die->Show();
    die->Refresh();
    return 0;
}

} // namespace

void CVariantScene::ThrowDice()
{
    // The classic table rolls its dice in the view, blocking, and deals at once after them.
    if (CClassicTable* classic = ClassicTable()) {
        classic->ThrowDice();
        StartDeal();
        // What the end of the engine's deal does, without its engine pictures.
        SortAnimated();
        RefreshHand(kOwnPosition);
        ResetOperationBar();
        StartClock();
        SetCountdown(20);
        DrawClock();
        classic->RefreshScorePanel();
        return;
    }
    std::array<std::int32_t, CMJGameDesc::kDiceWords> dice {};
    if (const CMJGameDesc* desc = GetTableDesc())
        desc->GetDice(dice);
    for (std::int32_t& value : dice) {
        if (value > kValuesPerSet) {
            ::WriteLog("CVariantScene::ThrowDice: a die of %d is not thrown", value);
            value = 0;
        }
    }
    const RECT area = Table().Layout().GetDiceRect();
    const bool bothPairs = dice[2] > 0 && dice[3] > 0;
    const int count = bothPairs ? 4 : 2;
    for (int i = 0; i < count; ++i) {
        auto* die = dynamic_cast<CTrackEntity*>(FindEntity(DiceEntity(i)));
        if (die == nullptr)
            continue;
        MoveEntityTo(die, area.left + (i % 2 == 0 ? 53 : 159), area.top + 49);
        const std::int32_t value = dice[static_cast<std::size_t>(i)];
        if (value > 0)
            die->InitTrack(&DiceTrack((i % 2 == 0 ? 0 : kValuesPerSet) + value - 1), 1.0, 0);
    }
    for (int i = 0; i < count; ++i) {
        const LONG chain = DiceChain(i % 2);
        if (dice[static_cast<std::size_t>(i)] > 0) {
            ApplyParams roll;
            GetObjectManager().InitApplyParams(roll, kRollStepMs, 0, EventData(), 0);
            if (chain != 0)
                CreateChainedApply(DiceEntity(i), roll, &RollStep, chain, 0, 0, APPLY_LEVEL_GAME);
            else
                CreateApply(DiceEntity(i), roll, &RollStep, 0, 0, 0, APPLY_LEVEL_GAME);
        }
        const bool last = i == count - 1;
        ApplyWait(kHoldMs, last ? EV_START_DEAL : 0, EventData(), 0, chain);
    }
    PlayActionVoice(kOwnPosition, "dice");
}

void CVariantScene::HideDice()
{
    // Their roll is long over: the result closes only between hands.
    for (int i = 0; i < 4; ++i) {
        if (CEntity* die = FindEntity(DiceEntity(i)))
            ShowEntity(die, 0);
    }
}
