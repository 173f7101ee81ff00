// What the script system needs of the engine that hosts it.
#pragma once

#include <string>

class CScriptContext;

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // Queues an engine event whose data is a context for the script system's
    // own control; the engine hands it back through CScriptSystem::OnEvent on
    // a later dispatch pass. The context stays owned by the script system.
    virtual void PostScriptEvent(int type, CScriptContext* context) = 0;
    // The same after a delay in milliseconds (the engine's PostEventAfter).
    virtual void PostScriptEventAfter(unsigned delayMs, int type, CScriptContext* context) = 0;
    // SYS_SHOW_TEXT: a text in the engine's text mark-up, shown in a text box.
    virtual void ShowText(const std::string& markup) = 0;
};
