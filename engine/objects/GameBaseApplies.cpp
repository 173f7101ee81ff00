// The main object's timed actions: each kind fills its parameter block and
// is made on the object manager, chained on a key or on its own, at the
// level of the game's own applies.
#include "engine/objects/ApplySteps.h"
#include "engine/objects/GameBase.h"
#include "engine/scene/ImageEntity.h"

#include <cmath>
#include <limits>

namespace {

// Stopping a move without a chain reaches the applies up to this level.
constexpr LONG kMoveStopLevel = 3;

// Words given as hundredths or thousandths of a decimal value, truncated
// towards zero as a C cast does: a fade step of 0.57 is 56 hundredths, since
// 0.57 x 100 is 56.99999999999999 in binary floating point. Beyond the
// word's range the value is held at its ends (and a NaN is 0), where a cast
// would be undefined.
LONG Scaled(double value, double scale)
{
    const double scaled = value * scale;
    // NaN compares false with everything, so without this test it would pass both range checks
    // below and reach the cast.
    if (std::isnan(scaled))
        return 0;
    // The comparison includes the end itself, so only values strictly inside the range get to the
    // cast; positive infinity stops here too.
    if (scaled >= static_cast<double>(std::numeric_limits<LONG>::max()))
        return std::numeric_limits<LONG>::max();
    if (scaled <= static_cast<double>(std::numeric_limits<LONG>::min()))
        return std::numeric_limits<LONG>::min();
    // The cast drops the fraction on either side of zero: 2.5 at scale 100 gives 250, and -0.57 at
    // scale 100 gives -56, not -57.
    return static_cast<LONG>(scaled);
}

} // namespace

// Zero or a negative interval means "no interval of its own" and becomes the object manager's
// frame interval. Callers pass 0 on purpose to get this.
LONG CGameBase::StepInterval(LONG interval) const
{
    return interval > 0 ? interval : m_objectManager.GetFrameInterval();
}

// Common end of the Apply methods here. A key of 0 means unchained, so 0 can't be used as a real
// chain key. The hold value is 0 and the level is APPLY_LEVEL_GAME on both paths; a caller that
// needs others uses CreateApply or CreateChainedApply.
LONG CGameBase::MakeApply(LONG targetId, const ApplyParams& params, ApplyStep step, LONG chainKey, LONG flags)
{
    if (chainKey != 0)
        return m_objectManager.CreateChainedApply(targetId, params, step, chainKey, flags, 0, APPLY_LEVEL_GAME);
    return m_objectManager.CreateApply(targetId, params, step, 0, flags, 0, APPLY_LEVEL_GAME);
}

// Passes straight through, leaving hold value and level to the caller. Unlike MakeApply it doesn't
// choose by key: a key given here still goes to the unchained creation.
LONG CGameBase::CreateApply(
    LONG targetId, const ApplyParams& params, ApplyStep step, LONG chainKey, LONG flags, LONG holdValue, LONG level)
{
    return m_objectManager.CreateApply(targetId, params, step, chainKey, flags, holdValue, level);
}

LONG CGameBase::CreateChainedApply(
    LONG targetId, const ApplyParams& params, ApplyStep step, LONG chainKey, LONG flags, LONG holdValue, LONG level)
{
    return m_objectManager.CreateChainedApply(targetId, params, step, chainKey, flags, holdValue, level);
}

// Returns the new apply's id, or 0 without an entity. A nonzero destroy sets APPLY_DESTROY_TARGET
// on the apply.
LONG CGameBase::ApplyMoveToEx(CEntity* entity, LONG chainKey, LONG x, LONG y, double speed, double acceleration,
    double growth, double maximum, LONG interval, LONG completionType, EventData data, LONG target, int destroy)
{
    if (entity == nullptr)
        return 0;
    // Only an unchained move asks for the entity's running applies to be stopped; a chained one
    // leaves them alone. The request is queued before the new apply is made.
    if (chainKey == 0)
        StopEntityApplies(entity->GetId(), kMoveStopLevel, STOP_DROP_EVENT);
    ApplyParams params;
    m_objectManager.InitApplyParams(params, StepInterval(interval), completionType, std::move(data), target);
    params.p[4] = x;
    params.p[5] = y;
    // The block holds whole numbers, so MoveToAction gets these words scaled: speed, maximum and
    // acceleration in hundredths, growth in thousandths. A speed of 2.5 is stored as 250, a growth
    // of 0.125 as 125.
    params.p[7] = Scaled(speed, 100);
    params.p[8] = Scaled(maximum, 100);
    params.p[9] = Scaled(acceleration, 100);
    params.p[10] = Scaled(growth, 1000);
    return MakeApply(entity->GetId(), params, &MoveToAction, chainKey, destroy != 0 ? APPLY_DESTROY_TARGET : 0);
}

// Uses the same step as ApplyMoveToEx, but words 8 to 10 stay as InitApplyParams left them, and no
// running applies are stopped even when the key is 0.
LONG CGameBase::ApplyMoveTo(CEntity* entity, LONG chainKey, LONG x, LONG y, double speed, LONG interval,
    LONG completionType, EventData data, LONG target)
{
    if (entity == nullptr)
        return 0;
    ApplyParams params;
    m_objectManager.InitApplyParams(params, StepInterval(interval), completionType, std::move(data), target);
    params.p[4] = x;
    params.p[5] = y;
    params.p[7] = Scaled(speed, 100);
    return MakeApply(entity->GetId(), params, &MoveToAction, chainKey, 0);
}

// The target id is 0, so the wait belongs to no entity. The length goes into word 1, while the
// step itself runs at the frame interval.
LONG CGameBase::ApplyWait(LONG duration, LONG completionType, EventData data, LONG target, LONG chainKey)
{
    ApplyParams params;
    m_objectManager.InitApplyParams(params, StepInterval(0), completionType, std::move(data), target);
    params.p[1] = duration;
    return MakeApply(0, params, &WaitAction, chainKey, 0);
}

// Here the delay is the step interval itself, with FinishAction as the step, where ApplyWait keeps
// its length in word 1. An interval of 0 or less therefore becomes one frame interval.
LONG CGameBase::PostEventAfter(LONG interval, LONG completionType, EventData data, LONG target, LONG chainKey)
{
    ApplyParams params;
    m_objectManager.InitApplyParams(params, StepInterval(interval), completionType, std::move(data), target);
    return MakeApply(0, params, &FinishAction, chainKey, 0);
}

LONG CGameBase::ApplyFrameAnimation(CImageEntity* entity, LONG mode, LONG value, LONG startFrame, LONG chainKey,
    LONG completionType, EventData data, LONG target)
{
    // The range test relies on FRAME_ANIM_ROUNDS being the lowest mode and FRAME_ANIM_SET the
    // highest. It comes before SetFrame, so a refused call leaves the entity's picture unchanged.
    if (entity == nullptr || mode < FRAME_ANIM_ROUNDS || mode > FRAME_ANIM_SET)
        return 0;
    // The start frame is set at once, even if the apply is chained. Its delay becomes the apply's
    // interval; a delay of 0 falls back to the frame interval.
    const DWORD delay = entity->SetFrame(startFrame);
    ApplyParams params;
    m_objectManager.InitApplyParams(
        params, StepInterval(static_cast<LONG>(delay)), completionType, std::move(data), target);
    params.p[7] = mode;
    params.p[8] = value;
    if (mode == FRAME_ANIM_ROUNDS && value != -1) {
        // The rounds' time: the whole animation value x value times (so the
        // game's counts are meant), less the frames before the start.
        const std::int64_t rounds = static_cast<std::int64_t>(entity->GetTotalDelay()) * value * value;
        // The start is read back from the entity rather than taken from startFrame. With a total
        // delay of 400 and a value of 3 the rounds last 400 x 3 x 3 = 3600; if the frames before
        // the start take 200, word 1 is 3400.
        params.p[1] = static_cast<LONG>(rounds - entity->SumDelays(0, entity->GetFrame()));
    }
    const LONG id = MakeApply(entity->GetId(), params, &FrameAnimAction, chainKey, 0);
    // Rounds without end and without a time: only the frame shown changes, forever.
    if (mode == FRAME_ANIM_ROUNDS && params.p[1] == 0 && value < 0)
        m_objectManager.MarkApplyLookOnly(id);
    return id;
}

// There is no target parameter: the completion event is always set up with target 0. The show
// value goes to ShowAction unchanged.
LONG CGameBase::ApplyShow(
    CEntity* entity, int show, LONG chainKey, LONG interval, LONG completionType, EventData data, int destroy)
{
    if (entity == nullptr)
        return 0;
    ApplyParams params;
    m_objectManager.InitApplyParams(params, StepInterval(interval), completionType, std::move(data), 0);
    params.p[7] = show;
    return MakeApply(entity->GetId(), params, &ShowAction, chainKey, destroy != 0 ? APPLY_DESTROY_TARGET : 0);
}

LONG CGameBase::ApplyFade(CEntity* entity, double step, double targetBrightness, LONG chainKey, LONG interval,
    LONG completionType, EventData data, int destroy, LONG target)
{
    if (entity == nullptr)
        return 0;
    ApplyParams params;
    m_objectManager.InitApplyParams(params, StepInterval(interval), completionType, std::move(data), target);
    // Step and target brightness share one scale, hundredths, so FadeToAction can compare like
    // with like: a target of 1.0 is stored as 100.
    params.p[7] = Scaled(step, 100);
    params.p[8] = Scaled(targetBrightness, 100);
    return MakeApply(entity->GetId(), params, &FadeToAction, chainKey, destroy != 0 ? APPLY_DESTROY_TARGET : 0);
}

LONG CGameBase::ApplyResize(CEntity* entity, LONG width, LONG height, LONG p7, LONG p8, LONG p9, LONG p10,
    LONG chainKey, LONG interval, LONG completionType, EventData data, LONG target)
{
    if (entity == nullptr)
        return 0;
    // The size changes immediately, before the apply exists and whether or not it is chained. The
    // apply only carries the four extra words, unscaled, to ResizeAction.
    entity->SetSize(width, height);
    entity->Refresh();
    ApplyParams params;
    m_objectManager.InitApplyParams(params, StepInterval(interval), completionType, std::move(data), target);
    params.p[7] = p7;
    params.p[8] = p8;
    params.p[9] = p9;
    params.p[10] = p10;
    return MakeApply(entity->GetId(), params, &ResizeAction, chainKey, 0);
}

// Destruction comes from the APPLY_DESTROY_TARGET flag, with FinishAction as the step. Mind the
// argument order: target stands before completionType here, the reverse of the other methods.
LONG CGameBase::ApplyDestroy(CEntity* entity, LONG chainKey, LONG target, LONG completionType, EventData data)
{
    if (entity == nullptr)
        return 0;
    ApplyParams params;
    m_objectManager.InitApplyParams(params, StepInterval(0), completionType, std::move(data), target);
    return MakeApply(entity->GetId(), params, &FinishAction, chainKey, APPLY_DESTROY_TARGET);
}

// Nothing is stopped inside this call; it fills a request and queues it on the object manager.
void CGameBase::StopEntityApplies(LONG entityId, LONG level, int mode)
{
    ApplyRequest request;
    request.kind = REQ_STOP_TARGET;
    request.mode = mode;
    request.level = level;
    request.subject = entityId;
    m_objectManager.QueueRequest(request);
}

// The result is kEngineDone whatever applyId names, so it doesn't tell the caller whether such an
// apply exists.
LONG CGameBase::HoldApply(LONG applyId, LONG value)
{
    ApplyRequest request;
    request.kind = REQ_HOLD_APPLY;
    request.value = value;
    request.subject = applyId;
    m_objectManager.QueueRequest(request);
    return kEngineDone;
}

int CGameBase::IsChannelBusy(LONG chainKey) const
{
    return m_objectManager.IsChannelBusy(chainKey);
}

void CGameBase::DestroyQueuedEntities()
{
    // The list is taken first: stopping and destroying may queue again.
    std::vector<LONG> queued;
    queued.swap(m_pendingDestroys);
    // The list holds ids, not pointers, so an entity that has gone meanwhile is simply not found
    // and no destroying apply is made for it. The stop is queued first for each id.
    for (LONG id : queued) {
        StopEntityApplies(id, kMoveStopLevel, STOP_DROP_EVENT);
        if (CEntity* entity = FindEntity(id))
            ApplyDestroy(entity, 0, 0, 0, EventData {});
    }
}
