/*
 * Keeps the one script system factory, makes systems through it, and withdraws a system from the
 * resource manager when it is destroyed.
 */
#include "engine/objects/ScriptSystemObject.h"

namespace {

ScriptSystemFactory& Factory()
{
    // Built on first call, so it is ready even during static initialisation.
    static ScriptSystemFactory factory;
    return factory;
}

} // namespace

ScriptSystemObject::~ScriptSystemObject()
{
    ResourceManager& resources = GetResourceManager();
    // A different system registered meanwhile stays.
    if (resources.GetScriptSystem() == this)
        resources.SetScriptSystem(nullptr);
}

void SetScriptSystemFactory(ScriptSystemFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<ScriptSystemObject> MakeScriptSystem(CGameBase& engine)
{
    return Factory() ? Factory()(engine) : nullptr;
}
