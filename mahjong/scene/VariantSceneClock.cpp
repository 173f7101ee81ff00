// CVariantScene: the clock's hand turning to the chair whose turn it is, on
// the table display, and each frame of its turn drawn.
#include "mahjong/scene/TableDisplay.h"
#include "mahjong/notices/ClockHand.h"
#include "mahjong/scene/VariantScene.h"

using namespace mjscene;

namespace {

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
    m_display->MoveClockHand(from, to);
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
