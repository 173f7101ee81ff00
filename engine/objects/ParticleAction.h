// The timed action that drives a particle emitter: it waits while the
// emitter is not running, ticks it on every due step, and once the budget
// is spent and no particle lives, marks it finished; the step after that
// stops the emitter and ends the action.
#pragma once

#include "engine/objects/Apply.h"

int ParticleAction(CEntity* target, ApplyParams& params, CObjectManager& core, DWORD now);
