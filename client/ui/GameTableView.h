// The base of the table views: a cursor chosen by a mode word, the table's
// background (a colour, or a picture stretched to the view and cached), the
// one-second game timer whose presence means a game is running, and the
// hooks through which the notice dispatcher tells the view of players
// sitting down and leaving, new seats and the end of the game. The hooks
// are empty here; the game's table views fill them.
#pragma once

#include "client/net/NotifyHost.h"
#include "client/ui/GameFormView.h"
#include "platform/ui/WindowTimers.h"

#include <QImage>

namespace platform::ui {
class DrawContext;
}

class CGameTableView : public CGameFormView, public CNoticeTablePane {
    Q_OBJECT
public:
    static constexpr UINT kGameTimerId = 1000;
    static constexpr UINT kGameTimerPeriodMs = 1000;

    enum CursorMode { CursorArrow = 0, CursorHand = 1, CursorSizeAll = 2 };

    explicit CGameTableView(
        int templateId, QWidget* parent = nullptr, const platform::TickClock& clock = platform::SystemClock());
    ~CGameTableView() override;

    // Restarts the game timer; its id.
    virtual UINT StartGameTimer();
    virtual void StopGameTimer();
    UINT GameTimerId() const { return m_gameTimerId; }
    platform::ui::WindowTimers& Timers() { return m_timers; }

    void OnPlayerSat(const PlayerRecord& player) override;
    void OnPlayerLeft(const PlayerRecord& player) override;
    void OnSeatsReset() override;
    void OnGameOver() override;
    // The notice dispatcher has handled a server notice; a view that draws
    // the game shows what it changed.
    virtual void OnNoticeHandled() { }
    // Paints the table background of a rectangle; the game's views use PaintBackground.
    virtual void DrawBackground(platform::ui::DrawContext& dc, const RECT& rect);

    int GetWidth() const { return ClientWidth(); }
    int GetHeight() const { return ClientHeight(); }

    // 0 arrow, 1 hand, 2 size-all; any other mode leaves the cursor as it is.
    void SetCursorMode(int mode);
    int CursorModeValue() const { return m_cursorMode; }
    void SetBackgroundColor(COLORREF color) { m_backgroundColor = color; }
    COLORREF BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundBitmap(QImage picture) { m_backgroundBitmap = std::move(picture); }

    // The background picture stretched to the stored client size; 0 (nothing
    // changed) without a picture.
    int BuildBackgroundCache();
    // From the cache at the same place, or the background colour without one.
    void PaintBackground(platform::ui::DrawContext& dc, const RECT& rect);

    // Copies the rectangle of a picture the size of the view onto the view at
    // the same place, as a copy onto the window does; the copies show over
    // whatever the view paints of its own (PaintBlits).
    void BlitToView(const RECT& rect, const QImage& picture);
    const QImage& Blits() const { return m_blits; }
    // The copies forgotten: the view's next paint shows its own drawing only.
    void ClearBlits() { m_blits = QImage(); }

protected:
    // A game's view that runs its game timer under an id of its own records it here.
    void SetGameTimerId(UINT id) { m_gameTimerId = id; }
    // The game timer (re)started under that id and period, replacing a running one; the id it runs under.
    UINT RunGameTimer(UINT id, UINT periodMs);
    BOOL OnSize(int cx, int cy) override;
    // Draws the copies BlitToView made; a view's paint ends with it.
    void PaintBlits(QPainter& painter) const;
    // The game timer and any other timer of the view.
    virtual void OnTimer(UINT id);

private:
    platform::ui::WindowTimers m_timers;
    int m_cursorMode = CursorArrow;
    COLORREF m_backgroundColor = 0;
    QImage m_backgroundBitmap;
    QImage m_backgroundCache;
    QImage m_blits; // transparent where nothing was copied
    UINT m_gameTimerId = 0;
};
