// CMJTablePane: what the frame and the notice dispatcher ask of the table
// pane, whichever of the two tables it shows (the classic table view or
// this client's engine-hosted view), so that neither asks which it is. Both
// run the one-second game timer that drives the turn clock under one id.
// The frame hands it the same ports as its other panes (SetPorts).
#pragma once

#include "mahjong/views/PanePorts.h"
#include "platform/base/Win32Types.h"

#include <functional>

class CGameTableView;
class CVariantScene;

class CMJTablePane : public PaneWithPorts {
public:
    static constexpr UINT kGameTimerId = 10000;
    static constexpr UINT kGameTimerPeriodMs = 1000;

    virtual ~CMJTablePane() = default;

    // The pane's window, the frame's left pane.
    virtual CGameTableView& PaneView() = 0;
    // The window the frame's messages (such as the table's entry) are sent to.
    virtual HWND PaneHandle() const = 0;
    // The game object taken on when the frame has made the pane; a pane that
    // hosts the engine first has the scripts' system installed.
    virtual void TakeGame(CVariantScene* game, const std::function<void()>& installScripts) = 0;
    // The panes have their sizes.
    virtual void OnInitialUpdate() = 0;
    // After a skin was applied.
    virtual void OnSkinApplied() = 0;
    // A running game timer set again, so that its next tick comes a full second from now.
    virtual void RestartGameTimer() = 0;
    // After a hand's end has reached the game object.
    virtual void OnHandEndHook() = 0;
};
