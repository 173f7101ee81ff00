/*
 * Carries out one due step of a timed action and tells the caller whether the action goes on. The
 * functions keep no state of their own: goals, speeds and counters are read from the parameter
 * block, and progress is written back there for the next step. Moves and resizes clamp at their
 * goal and report the end only on the following step, which finds the goal reached. Frame
 * animation also rewrites its own step interval in p3.
 */
#include "engine/objects/ApplySteps.h"

#include "engine/objects/ObjectManager.h"
#include "engine/scene/ImageEntity.h"
#include "platform/base/SaturatingInt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kFinished = 1;
constexpr int kGoOn = 0;

// Half away from zero, then truncated.
LONG RoundAway(double v)
{
    return static_cast<LONG>(v > 0 ? v + 0.5 : v - 0.5);
}

LONG TowardsBy(LONG from, LONG to, LONG step)
{
    return to > from ? from + step : from - step;
}

// The next speed word: acceleration, then growth, then the maximum.
LONG NextSpeed(const ApplyParams& p)
{
    // Worked in 64 bits so that a large speed cannot overflow before it is saturated. Speed 500,
    // acceleration 50, growth 100 and maximum 600 give 550, then 605, then 600.
    std::int64_t speed = p.p[7];
    const LONG maximum = p.p[8];
    const LONG acceleration = p.p[9];
    const LONG growth = p.p[10];
    if (acceleration != 0)
        speed += acceleration;
    if (growth != 0)
        speed = (static_cast<std::int64_t>(growth) + 1000) * speed / 1000;
    if (maximum != 0 && std::llabs(speed) > std::llabs(static_cast<std::int64_t>(maximum)))
        speed = speed < 0 ? -static_cast<std::int64_t>(maximum) : maximum;
    return platform::SaturateInt32(speed);
}

// The interval after a frame change: the frame's delay, or the engine's
// frame interval for a frame without one (never a step on every pass).
LONG FrameInterval(DWORD delay, const CObjectManager& core)
{
    // A delay too large for LONG would turn negative in the cast, so it falls back to the engine's
    // interval as well.
    return delay != 0 && delay <= static_cast<DWORD>(std::numeric_limits<LONG>::max()) ? static_cast<LONG>(delay)
                                                                                       : core.GetFrameInterval();
}

} // namespace

int MoveToAction(CEntity* target, ApplyParams& p, CObjectManager&, DWORD)
{
    if (target == nullptr)
        return kFinished;
    const LONG x = target->GetX();
    const LONG y = target->GetY();
    const LONG tx = p.p[4];
    const LONG ty = p.p[5];
    if (x == tx && y == ty)
        return kFinished;
    // Whole pixels only: a speed of 250 moves 2 pixels, and the fraction is not carried to the
    // next step.
    const LONG e = p.p[7] / 100;
    const std::int64_t dx = static_cast<std::int64_t>(tx) - x;
    const std::int64_t dy = static_cast<std::int64_t>(ty) - y;
    // The goal is the default result, so a branch that finds it within reach leaves these alone
    // and the entity lands on it without overshooting.
    LONG nx = tx;
    LONG ny = ty;
    if (dx == 0) {
        if (std::llabs(dy) > e)
            ny = TowardsBy(y, ty, e);
    } else if (dy == 0 && std::llabs(dx) > e) {
        nx = TowardsBy(x, tx, e);
        ny = y;
    } else {
        // From (0, 0) to (30, 40) with e = 10 the distance is 50, and the step goes to (6, 8).
        const auto dist = static_cast<std::int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
        if (e < dist) {
            nx = platform::SaturateInt32(x + static_cast<std::int64_t>(RoundAway(static_cast<double>(e) * dx / dist)));
            ny = platform::SaturateInt32(y + static_cast<std::int64_t>(RoundAway(static_cast<double>(e) * dy / dist)));
        }
    }
    target->MoveTo(nx, ny);
    target->Refresh();
    // Changed after the move, so the first step still uses the speed the apply was given.
    p.p[7] = NextSpeed(p);
    // Finished at the step that finds the entity arrived.
    return kGoOn;
}

int ShowAction(CEntity* target, ApplyParams& p, CObjectManager&, DWORD)
{
    if (target == nullptr)
        return kFinished;
    if (p.p[7] != 0)
        target->Show();
    else
        target->Hide();
    target->Refresh();
    return kFinished;
}

int FadeToAction(CEntity* target, ApplyParams& p, CObjectManager&, DWORD)
{
    if (target == nullptr)
        return kFinished;
    const double b = target->GetBrightness();
    const double t = p.p[8] / 100.0;
    const LONG s = p.p[7];
    // The sign of the speed gives the direction; a brightness already at or beyond the target is
    // set exactly to it and the fade ends.
    if ((s < 0 && b <= t) || (s > 0 && b >= t)) {
        target->SetBrightness(t);
        target->Refresh();
        return kFinished;
    }
    // A speed of 0 could never reach the target, so the fade ends with the brightness unchanged.
    if (s == 0)
        return kFinished;
    const double g = b + s / 100.0;
    // Brightness 0.95 with speed 10 and target 100 would give 1.05 and is held at 1.0; the next
    // step sees the target reached and finishes.
    target->SetBrightness(s > 0 ? (g < t ? g : t) : (g > t ? g : t));
    target->Refresh();
    return kGoOn;
}

int WaitAction(CEntity*, ApplyParams& p, CObjectManager&, DWORD now)
{
    // The wait counts from its first step, not from its creation. The separate flag is needed
    // because 0 is a valid clock time.
    if (p.p[6] == 0) {
        p.p[6] = 1;
        p.p[7] = static_cast<LONG>(now);
    }
    // The unsigned difference stays right when the clock wraps; a duration of 0 ends on the first
    // step.
    return now - static_cast<DWORD>(p.p[7]) >= static_cast<DWORD>(p.p[1]) ? kFinished : kGoOn;
}

int FinishAction(CEntity*, ApplyParams&, CObjectManager&, DWORD)
{
    return kFinished;
}

int FrameAnimAction(CEntity* target, ApplyParams& p, CObjectManager& core, DWORD now)
{
    // The cast also gives null for a null target, so one test covers a missing entity and one that
    // is not an image.
    auto* image = dynamic_cast<CImageEntity*>(target);
    if (image == nullptr)
        return kFinished;
    // The first step restarts the start time, so time spent before it does not count as playing
    // time.
    if (p.p[6]++ == 0)
        p.SetStartTime(now);
    const DWORD elapsed = now - p.StartTime();
    const int frames = image->GetFrameCount();
    switch (p.p[7]) {
    case FRAME_ANIM_ROUNDS:
        if (frames == 0)
            return kFinished;
        if (p.p[1] != 0 && elapsed > static_cast<DWORD>(p.p[1])) {
            image->SetFrame(frames - 1);
            return kFinished;
        }
        // A round counts when a step finds the last frame showing: with p8 = 2 the second such
        // step ends the animation on that frame. A p8 of 0 drops to -1 here and, like a negative
        // one, sets no limit on rounds.
        if (image->GetFrame() == frames - 1 && p.p[8] >= 0) {
            if (--p.p[8] == 0)
                return kFinished;
        }
        break;
    case FRAME_ANIM_FRAMES:
        if (p.p[8] <= 0)
            return kFinished;
        --p.p[8];
        // The new frame's delay becomes the wait before the next step.
        p.p[3] = FrameInterval(image->NextFrame(), core);
        return p.p[8] == 0 ? kFinished : kGoOn;
    case FRAME_ANIM_TIME:
        // The elapsed time is left in p1 for reading; a negative p8 means no time limit.
        p.p[1] = static_cast<LONG>(elapsed);
        if (p.p[8] >= 0 && elapsed > static_cast<DWORD>(p.p[8]))
            return kFinished;
        break;
    case FRAME_ANIM_SET:
        image->SetFrame(p.p[8] & 0xFFFF);
        return kFinished;
    default:
        return kFinished;
    }
    // Positioned by time, counted from frame 0; an image with one frame or
    // without delays stays where it is.
    if (now == p.StartTime())
        return kGoOn;
    p.p[3] = FrameInterval(image->RandomWeightedFrame(elapsed), core);
    return kGoOn;
}

int RepeatEventAction(CEntity*, ApplyParams& p, CObjectManager& core, DWORD)
{
    // A count below 1 posts nothing more, so the apply always ends.
    if (p.p[1] <= 0)
        return kFinished;
    --p.p[1];
    // The data stays the apply's: each post shares it, and it goes once,
    // when the apply and every event that carried it are done with it.
    core.PostHandlerEvent(HandlerEntry { p.completion.command, p.completion.data, p.completion.target }, POST_AT_ONCE);
    // After the last post the type is cleared, so the ending apply does not post the event once
    // more. With p1 = 3 there are three posts, and the fourth step ends it.
    if (p.p[1] == 0)
        p.completion.command = 0;
    return kGoOn;
}

int ResizeAction(CEntity* target, ApplyParams& p, CObjectManager&, DWORD)
{
    if (target == nullptr)
        return kFinished;
    const LONG tw = p.p[7];
    const LONG th = p.p[8];
    LONG w = target->GetWidth();
    LONG h = target->GetHeight();
    if (w == tw && h == th)
        return kFinished;
    // Width 90 with change 20 and goal 100 would reach 110 and is cut to 100. A change pointing
    // away from the goal, such as -5 here, lands on the goal at once.
    auto stepTowards = [](LONG size, LONG change, LONG goal) {
        const LONG next = platform::SaturateInt32(static_cast<std::int64_t>(size) + change);
        return (change <= 0 && next < goal) || (change > 0 && next > goal) ? goal : next;
    };
    w = stepTowards(w, p.p[9], tw);
    h = stepTowards(h, p.p[10], th);
    target->SetSize(w, h);
    target->Refresh();
    return kGoOn;
}
