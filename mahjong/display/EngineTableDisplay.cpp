/*
 * Carries out the table's drawing calls on the scene's engine objects. Refreshes, panels and
 * buttons go straight on to the scene or its table, while the clock hand, the dice throw and the
 * joker effect are built here as timed engine actions. Those actions are only queued during the
 * call and run later on the engine's clock, so what must follow them hangs on a chain or an event:
 * the last dice hold carries EV_START_DEAL, the joker's wait EV_JOKER_EFFECT_END. The display
 * holds nothing but a reference to the scene, which must outlive it.
 */
#include "mahjong/display/EngineTableDisplay.h"

#include "engine/objects/Apply.h"
#include "engine/objects/ApplySteps.h"
#include "engine/objects/EngineControl.h"
#include "engine/scene/ImageEntity.h"
#include "engine/scene/TrackEntity.h"
#include "foundation/DailyLog.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/notices/ClockHand.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/VariantScene.h"

using namespace mjscene;

namespace {

constexpr LONG kRollStepMs = 60;
constexpr LONG kHoldMs = 1000;
constexpr int kValuesPerSet = 6;

constexpr LONG kClockStepMs = 100;

constexpr LONG kMuteMs = 1000;
constexpr LONG kAboveSlot = 22;
constexpr LONG kAboveSlotCompact = 17;
constexpr LONG kAnimationZ = 100000;
constexpr LONG kOnce = 1;

// Plays the die's track from its start; done when the track has ended.
int RollStep(CEntity* target, ApplyParams& /*params*/, CObjectManager& /*core*/, DWORD now)
{
    // A target that is missing or is no track entity gives 1, the same answer as a Step result
    // other than 1. 0 is returned only after a step that was shown.
    auto* die = dynamic_cast<CTrackEntity*>(target);
    if (die == nullptr)
        return 1;
    // Play is called only while the die is not playing, so later calls carry on with the track
    // instead of starting it again.
    if (die->IsPlaying() == 0)
        die->Play();
    if (die->Step(now) != 1)
        return 1;
    die->Show();
    die->Refresh();
    return 0;
}

} // namespace

void CEngineTableDisplay::RefreshWall()
{
    m_scene.Table().Wall().RefreshWall();
}

void CEngineTableDisplay::RefreshHand(int position)
{
    m_scene.Table().Hands().RefreshHand(position);
}

void CEngineTableDisplay::RefreshDiscards(int position)
{
    m_scene.Table().Discards().RefreshDiscards(position);
}

void CEngineTableDisplay::RefreshFlowers(int position)
{
    m_scene.Table().Flowers().RefreshFlowers(position);
}

void CEngineTableDisplay::RefreshThrownTile(int position)
{
    m_scene.Table().Discards().RefreshThrownTile(position);
}

void CEngineTableDisplay::DrawClock()
{
    m_scene.DrawEngineClock();
}

void CEngineTableDisplay::MoveClockHand(std::int32_t from, std::int32_t to)
{
    // Equal targets leave before SetClockMoving, so a turn of no length never marks the clock as
    // moving.
    if (from == to)
        return;
    // A target is 2 x screen position, so the own position 3 gives 6 and an odd number names no
    // position. It is logged, and the turn still goes ahead.
    if (to % 2 == 1)
        m_scene.WriteLog("PQ_MoveClockHand()ERROR,nEnd%2==1");
    const mjnotice::ClockHandPath path = mjnotice::ClockHandFrames(from, to);
    ApplyParams params;
    m_scene.GetObjectManager().InitApplyParams(
        params, kClockStepMs, EV_CLOCK_STEP, EventData::MakeBlock<mjnotice::ClockHandPath>(path), 0);
    // Set after InitApplyParams, which fills the same params. The count comes from the path packed
    // into the event block, so steps and frames belong together.
    params.p[1] = path.nSteps;
    if (m_scene.ClockChain() != 0)
        m_scene.CreateChainedApply(
            m_scene.ClockFace(), params, &RepeatEventAction, m_scene.ClockChain(), 0, 0, APPLY_LEVEL_GAME);
    else
        m_scene.CreateApply(m_scene.ClockFace(), params, &RepeatEventAction, 0, 0, 0, APPLY_LEVEL_GAME);
    m_scene.SetClockMoving(1);
}

void CEngineTableDisplay::SetOwnHandFromRecord(int flag)
{
    m_scene.Table().Hands().SetOwnHandFromRecord(flag);
}

void CEngineTableDisplay::SetHandFromList(int position, const TileList& list)
{
    m_scene.Table().Hands().SetHandFromList(position, list);
}

void CEngineTableDisplay::ClearLastHand()
{
    // The centre plane may not exist yet; the stake is hidden either way.
    if (CEntity* centre = m_scene.FindEntity(m_scene.CentrePlane()))
        m_scene.ShowEntity(centre, 0);
    m_scene.Table().Stake().Hide(m_scene);
}

void CEngineTableDisplay::ThrowDice()
{
    // Starts as zeros, so without a table description no die has a value: nothing rolls, but the
    // holds below are still queued and lead to the deal.
    std::array<std::int32_t, CMJGameDesc::kDiceWords> dice {};
    if (const CMJGameDesc* desc = m_scene.GetTableDesc())
        desc->GetDice(dice);
    for (std::int32_t& value : dice) {
        // A value above 6 would pick a track outside the die's own set of six: 7 on a left die
        // gives track 6, the first of the right set. As 0 it counts as not thrown in both loops.
        if (value > kValuesPerSet) {
            ::WriteLog("CVariantScene::ThrowDice: a die of %d is not thrown", value);
            value = 0;
        }
    }
    const RECT area = m_scene.Table().Layout().GetDiceRect();
    // The second pair joins only when both its dice have a value: 3, 5, 2, 0 throws two dice, 3,
    // 5, 2, 1 throws four.
    const bool bothPairs = dice[2] > 0 && dice[3] > 0;
    const int count = bothPairs ? 4 : 2;
    for (int i = 0; i < count; ++i) {
        auto* die = dynamic_cast<CTrackEntity*>(m_scene.FindEntity(m_scene.DiceEntity(i)));
        if (die == nullptr)
            continue;
        m_scene.MoveEntityTo(die, area.left + (i % 2 == 0 ? 53 : 159), area.top + 49);
        const std::int32_t value = dice[static_cast<std::size_t>(i)];
        // Tracks 0 to 5 serve the left dice and 6 to 11 the right: a left 3 takes track 2, a right
        // 5 takes 6 + 5 - 1 = 10.
        if (value > 0)
            die->InitTrack(&m_scene.DiceTrack((i % 2 == 0 ? 0 : kValuesPerSet) + value - 1), 1.0, 0);
    }
    for (int i = 0; i < count; ++i) {
        const LONG chain = m_scene.DiceChain(i % 2);
        if (dice[static_cast<std::size_t>(i)] > 0) {
            ApplyParams roll;
            m_scene.GetObjectManager().InitApplyParams(roll, kRollStepMs, 0, EventData(), 0);
            if (chain != 0)
                m_scene.CreateChainedApply(m_scene.DiceEntity(i), roll, &RollStep, chain, 0, 0, APPLY_LEVEL_GAME);
            else
                m_scene.CreateApply(m_scene.DiceEntity(i), roll, &RollStep, 0, 0, 0, APPLY_LEVEL_GAME);
        }
        // Each die gets its hold, rolled or not, and just the last carries EV_START_DEAL, so the
        // deal starts once. With four dice that is i = 3, on the right chain.
        const bool last = i == count - 1;
        m_scene.ApplyWait(kHoldMs, last ? EV_START_DEAL : 0, EventData(), 0, chain);
    }
    m_scene.PlayActionVoice(kOwnPosition, "dice");
    // The deal and the flowers follow on the engine's clock; the server's
    // notices wait for their end.
    m_scene.HeldNotices().StartHolding();
}

void CEngineTableDisplay::DealTiles()
{
    m_scene.Table().Wall().DealTiles(m_scene.Table().Hands());
}

void CEngineTableDisplay::RestorePanels()
{
    m_scene.ShowStake();
    m_scene.ShowJokerTile();
}

void CEngineTableDisplay::ShowJokerAnimation()
{
    CVariantScene& scene = m_scene;
    if (scene.GetScreenWidth() <= 0 || scene.GetScreenHeight() <= 0)
        return;
    CHands& hands = scene.Table().Hands();
    TileRecord& drawn = hands.Record(kOwnPosition, 0);
    drawn.nSort = 1;
    // Queued before the picture is made, so the end event does not depend on the picture being
    // created.
    scene.ApplyWait(kMuteMs, EV_JOKER_EFFECT_END, EventData(), 0, 0);

    const CTableLayout& layout = scene.Table().Layout();
    const bool compact = layout.IsCompact();
    const RECT rect = layout.GetHandRect(kOwnPosition);
    // The middle of the drawn tile: with rect.left 100, drawn.x 40 and a large width of 50, x is
    // 165.
    const LONG x = rect.left + drawn.x + layout.Metrics().nLargeWidth / 2;
    const LONG y = hands.GetTileY(0) - (compact ? kAboveSlotCompact : kAboveSlot);
    const char* name = compact ? "财神动画800" : "财神动画";
    CImageEntity* joker = scene.CreateImageEntityEx(kLayerTable, x, y, scene.GetPictureByName(name, 0), "", 0xFF00FF);
    if (joker != nullptr) {
        joker->SetZ(kAnimationZ);
        scene.ShowEntity(joker, 1);
        joker->Refresh();
        // The fresh id links the two actions, so the picture is destroyed after its animation has
        // played and not during it.
        const LONG chain = scene.NewEventId();
        scene.ApplyFrameAnimation(joker, 0, kOnce, 0, chain, 0, EventData(), 0);
        scene.ApplyDestroy(joker, chain, 0, 0, EventData());
    }

    // An onlooker sees the animation, but his controls are left as they are.
    if (scene.Context().IsLookOn() != 0)
        return;
    // The pointer's handlers come back with the effect's end.
    for (int i = 1; i < kTileControls; ++i) {
        // Counting starts at 1 because control number 0 means no control in a tile binding.
        CEngineControl* control = scene.TileControl(i);
        if (control == nullptr || control->GetEntityId() == 0)
            continue;
        for (const int n : { kInputEnter, kInputLeave, kInputRightDown, kInputRightUp, kInputRightDrag })
            scene.SetControlEvent(control, n, 0);
    }
}

void CEngineTableDisplay::ShowWinner(int position)
{
    m_scene.ShowParticles(position);
}

void CEngineTableDisplay::SetOperationButton(int number, int enable)
{
    m_scene.SetEngineOperationButton(number, enable);
}

void CEngineTableDisplay::ShowOperationBar(int show)
{
    m_scene.ShowEngineOperationBar(show);
}

void CEngineTableDisplay::LayoutButtons()
{
    m_scene.LayoutEngineButtons();
}

void CEngineTableDisplay::ShowSettlement(std::span<const std::uint8_t> result)
{
    m_scene.ShowSettlement(result);
}
