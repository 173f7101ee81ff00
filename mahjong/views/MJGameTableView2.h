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

class CAdvertBetView;
class CSeatLabels;
class CVariantScene;

class CMJGameTableView2 : public CKxGameTableView, public CMJTablePane {
    Q_OBJECT
public:
    static constexpr UINT kGameTimerId = CMJTablePane::kGameTimerId;
    static constexpr UINT kGameTimerPeriodMs = CMJTablePane::kGameTimerPeriodMs;

    explicit CMJGameTableView2(QWidget* parent = nullptr, const platform::TickClock& clock = platform::SystemClock());

    // Replaces a running game timer; the id it runs under.
    UINT StartGameTimer() override;
    // A running game timer set again, so that its next tick comes a full second from now.
    void RestartGameTimer() override;
    void OnPlayerSat(const PlayerRecord& player) override;
    void OnPlayerLeft(const PlayerRecord& player) override;
    void OnSeatsReset() override;
    void OnGameOver() override;
    // The table's background for the rectangle, as the base paints it.
    void DrawBackground(platform::ui::DrawContext& dc, const RECT& rect) override;
    void OnHandEndHook() override;
    virtual CVariantScene* GetGame() const;
    virtual CSeatLabels* GetSeatLabels() const;
    // The results pane the seats feed, null without one.
    virtual CAdvertBetView* GetAdvertView() const;
    virtual void RelayoutScene();
    // After a skin was applied: the game's hook, then the plates' dealer mark.
    void OnSkinApplied() override;
    // The engine's screen takes the view's size.
    void OnInitialUpdate() override { CKxGameTableView::OnInitialUpdate(); }
    CGameTableView& PaneView() override { return *this; }
    HWND PaneHandle() const override { return Handle(); }
    // The game object taken as the view's engine at once: the engine starts
    // its systems, scripts among them; then the whole table is shown.
    void TakeGame(CVariantScene* game, const std::function<void()>& installScripts) override;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
