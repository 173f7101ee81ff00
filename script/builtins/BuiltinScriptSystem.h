// The script system with the engine's built-in functions: the base group
// (waits, colours, nested scripts, the screen size, the log, effects) and,
// behind their feature bits, the groups that create entities, change, read
// and bind them, draw on planes, and set up image resources.
#pragma once

#include "script/ScriptSystem.h"
#include "script/builtins/BuiltinHost.h"

#include <cstddef>
#include <string_view>

class CBuiltinScriptSystem : public CScriptSystem {
public:
    explicit CBuiltinScriptSystem(BuiltinHost& host);

    int BaseFunctions(CScriptContext* context) override;
    int CreateFunctions(CScriptContext* context) override;
    int EntityFunctions(CScriptContext* context) override;
    int ResourceFunctions(CScriptContext* context) override;

    BuiltinHost& Engine() { return m_engine; }

private:
    using Builtin = int (CBuiltinScriptSystem::*)(CScriptContext& context);
    struct Word {
        std::string_view word;
        Builtin run;
    };

    template <std::size_t N> int Dispatch(const Word (&words)[N], CScriptContext* context);

    // The base group.
    int Wait(CScriptContext& context);
    int MakeColour(CScriptContext& context);
    int TriggerScript(CScriptContext& context);
    int ScreenSize(CScriptContext& context);
    int TimeStamp(CScriptContext& context);
    int PlayEffect(CScriptContext& context);
    // The create group.
    int CreatePlane(CScriptContext& context);
    int CreateImage(CScriptContext& context);
    // The entity group.
    int OperateEntity(CScriptContext& context);
    int ReadEntity(CScriptContext& context);
    int BindEntity(CScriptContext& context);
    int UnbindEntity(CScriptContext& context);
    int DrawOnPlane(CScriptContext& context);
    int OperateImage(CScriptContext& context);
    int OperatePlane(CScriptContext& context);
    // The resource group.
    int SetResourceDir(CScriptContext& context);
    int LoadImages(CScriptContext& context);

    BuiltinHost& m_engine;
};
