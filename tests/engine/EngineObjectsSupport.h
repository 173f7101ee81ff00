// A small engine for the object, event and input tests: an object manager on
// a fake clock, the input manager with the global mouse control, owners that
// record every event they get, and the engine log caught in memory.
#pragma once

#include "engine/core/EngineClock.h"
#include "engine/core/EngineLog.h"
#include "engine/events/EventTypes.h"
#include "engine/input/InputManager.h"
#include "engine/objects/ObjectManager.h"
#include "engine/scene/GameScreen.h"
#include "engine/sound/SampleBank.h"
#include "platform/base/TickClock.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace engine_testing {

inline std::string EventName(LONG type)
{
    static const char* const kNames[] = { "none", "move", "enter", "leave", "down", "up", "rdown", "rup", "click",
        "dblclick", "drag", "rdrag", "hoverhold", "hovermove", "refresh", "setfocus", "killfocus", "wheelup",
        "wheeldown", "mdown", "mup", "keyrepeat", "keydown", "keyup" };
    if (type >= 0 && type <= EV_KEYUP)
        return kNames[type];
    if (type == EV_DISABLE)
        return "disable";
    if (type == EV_ENABLE)
        return "enable";
    return std::to_string(type);
}

// An owner that writes "name:event" for each event it gets and keeps the
// pointer state of the last one that carried it.
class RecordingOwner : public CCoreClass {
public:
    RecordingOwner(std::string name, std::vector<std::string>& log, int answer = 1)
        : m_name(std::move(name))
        , m_log(log)
        , m_answer(answer)
    {
    }
    ~RecordingOwner() override
    {
        if (deleted != nullptr)
            ++*deleted;
    }
    int OnEvent(EngineEvent& event) override
    {
        m_log.push_back(m_name + ":" + EventName(event.type));
        if (const MouseState* state = event.data.Block<MouseState>())
            lastState = *state;
        lastData = event.data.Address();
        if (keep)
            kept = event.data.TakeBlock<MouseState>();
        return m_answer;
    }
    void Release() override { m_log.push_back(m_name + ":release"); }

    MouseState lastState;
    const void* lastData = nullptr;
    bool keep = false;
    std::shared_ptr<MouseState> kept;
    int* deleted = nullptr;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    int m_answer;
};

// Catches the engine log while it lives.
class LogCatcher {
public:
    LogCatcher()
    {
        SetGameLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCatcher() { SetGameLogSink(nullptr); }
    bool Has(const std::string& text) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
    }
    std::vector<std::string> lines;
};

class NoCounter final : public HighResolutionCounter {
public:
    std::int64_t Frequency() const override { return 1000; }
    std::int64_t Count() const override { return 0; }
};

struct EngineRig {
    EngineRig()
        : clock(ticks, counter, 1)
        , core(bank, &clock)
    {
        core.GetScreen().Init(744, 710);
    }

    // The input manager as the main object sets it up, with the global
    // mouse control.
    CInputManager& StartInput()
    {
        input = core.RegisterObject(std::make_unique<CInputManager>());
        input->SetCore(&core);
        CEngineControl* control = core.CreateControl();
        control->SetOwner(input);
        core.SetGlobalMouseControl(control->GetId());
        input->OnCreate();
        return *input;
    }

    // A recording owner registered with a control of its own.
    RecordingOwner& AddOwner(CEngineControl& control, const std::string& name, int answer = 1)
    {
        auto* owner = core.RegisterObject(std::make_unique<RecordingOwner>(name, log, answer));
        owner->SetCore(&core);
        control.SetOwner(owner);
        return *owner;
    }

    // A plain entity of size w x h centred on (x, y) at depth z on a layer.
    CEntity& AddEntity(LONG x, LONG y, LONG w, LONG h, int layer = 2, LONG z = 1)
    {
        CEntity* entity = core.CreateEntity(ENTITY_CONTAINER, "", x, y, w, h, 0.0, z, true, 1.0);
        entity->AttachToLayer(&core.GetScreen(), layer);
        return *entity;
    }

    // Before the manager: owners still write to it while the manager goes.
    std::vector<std::string> log;
    platform::FakeTickClock ticks { 1000 };
    NoCounter counter;
    CEngineClock clock;
    CSampleBank bank;
    CObjectManager core;
    CInputManager* input = nullptr;
};

} // namespace engine_testing
