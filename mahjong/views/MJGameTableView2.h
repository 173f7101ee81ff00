// CMJGameTableView2: the live table pane of this client, the left pane of
// the frame and the engine's host view for the game object. It runs the
// one-second game timer 10000 that drives the turn clock, writes the seat
// name plates when players sit down or leave (and tells the advert pane's
// results rows), and passes the skin and hand-end hooks on to the game
// object. Of the pointer it passes the moves and the left and right buttons:
// the wheel, the middle button and double clicks stay the window's, so a
// fast double click reaches the engine as a press and two releases.
#pragma once

#include "engine/host/KxGameTableView.h"
#include "mahjong/views/MJTablePane.h"

class CSeatLabels;
class CVariantScene;

class CMJGameTableView2 : public CKxGameTableView {
    Q_OBJECT
public:
    static constexpr UINT kGameTimerId = CMJTablePane::kGameTimerId;
    static constexpr UINT kGameTimerPeriodMs = CMJTablePane::kGameTimerPeriodMs;

    explicit CMJGameTableView2(QWidget* parent = nullptr, const platform::TickClock& clock = platform::SystemClock());

    // Replaces a running game timer; the id it runs under.
    UINT StartGameTimer() override;
    // A running game timer set again, so that its next tick comes a full second from now.
    virtual void RestartGameTimer();
    void OnPlayerSat(const PlayerRecord& player) override;
    void OnPlayerLeft(const PlayerRecord& player) override;
    void OnSeatsReset() override;
    void OnGameOver() override;
    // The table's background for the rectangle, as the base paints it.
    void DrawBackground(platform::ui::DrawContext& dc, const RECT& rect) override;
    virtual void OnHandEndHook();
    virtual CVariantScene* GetGame() const;
    virtual CSeatLabels* GetSeatLabels() const;
    virtual void RelayoutScene();
    // After a skin was applied: the game's hook, then the plates' dealer mark.
    virtual void OnSkinApplied();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
