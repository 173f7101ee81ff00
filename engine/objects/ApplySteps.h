// The step functions of the timed actions: how each kind changes its target
// on a due step and when it is finished (nonzero). Words of the block:
// - move: p4, p5 target x, y; p7 speed in hundredths of a pixel per step;
//   p8 maximum speed (0: none) and p9 acceleration added each step, in the
//   same unit; p10 growth in thousandths;
// - show: p7 show (not 0) or hide;
// - fade: p7 brightness change per step x 100, p8 target brightness x 100;
// - wait: p1 duration in ms, p6 started, p7 time of the first step;
// - frame animation: p7 mode (0 rounds, 1 frames, 2 time, 3 set frame),
//   p8 its argument, p1 time limit (mode 0) or elapsed time (mode 2),
//   p6 step counter, p2 start time, p3 rewritten with the frame's delay;
// - repeated event: p1 posts left;
// - resize: p7, p8 target width and height; p9, p10 change per step.
// A step that needs an entity and has none is finished.
#pragma once

#include "engine/objects/Apply.h"

int MoveToAction(CEntity* target, ApplyParams& params, CObjectManager& core, DWORD now);
int ShowAction(CEntity* target, ApplyParams& params, CObjectManager& core, DWORD now);
int FadeToAction(CEntity* target, ApplyParams& params, CObjectManager& core, DWORD now);
int WaitAction(CEntity* target, ApplyParams& params, CObjectManager& core, DWORD now);
int FinishAction(CEntity* target, ApplyParams& params, CObjectManager& core, DWORD now);
int FrameAnimAction(CEntity* target, ApplyParams& params, CObjectManager& core, DWORD now);
int RepeatEventAction(CEntity* target, ApplyParams& params, CObjectManager& core, DWORD now);
int ResizeAction(CEntity* target, ApplyParams& params, CObjectManager& core, DWORD now);

// Frame animation modes.
inline constexpr LONG FRAME_ANIM_ROUNDS = 0;
inline constexpr LONG FRAME_ANIM_FRAMES = 1;
inline constexpr LONG FRAME_ANIM_TIME = 2;
inline constexpr LONG FRAME_ANIM_SET = 3;
