// The main object's particle emitters: made from a picture's rectangle on a
// layer and driven by their timed action.
#include "engine/objects/GameBase.h"
#include "engine/objects/ParticleAction.h"
#include "engine/scene/GameScreen.h"
#include "engine/scene/ParticleEntity.h"

namespace {

constexpr double kStartAngle = 0.0;
constexpr LONG kStartZ = 1;
constexpr double kNormalBrightness = 1.0;

} // namespace

CParticleEntity* CGameBase::CreateParticleEntity(int layer, LONG x, LONG y, std::int32_t imageId, LONG sourceX,
    LONG sourceY, LONG width, LONG height, LONG, ParticleSpawn spawn, ParticleUpdate update, std::string_view name)
{
    // Shown from the start: the screen draws shown entities only, and an
    // emitter is never shown otherwise.
    auto* emitter = static_cast<CParticleEntity*>(m_objectManager.CreateEntity(
        ENTITY_PARTICLE, name, x, y, width, height, kStartAngle, kStartZ, true, kNormalBrightness));
    if (emitter == nullptr)
        return nullptr;
    emitter->SetData(imageId, sourceX, sourceY, width, height);
    if (spawn != nullptr && update != nullptr)
        emitter->SetCallbacks(spawn, update);
    emitter->AttachToLayer(&GetScreen(), layer);
    return emitter;
}

LONG CGameBase::StartParticles(CParticleEntity* emitter, LONG chainKey, LONG completionType, EventData data, LONG flags)
{
    if (emitter == nullptr)
        return 0;
    ApplyParams params;
    m_objectManager.InitApplyParams(params, StepInterval(0), completionType, std::move(data), 0);
    const LONG id = MakeApply(emitter->GetId(), params, &ParticleAction, chainKey, flags);
    // Without its action nothing would tick it, and it would run for ever.
    if (id != 0)
        emitter->Start(1);
    return id;
}
