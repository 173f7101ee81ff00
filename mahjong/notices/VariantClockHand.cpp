// CVariantScene: the clock's hand turning to the chair whose turn it is, a
// frame every 100 ms on an engine action chained on the clock.
#include "engine/objects/ApplySteps.h"
#include "mahjong/game/VariantScene.h"
#include "mahjong/notices/ClockHand.h"

using namespace mjscene;

namespace {

constexpr LONG kClockStepMs = 100;
constexpr std::int32_t kClockFrames = 8;

} // namespace

void CVariantScene::PQ_MoveClockHand(std::int32_t from, std::int32_t to)
{
    if (to < 0 || to >= kClockFrames) {
        WriteLog("PQ_MoveClockHand()ERROR,nEnd out of range");
        return;
    }
    TableStateBlock& state = StateBlock();
    state.nClockTarget = to;
    if (from == kOwnClockTarget || to == kOwnClockTarget)
        RebindAllControls();
    // The classic table shows the hand at its target at once.
    if (IsClassicMode()) {
        DrawClock();
        return;
    }
    if (from == to)
        return;
    if (to % 2 == 1)
        WriteLog("PQ_MoveClockHand()ERROR,nEnd%2==1");
    const mjnotice::ClockHandPath path = mjnotice::ClockHandFrames(from, to);
    ApplyParams params;
    GetObjectManager().InitApplyParams(
        params, kClockStepMs, EV_CLOCK_STEP, EventData::MakeBlock<mjnotice::ClockHandPath>(path), 0);
    params.p[1] = path.nSteps;
    if (ClockChain() != 0)
        CreateChainedApply(ClockFace(), params, &RepeatEventAction, ClockChain(), 0, 0, APPLY_LEVEL_GAME);
    else
        CreateApply(ClockFace(), params, &RepeatEventAction, 0, 0, 0, APPLY_LEVEL_GAME);
    SetClockMoving(1);
}

void CVariantScene::PQ_Moveing(EventData& frames)
{
    auto* path = frames.Block<mjnotice::ClockHandPath>();
    if (path == nullptr) {
        WriteLog("一个错误的数据PQ_Moveing");
        return;
    }
    const std::int32_t frame = mjnotice::TakeClockFrame(*path);
    if (frame < 0)
        return;
    StateBlock().nClockFrame = frame;
    DrawClock();
}
