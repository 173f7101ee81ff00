// What the script system needs of the engine that hosts it.
#pragma once

#include <string>

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // Queues an engine event for the script system's own control that names
    // a running context by its serial; the engine hands it back through
    // CScriptSystem::OnEvent on a later dispatch pass, and the context is
    // looked up again then (it may have ended meanwhile).
    virtual void PostScriptEvent(int type, int serial) = 0;
    // The same after a delay in milliseconds (the engine's PostEventAfter).
    virtual void PostScriptEventAfter(unsigned delayMs, int type, int serial) = 0;
    // SYS_SHOW_TEXT: a text in the engine's text mark-up, shown in a text box.
    virtual void ShowText(const std::string& markup) = 0;
};
