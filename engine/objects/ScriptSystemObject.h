// The engine's side of the script system: a core-class object with a control
// of its own, to which the resource manager hands the text of every script
// resource it loads. The engine does not link the script library: the main
// object makes the system through a factory that the script library's
// built-ins install when the program starts; without one the engine runs
// without scripts.
#pragma once

#include "engine/objects/CoreClass.h"
#include "engine/resources/ResourceManager.h"

#include <functional>
#include <memory>
#include <string_view>

class CGameBase;

class ScriptSystemObject : public CCoreClass, public ScriptLoader {
public:
    // The resource manager no longer hands scripts to a system that has gone.
    ~ScriptSystemObject() override;

    // Runs a copy of the named script with comma-separated arguments: 10000
    // ended, 11000 waits, 13000 failed or unknown, 14000 stopped.
    virtual int RunScriptByName(std::string_view name, std::string_view arguments) = 0;
    virtual int GetLoadedCount() const = 0;
    virtual int GetRunningCount() const = 0;
    // The built-in groups behind their feature bits.
    virtual void EnableCreateFunctions() = 0;
    virtual void EnableEntityFunctions() = 0;
    virtual void EnableResourceFunctions() = 0;
};

using ScriptSystemFactory = std::function<std::unique_ptr<ScriptSystemObject>(CGameBase& engine)>;

// One factory for the process; an empty one takes it away.
void SetScriptSystemFactory(ScriptSystemFactory factory);
// A new script system for the engine, or null when no factory is installed.
std::unique_ptr<ScriptSystemObject> MakeScriptSystem(CGameBase& engine);
