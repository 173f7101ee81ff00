// CWaitBar: the animated busy strip of the waiting dialog: six stripes whose
// colours form a bright band fading into the background, rotated one stripe
// on every tick so that the band runs along the strip.
#pragma once

#include "platform/base/TickClock.h"
#include "platform/base/Win32Types.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/WindowTimers.h"

#include <QWidget>
#include <array>

class CWaitBar : public QWidget {
public:
    static constexpr int kStripes = 6;
    static constexpr UINT kTimerId = 1;

    explicit CWaitBar(const platform::TickClock& clock = platform::SystemClock(), QWidget* parent = nullptr);

    // The bright colour and the colour it fades into; no repaint.
    void SetColors(COLORREF highlight, COLORREF background);
    void Start(UINT periodMs);
    void Stop();
    // Whether the strip keeps running while its thread waits in a modal wait.
    void SetPassesModalWait(bool passes) { m_timers.SetPassesModalWait(passes); }
    bool IsRunning() const { return m_timers.IsSet(kTimerId); }
    // Paints at once.
    void Redraw();
    // One animation step, as the timer makes it.
    void Tick();

    const std::array<COLORREF, kStripes>& Colors() const { return m_colors; }
    const std::array<int, 3>& Steps() const { return m_steps; }
    // Draws the strip into a context whose client area is cx x cy.
    void Paint(platform::ui::DrawContext& dc, int cx, int cy) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildColors();
    void ComputeSteps();
    COLORREF StepToward(COLORREF color, COLORREF background) const;

    std::array<COLORREF, kStripes> m_colors {};
    COLORREF m_highlight = 0;
    COLORREF m_background = RGB(255, 255, 255);
    int m_sideBySide = 1; // 1: stripes from left to right; 0: from top to bottom
    int m_towardsEnd = 1; // 1: the band moves towards the end; 0: towards the start
    int m_highlightIndex = 3; // the stripe that holds the highlight after SetColors
    std::array<int, 3> m_steps {};
    platform::ui::WindowTimers m_timers;
};
