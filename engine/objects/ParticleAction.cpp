/*
 * Runs one step of the particle action, with its progress kept in the particle system itself; 1
 * ends the action and 0 keeps it going.
 */
#include "engine/objects/ParticleAction.h"

#include "engine/scene/ParticleEntity.h"

int ParticleAction(CEntity* target, ApplyParams&, CObjectManager&, DWORD now)
{
    if (target == nullptr || target->GetKind() != ENTITY_PARTICLE)
        return 1;
    auto& emitter = static_cast<CParticleEntity&>(*target);
    ParticleSystem* system = emitter.System();
    if (system == nullptr)
        return 1;
    if (!system->running)
        return 0;
    // Tested before the tick, so the end comes one step after the last particle; clearing the mark
    // lets the system run again.
    if (system->finished) {
        emitter.Start(0);
        system->finished = false;
        return 1;
    }
    emitter.Tick(now);
    if (system->budget == 0 && system->LiveCount() == 0)
        system->finished = true;
    return 0;
}
