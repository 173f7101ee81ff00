// A script system on a test host: shown texts and posted events are kept, and
// the events are dispatched when a test says so. Two host functions stand in
// for the engine: "结果" records its arguments, "等待" suspends the script
// until the next dispatch.
#pragma once

#include "script/ScriptSystem.h"

#include <string>
#include <vector>

namespace script_testing {

struct PostedEvent {
    int type = 0;
    int serial = 0;
};

class TestHost : public ScriptHost {
public:
    void PostScriptEvent(int type, int serial) override { events.push_back({ type, serial }); }
    void PostScriptEventAfter(unsigned, int type, int serial) override { events.push_back({ type, serial }); }
    void ShowText(const std::string& markup) override { texts.push_back(markup); }

    std::vector<PostedEvent> events;
    std::vector<std::string> texts;
};

class TestScriptSystem : public CScriptSystem {
public:
    TestScriptSystem()
        : CScriptSystem(host)
    {
    }

    int HostFunction(CScriptContext* context) override
    {
        const std::string name = context->GetFunctionName().Text();
        if (name == "结果") {
            results.push_back(context->JoinArgs());
            return SCRIPT_CONTINUE;
        }
        if (name == "等待") {
            host.PostScriptEventAfter(
                static_cast<unsigned>(context->GetArg(0).ToInt()), EV_SCRIPT_RESUME, context->GetSerial());
            return SCRIPT_WAITING;
        }
        return SCRIPT_NOT_HANDLED;
    }

    // Dispatches the queued events (and the ones they queue) in order.
    void DispatchAll()
    {
        for (int rounds = 0; !host.events.empty() && rounds < 1000; ++rounds) {
            const PostedEvent event = host.events.front();
            host.events.erase(host.events.begin());
            OnEvent(event.type, event.serial);
        }
    }

    // The whole script "t" around a body, with a header of parameters.
    static std::string Script(const std::string& body, const std::string& parameters = "")
    {
        return "脚本开始 t(" + parameters + ");\r\n" + body + "\r\n脚本结束;\r\n";
    }

    TestHost host; // constructed before the base uses it: the base only keeps a reference
    std::vector<std::string> results;
};

} // namespace script_testing
