// The engine's script system: compiled templates by name, the contexts that
// run, wait or have failed, and the global variables every script shares.
#pragma once

#include "engine/core/ScriptValue.h"
#include "script/ScriptCodes.h"
#include "script/ScriptCompiler.h"
#include "script/ScriptContext.h"
#include "script/ScriptHost.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CScriptSystem {
public:
    // A statement budget of 0 lets a run go on for ever.
    static constexpr std::uint64_t kDefaultStatementBudget = 20'000'000;
    static constexpr int kDefaultCallDepthLimit = 64;

    explicit CScriptSystem(ScriptHost& host);
    virtual ~CScriptSystem();
    CScriptSystem(const CScriptSystem&) = delete;
    CScriptSystem& operator=(const CScriptSystem&) = delete;

    // Compiles every script of a ".script" text into a template: the number
    // of scripts found, or -1 at the first one that fails.
    int LoadScripts(std::string_view text);
    // A block's lowered text, or an empty value (type 0).
    CScriptValue CompileScript(std::string_view block);

    // Runs a copy of the named script with comma-separated arguments: 10000
    // ended, 11000 waits, 13000 failed or unknown, 14000 stopped.
    int RunScriptByName(std::string_view name, std::string_view arguments);

    virtual int RunContext(CScriptContext* context);
    virtual int CallFunction(CScriptContext* context);
    // Hook for the functions of a derived system; 15000 when it does not know the name.
    virtual int HostFunction(CScriptContext* context);
    virtual void ReportError(std::string_view text);
    virtual int ReportScriptError(CScriptContext* context, int code);
    // The engine event entry: 131 and 132 run the running context of that
    // serial and answer 0; any other event answers 1. A serial that names no
    // running context (it ended, failed or was stopped meanwhile) is dropped
    // with a line in the engine log.
    virtual int OnEvent(int type, int serial);

    // The built-ins: the base group always, the others by feature bit; the
    // first status that is not 15000.
    int CallBuiltin(CScriptContext* context);
    virtual int BaseFunctions(CScriptContext* context);
    virtual int CreateFunctions(CScriptContext* context);
    virtual int EntityFunctions(CScriptContext* context);
    virtual int ResourceFunctions(CScriptContext* context);
    void EnableCreateFunctions() { m_featureBits |= SCRIPT_FUNCS_CREATE; }
    void EnableEntityFunctions() { m_featureBits |= SCRIPT_FUNCS_ENTITY; }
    void EnableResourceFunctions() { m_featureBits |= SCRIPT_FUNCS_RESOURCE; }
    int GetFeatureBits() const { return m_featureBits; }

    int NextSerial() { return ++m_serialCounter; }
    int GetRunningCount() const { return static_cast<int>(m_running.size()); }
    int GetLoadedCount() const { return static_cast<int>(m_templates.size()); }
    const CScriptContext* FindTemplate(std::string_view name) const;
    // The running context of that serial, or null.
    CScriptContext* FindRunning(int serial) const;
    ScriptVariableMap& Globals() { return m_globals; }
    ScriptHost& Host() { return m_host; }

    // How many statements one run from the host (a start, a resumption, a
    // deferred call, with every nested call) may execute before it is stopped
    // with 14000: a loop that never ends cannot hold the engine's thread.
    // Each byte of text a statement builds (a text grown, copied, pushed or
    // stored) counts as one statement more, so the budget bounds the run's
    // work as well: any run within the default ends in seconds.
    void SetStatementBudget(std::uint64_t statements) { m_statementBudget = statements; }
    // How deep synchronous script calls may nest before the innermost fails.
    void SetCallDepthLimit(int depth) { m_callDepthLimit = depth; }

private:
    CScriptContext* StartCopy(const CScriptContext& prototype);
    bool IsRunning(const CScriptContext* context) const;
    void Destroy(CScriptContext* context);

    ScriptHost& m_host;
    int m_featureBits = 0;
    int m_serialCounter = 0;
    std::map<std::string, CScriptContext, std::less<>> m_templates;
    std::vector<std::unique_ptr<CScriptContext>> m_running;
    ScriptVariableMap m_globals;
    script::ScriptCompiler m_compiler;

    std::uint64_t m_statementBudget = kDefaultStatementBudget;
    script::StatementMeter m_meter;
    int m_callDepthLimit = kDefaultCallDepthLimit;
    int m_runDepth = 0;
};
