/*
 * Runs a frameless notice through a timer-driven cycle: Show creates a hidden window at zero
 * height, slide ticks raise its top edge, a hold timer waits, and StartClosing turns the same
 * slide ticks downward. PopupWindow passes its events back to the CPopupWnd object. A process-wide
 * count of open pop-ups shifts the next one left, so it must go up and down once per window. The
 * end runs from DestroyWindow through OnWindowGone, which deletes the object unless its destructor
 * is already running, so nothing may use it afterwards.
 */
#include "client/ui/PopupWnd.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/DrawContext.h"
#include "resources/Dialogs.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

int g_openCount = 0;
// Each of these hooks runs once in a process, for whichever pop-up gets there first.
bool g_halfRisenPending = true;
bool g_twoThirdsLoweredPending = true;
bool g_halfLoweredPending = true;

RECT ScreenWorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return RECT { 0, 0, 0, 0 };
    // QRect::right() lies one pixel short of the exclusive edge a RECT holds, so the far edges are
    // computed from width and height.
    const QRect area = screen->availableGeometry();
    return RECT { area.left(), area.top(), area.left() + area.width(), area.top() + area.height() };
}

} // namespace

// The pop-up's window: a dialog of the template whose timers, commands,
// painting and end go to the pop-up object.
class CPopupWnd::PopupWindow : public platform::ui::Dialog {
public:
    PopupWindow(CPopupWnd& owner, const platform::ui::DialogTemplate& dialogTemplate)
        : Dialog(dialogTemplate, nullptr, owner.m_clock)
        , m_owner(owner)
    {
        // The pop-up takes its size from its own rectangle, not the template's,
        // and never the focus.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setWindowFlags(windowFlags() | Qt::WindowDoesNotAcceptFocus | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

protected:
    void OnInitDialog() override { m_owner.OnInitDialog(); }
    void OnCommand(int id) override { m_owner.OnCommand(id); }
    void OnTimer(UINT id) override { m_owner.OnTimer(id); }
    void OnPaint(platform::ui::DrawContext& dc) override { m_owner.PaintBackground(dc); }
    bool OnKeyDown(int, bool) override { return false; } // neither Return nor Escape closes it
    void OnWindowGone() override { m_owner.OnWindowGone(); }

private:
    CPopupWnd& m_owner;
};

// With a free area ending at x = 1920, the first pop-up's left is 1670, and one built while
// another is open gets 1660. m_workArea must stay declared before m_x, which is computed from it.
CPopupWnd::CPopupWnd(const platform::TickClock& clock)
    : m_clock(clock)
    , m_workArea(ScreenWorkArea())
    , m_x(m_workArea.right - kRightMargin - kStackOffset * g_openCount)
{
}

CPopupWnd::~CPopupWnd()
{
    m_destroying = true;
    if (m_window)
        m_window->DestroyWindow();
}

int CPopupWnd::OpenCount()
{
    return g_openCount;
}

void CPopupWnd::ResetOnceHooks()
{
    g_halfRisenPending = g_twoThirdsLoweredPending = g_halfLoweredPending = true;
}

void CPopupWnd::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

BOOL CPopupWnd::Show(UINT templateId, QWidget* foreground)
{
    const platform::ui::DialogTemplate* dialogTemplate = resources::FindDialogTemplate(static_cast<int>(templateId));
    if (dialogTemplate == nullptr || m_window)
        return FALSE;
    // The rectangle starts with no height; later only its top moves, so the window grows out of a
    // fixed bottom edge. Position, size and colours are read here and must be set before.
    m_rect.top = m_rect.bottom = m_workArea.bottom;
    m_rect.left = m_x;
    m_rect.right = m_x + m_width;
    m_gradient.SetDirection(CGradient::kTopToBottom);
    // The top half plain colour 2, the bottom half fading to colour 1.
    m_gradient.SetColors({ m_color2, m_color2, m_color1 });
    m_window = new PopupWindow(*this, *dialogTemplate);
    m_window->CreateModeless();
    m_foreground = foreground;
    if (foreground)
        foreground->activateWindow();
    m_window->SetTimer(kSlideTimer, kSlidePeriodMs);
    ++g_openCount;
    m_counted = true;
    return TRUE;
}

void CPopupWnd::StartClosing()
{
    if (!m_window)
        return;
    m_window->KillTimer(kHoldTimer);
    m_window->SetTimer(kSlideTimer, kSlidePeriodMs);
    m_rising = false;
}

void CPopupWnd::OnTimer(UINT id)
{
    if (id == kSlideTimer) {
        OnSlideTick();
    } else if (id == kHoldTimer) {
        StartClosing();
    }
}

// At the default height of 120 and a step of 5, the rise takes 24 ticks with the half mark at tick
// 12; a full descent passes two thirds (80) at tick 8 and half (60) at tick 12.
void CPopupWnd::OnSlideTick()
{
    const unsigned height = static_cast<unsigned>(m_height);
    const auto visible = [this] { return static_cast<unsigned>(m_rect.bottom - m_rect.top); };
    if (m_rising) {
        m_rect.top -= kSlideStep;
        if (m_rect.top <= m_workArea.bottom - m_height) {
            MoveAndShow();
            m_window->KillTimer(kSlideTimer);
            // The hold timer starts before the hook runs, so a StartClosing call inside the hook
            // can cancel it and begin the descent.
            m_window->SetTimer(kHoldTimer, static_cast<UINT>(m_holdMs));
            OnFullyRisen();
            return;
        }
        if (g_halfRisenPending && visible() >= height / 2) {
            g_halfRisenPending = false;
            OnHalfRisen();
        }
    } else {
        m_rect.top += kSlideStep;
        if (m_rect.top >= m_rect.bottom) {
            // The timer is stopped first because no member, m_window included, may be read once
            // DestroyWindow has run.
            m_window->KillTimer(kSlideTimer);
            m_window->DestroyWindow(); // deletes this object
            return;
        }
        if (g_twoThirdsLoweredPending && visible() <= (2 * height) / 3) {
            g_twoThirdsLoweredPending = false;
            OnTwoThirdsLowered();
        }
        if (g_halfLoweredPending && visible() <= height / 2) {
            g_halfLoweredPending = false;
            OnHalfLowered();
        }
    }
    MoveAndShow();
}

void CPopupWnd::MoveAndShow()
{
    if (!m_window)
        return;
    m_window->setGeometry(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
    if (!m_window->isVisible()) {
        m_window->show();
        // Showing may have taken the focus on some desktops: give it back.
        if (!m_shownOnce && m_foreground)
            m_foreground->activateWindow();
        m_shownOnce = true;
    }
    m_window->update();
}

void CPopupWnd::PaintBackground(platform::ui::DrawContext& dc)
{
    m_gradient.Paint(dc, RECT { 0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top }, 0, -1, 0);
}

void CPopupWnd::OnWindowGone()
{
    if (m_counted) {
        --g_openCount;
        m_counted = false;
    }
    // The window may be inside its own handler still: it goes once that returns.
    if (platform::ui::Dialog* window = m_window.data())
        window->deleteLater();
    // Cleared before the delete, so the destructor finds no window and does not destroy it a
    // second time.
    m_window.clear();
    if (!m_destroying)
        delete this;
}
