// The main object's script system: made through the factory the script
// library installs, registered as a core-class object with a control of its
// own, and given to the resource manager for the script resources.
#include "engine/objects/GameBase.h"
#include "engine/objects/ScriptSystemObject.h"

int CGameBase::CreateScriptSystem()
{
    std::unique_ptr<ScriptSystemObject> made = MakeScriptSystem(*this);
    if (made == nullptr) {
        WriteLog("GameBase没有脚本系统...");
        return 0;
    }
    CObjectManager& core = GetObjectManager();
    ScriptSystemObject* system = core.RegisterWithControl(std::move(made));
    GetResourceManager().SetScriptSystem(system);
    m_scriptSystem = system;
    system->EnableCreateFunctions();
    system->EnableEntityFunctions();
    system->EnableResourceFunctions();
    return 1;
}
