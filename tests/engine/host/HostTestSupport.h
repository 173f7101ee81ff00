// The hosted engine for the host view's tests: a game that records the
// calls the view makes of it, on an engine clock and window timers that both
// run on one fake clock, in a view on Qt's offscreen platform.
#pragma once

#include "engine/core/EngineClock.h"
#include "engine/host/KxGameTableView.h"
#include "engine/objects/GameBase.h"
#include "platform/base/TickClock.h"
#include "platform/messages/Messages.h"
#include "platform/messages/WindowMessages.h"

#include <QApplication>
#include <QPaintEvent>
#include <QRegion>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host_testing {

class ZeroCounter final : public HighResolutionCounter {
public:
    std::int64_t Frequency() const override { return 1000; }
    std::int64_t Count() const override { return 0; }
};

class HostedGame : public CGameBase {
public:
    explicit HostedGame(CEngineClock* clock)
        : CGameBase(clock)
    {
    }

    int OnAttach() override { return Call("OnAttach", attachAnswer); }
    int LoadDefaults() override
    {
        Call("LoadDefaults");
        return CGameBase::LoadDefaults();
    }
    void OnBeforeInit() override { Call("OnBeforeInit"); }
    void OnScreenCreated() override { Call(IsStarted() ? "OnScreenCreated(started)" : "OnScreenCreated"); }
    void LoadGameResources() override
    {
        Call("LoadGameResources");
        if (onResources)
            onResources();
    }
    void InitGameData() override { Call("InitGameData"); }
    void OnGameStart() override
    {
        Call("OnGameStart");
        if (onStart)
            onStart();
    }
    void OnLayout() override { Call("OnLayout"); }
    void OnFrame() override { ++frames; }
    bool HasFrameUpdate() const override { return frameUpdate; }
    void OnTimer(DWORD id) override { Call("OnTimer:" + std::to_string(id)); }
    void OnMouseEnter() override { Call("OnMouseEnter"); }
    void OnMouseLeave() override
    {
        Call("OnMouseLeave");
        CGameBase::OnMouseLeave();
    }
    void OnHoverTick(DWORD id) override
    {
        Call("OnHoverTick");
        hoverTimer = id;
        CGameBase::OnHoverTick(id);
    }
    void OnMouseMove(DWORD flags, LONG x, LONG y) override
    {
        Call("move:" + std::to_string(flags) + ":" + std::to_string(x) + "," + std::to_string(y));
        CGameBase::OnMouseMove(flags, x, y);
    }
    void OnLButtonDown(DWORD flags, LONG x, LONG y) override
    {
        Call("ldown:" + std::to_string(flags) + ":" + std::to_string(x) + "," + std::to_string(y));
        CGameBase::OnLButtonDown(flags, x, y);
    }
    void OnLButtonUp(DWORD flags, LONG x, LONG y) override
    {
        Call("lup:" + std::to_string(flags));
        CGameBase::OnLButtonUp(flags, x, y);
    }
    void OnRButtonDown(DWORD flags, LONG x, LONG y) override
    {
        Call("rdown:" + std::to_string(flags));
        CGameBase::OnRButtonDown(flags, x, y);
    }
    void OnMButtonUp(DWORD flags, LONG x, LONG y) override
    {
        Call("mup:" + std::to_string(flags));
        CGameBase::OnMButtonUp(flags, x, y);
    }
    void OnMouseWheel(DWORD flags, LONG delta, LONG x, LONG y) override
    {
        Call("wheel:" + std::to_string(delta));
        CGameBase::OnMouseWheel(flags, delta, x, y);
    }
    void OnKeyDown(LONG key, LONG repeat, DWORD flags) override
    {
        Call("keydown:" + std::to_string(key) + ":" + std::to_string(repeat) + ":" + std::to_string(flags & 0xC000));
        CGameBase::OnKeyDown(key, repeat, flags);
    }
    void OnKeyUp(LONG key, LONG repeat, DWORD flags) override
    {
        Call("keyup:" + std::to_string(key) + ":" + std::to_string(flags & 0xC000));
        CGameBase::OnKeyUp(key, repeat, flags);
    }
    int OnEngineEvent(LONG type, EventData& data, LONG target) override
    {
        Call("event:" + std::to_string(type));
        if (onEvent)
            onEvent(type, data);
        return CGameBase::OnEngineEvent(type, data, target);
    }
    void OnExit() override { Call("OnExit"); }

    // The calls of one kind (their prefix), in order.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls) {
            if (call.compare(0, prefix.size(), prefix) == 0)
                found.push_back(call);
        }
        return found;
    }

    std::vector<std::string> calls;
    int attachAnswer = 1;
    int frames = 0;
    // Whether the game says its frames have an update of their own.
    bool frameUpdate = true;
    DWORD hoverTimer = 0;
    std::function<void()> onResources;
    std::function<void()> onStart;
    std::function<void(LONG type, EventData& data)> onEvent;

private:
    int Call(const std::string& name, int answer = 0)
    {
        calls.push_back(name);
        return answer;
    }
};

// The host view as the tests watch it: the frame timer's passes counted and
// the regions it is asked to paint recorded, all else its own.
class WatchedTableView : public CKxGameTableView {
public:
    using CKxGameTableView::CKxGameTableView;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && static_cast<UINT>(wParam) == GetFrameTimerId())
            ++framePasses;
        if (message == WM_TIMER && static_cast<UINT>(wParam) == GetPollTimerId() && GetPollTimerId() != 0)
            ++pollPasses;
        return CKxGameTableView::WindowProc(message, wParam, lParam);
    }

    int framePasses = 0;
    int pollPasses = 0;
    std::vector<QRegion> painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        painted.push_back(event->region());
        CKxGameTableView::paintEvent(event);
    }
};

// A shown view of 320 x 240 with the game attached (unless told not to), the
// thread's timers and the engine clock on the fake clock.
struct HostRig {
    explicit HostRig(int earlyInit = 1, bool attach = true)
        : engineClock(ticks, counter, 1)
        , game(&engineClock)
    {
        platform::SetThreadTimerClock(ticks);
        view = std::make_unique<WatchedTableView>();
        view->resize(320, 240);
        view->SetCursorReader([this] { return cursor; });
        view->show();
        QApplication::processEvents();
        view->SetEarlyInit(earlyInit);
        if (attach)
            view->AttachEngine(&game);
    }
    ~HostRig()
    {
        view.reset();
        platform::SetThreadTimerClock(platform::SystemClock());
    }
    HostRig(const HostRig&) = delete;
    HostRig& operator=(const HostRig&) = delete;

    // The initial update and the table entered, as the frame runs them.
    void Start()
    {
        view->OnInitialUpdate();
        SendMessage(view->Handle(), 0x85B1, 0, 0);
    }
    // The clock moves on a millisecond at a time, each followed by the
    // messages and timers that are due.
    void Run(int ms)
    {
        for (int i = 0; i < ms; ++i) {
            ticks.Advance(1);
            platform::PumpMessages();
        }
    }
    // The pointer inside or outside the view, on the screen.
    void PointerInside(bool inside)
    {
        const QPoint origin = view->mapToGlobal(QPoint(0, 0));
        cursor = inside ? origin + QPoint(10, 10) : origin + QPoint(-50, -50);
    }

    platform::FakeTickClock ticks { 100000 };
    ZeroCounter counter;
    CEngineClock engineClock;
    HostedGame game;
    QPoint cursor { -1000, -1000 };
    std::unique_ptr<WatchedTableView> view;
};

} // namespace host_testing
