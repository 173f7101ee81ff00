// A game on the engine's main object for the main object's tests: it
// records the virtual calls it gets and the message boxes it builds, runs on
// a fake clock, and stands in for the host window (visible or not, its
// timers, the cursor, the chat pane, the main window's quit) through the
// host hooks.
#pragma once

#include "engine/core/EngineClock.h"
#include "engine/core/EngineHostHooks.h"
#include "engine/objects/GameBase.h"
#include "engine/objects/MessageBoxRequest.h"
#include "tests/engine/EngineObjectsSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace engine_testing {

class RecordingGame : public CGameBase {
public:
    RecordingGame(std::vector<std::string>& calls, CEngineClock* clock)
        : CGameBase(clock)
        , m_calls(calls)
    {
    }

    int OnAttach() override
    {
        m_calls.push_back("OnAttach");
        return attachAnswer;
    }
    int LoadDefaults() override
    {
        m_calls.push_back("LoadDefaults");
        return CGameBase::LoadDefaults();
    }
    void OnBeforeInit() override { m_calls.push_back("OnBeforeInit"); }
    int CreateScriptSystem() override
    {
        m_calls.push_back("CreateScriptSystem");
        return CGameBase::CreateScriptSystem();
    }
    void InitDefaultFont() override
    {
        m_calls.push_back("InitDefaultFont");
        CGameBase::InitDefaultFont();
    }
    void OnExit() override { m_calls.push_back(GetInputManager() != nullptr ? "OnExit(core intact)" : "OnExit"); }
    void OnDrawOverlay() override { m_calls.push_back("OnDrawOverlay"); }
    void OnConsoleHook() override { m_calls.push_back("OnConsoleHook"); }
    int OnShowTip(std::string_view text) override
    {
        m_calls.push_back("tip:" + std::string(text));
        return 7;
    }
    int OnEngineEvent(LONG type, EventData& data, LONG target) override
    {
        m_calls.push_back("event:" + std::to_string(type) + (target != 0 ? "@" + std::to_string(target) : ""));
        if (onEvent)
            return onEvent(type, data);
        return 1;
    }

    void BuildMessageBox(MessageBoxRequest& request) override
    {
        boxes.push_back(request);
        CGameBase::BuildMessageBox(request);
    }

    int attachAnswer = 1;
    std::function<int(LONG type, EventData& data)> onEvent;
    std::vector<MessageBoxRequest> boxes;

private:
    std::vector<std::string>& m_calls;
};

// The host's side: a window that shows (unless told otherwise) and records
// what the engine asks of it.
struct FakeHost {
    FakeHost()
    {
        SetMainWindowVisibleQuery([this] { return visible; });
        SetEngineTimerKiller([this] { ++timerKills; });
        SetCursorPlacer([this](int x, int y) { cursor.push_back(POINT { x, y }); });
        SetChatTextSink([this](std::string_view text) { chat.emplace_back(text); });
        SetMainWindowQuitter([this] { ++quits; });
    }
    ~FakeHost()
    {
        SetMainWindowVisibleQuery(nullptr);
        SetEngineTimerKiller(nullptr);
        SetCursorPlacer(nullptr);
        SetChatTextSink(nullptr);
        SetMainWindowQuitter(nullptr);
    }
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    bool visible = true;
    int timerKills = 0;
    int quits = 0;
    std::vector<POINT> cursor;
    std::vector<std::string> chat;
};

// The pass of the host's frame timer that the suites step by: time enough
// for a frame.
inline constexpr LONG kFramePassMs = 30;

// A game attached and started as the host view starts it, on a window of
// width x height; a logical size other than 0 x 0 is kept fixed.
struct GameRig {
    explicit GameRig(LONG width = 744, LONG height = 710, SIZE logical = SIZE {})
        : clock(ticks, counter, 1)
        , game(calls, &clock)
    {
        game.Attach();
        if (logical.cx != 0 || logical.cy != 0)
            game.SetLogicalSize(logical.cx, logical.cy, true);
        game.InitScreen(&windowDc, width, height);
        calls.clear();
    }
    ~GameRig() { game.Shutdown(); }

    // One pass of the host's frame timer, the clock first moved on.
    // Frames come when the frame interval has passed.
    void Pass(DWORD ms)
    {
        ticks.Advance(ms);
        game.DispatchEvents();
        if (game.IsFrameDue() == 0)
            return;
        game.OnFrame();
        if (game.GetObjectManager().IsBusy())
            game.GetObjectManager().RunApplies();
        game.Draw();
        game.OnAfterDraw();
    }

    FakeHost host;
    std::vector<std::string> calls;
    platform::FakeTickClock ticks { 1000 };
    NoCounter counter;
    CEngineClock clock;
    SurfaceDesc windowDc; // a window the engine never draws into itself
    RecordingGame game;
};

// A particle of that colour and alpha drawn over black, each channel scaled
// as the screen scales it.
inline DWORD FadedOverBlack(DWORD colour, double alpha)
{
    const DWORD a = alpha >= 1.0 ? 255u : alpha > 0.0 ? static_cast<DWORD>(alpha * 255.0 + 0.5) : 0u;
    DWORD out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((colour >> shift) & 255) * a) >> 8) << shift;
    return out;
}

// Each colour channel of a within those of low and high, give or take the tolerance.
inline bool ChannelsBetween(DWORD a, DWORD low, DWORD high, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int v = static_cast<int>((a >> shift) & 255);
        if (v < static_cast<int>((low >> shift) & 255) - tolerance
            || v > static_cast<int>((high >> shift) & 255) + tolerance)
            return false;
    }
    return true;
}

} // namespace engine_testing
