/*
 * Draws a strip of stripes from a colour table and animates it by rotating that table. SetColors
 * fills the table, Start sets the timer whose callback is Tick, and Tick rotates the table and
 * repaints through Redraw and paintEvent. Stop leaves the table as it is, so a later Start goes on
 * from there, while SetColors puts the band back at its first position.
 */
#include "client/ui/WaitBar.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

BYTE Channel(COLORREF c, int index)
{
    return index == 0 ? GetRValue(c) : index == 1 ? GetGValue(c) : GetBValue(c);
}

} // namespace

CWaitBar::CWaitBar(const platform::TickClock& clock, QWidget* parent)
    : QWidget(parent)
    , m_timers([this](UINT) { Tick(); }, clock)
{
    // Until SetColors is called every stripe has the same colour, so ticks show no movement.
    m_colors.fill(m_background);
}

void CWaitBar::SetColors(COLORREF highlight, COLORREF background)
{
    m_highlight = highlight;
    m_background = background;
    BuildColors();
}

void CWaitBar::Start(UINT periodMs)
{
    m_timers.Kill(kTimerId);
    m_timers.Set(kTimerId, periodMs);
}

void CWaitBar::Stop()
{
    m_timers.Kill(kTimerId);
}

void CWaitBar::Redraw()
{
    repaint();
}

void CWaitBar::ComputeSteps()
{
    for (int channel = 0; channel < 3; ++channel) {
        // The difference is taken as int, so a highlight darker than its background gives a
        // negative step.
        const double exact
            = static_cast<double>(Channel(m_highlight, channel) - Channel(m_background, channel)) / m_highlightIndex;
        m_steps[static_cast<std::size_t>(channel)] = static_cast<int>(std::lround(exact)); // halves away from zero
    }
}

COLORREF CWaitBar::StepToward(COLORREF color, COLORREF background) const
{
    BYTE result[3];
    for (int channel = 0; channel < 3; ++channel) {
        const int step = m_steps[static_cast<std::size_t>(channel)];
        const int floor = Channel(background, channel);
        int value = Channel(color, channel) - step;
        // A rounded step can overshoot the background, so the value stops there: from 5 down to 0
        // the step is 2, giving 5, 3, 1 and then -1 held at 0.
        if (step >= 0 && value < floor)
            value = floor;
        else if (step < 0 && value > floor)
            value = floor;
        result[channel] = static_cast<BYTE>(value & 0xFF);
    }
    return RGB(result[0], result[1], result[2]);
}

void CWaitBar::BuildColors()
{
    const auto index = static_cast<std::size_t>(m_highlightIndex);
    m_colors[index] = m_highlight;
    ComputeSteps();
    // Both loops work outwards from the highlight: 255 over 0 has step 85, and the stripes become
    // 0, 85, 170, 255, 170, 85.
    for (std::size_t i = index; i-- > 0;)
        m_colors[i] = StepToward(m_colors[i + 1], m_background);
    for (std::size_t i = index + 1; i < m_colors.size(); ++i)
        m_colors[i] = StepToward(m_colors[i - 1], m_background);
}

void CWaitBar::Tick()
{
    // The reverse iterators bring the last colour to the front and move the others one stripe on.
    if (m_towardsEnd)
        std::rotate(m_colors.rbegin(), m_colors.rbegin() + 1, m_colors.rend());
    else
        std::rotate(m_colors.begin(), m_colors.begin() + 1, m_colors.end());
    Redraw();
}

void CWaitBar::Paint(platform::ui::DrawContext& dc, int cx, int cy) const
{
    dc.FillSolidRect(RECT { 0, 0, cx, cy }, m_background);
    const int length = m_sideBySide ? cx : cy;
    const int stripe = length / kStripes;
    for (int i = 0; i < kStripes; ++i) {
        const int from = i * stripe;
        // The last stripe takes the remainder of the division: 100 pixels give five stripes of 16
        // and one of 20.
        const int to = i == kStripes - 1 ? length : from + stripe;
        const RECT r = m_sideBySide ? RECT { from, 0, to, cy } : RECT { 0, from, cx, to };
        dc.FillSolidRect(r, m_colors[static_cast<std::size_t>(i)]);
    }
}

void CWaitBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    platform::ui::DrawContext dc(painter);
    Paint(dc, width(), height());
}
