// A small modeless notice window that rises out of the bottom edge of the
// screen's free area, stays for a while, sinks back and then deletes
// itself. It never takes the keyboard focus from the window the user works
// in. Its background is a vertical gradient. Derived pop-ups supply the
// dialog template and the controls; this class supplies placement, timing,
// background and self-deletion.
//
// Made with new, configured, then shown; the window deletes the object once
// it has sunk (or been destroyed), so the caller keeps no pointer it uses
// after Show.
#pragma once

#include "client/ui/Gradient.h"
#include "platform/base/TickClock.h"
#include "platform/base/Win32Types.h"
#include "platform/ui/Dialog.h"

#include <QPointer>
#include <memory>

class QWidget;

namespace platform::ui {
class DrawContext;
} // namespace platform::ui

class CPopupWnd {
public:
    static constexpr UINT kSlideTimer = 10;
    static constexpr UINT kHoldTimer = 100;
    static constexpr UINT kSlidePeriodMs = 20;
    static constexpr int kSlideStep = 5;
    static constexpr int kDefaultWidth = 240;
    static constexpr int kDefaultHeight = 120;
    static constexpr int kDefaultHoldMs = 3000;
    static constexpr int kRightMargin = 250; // from the free area's right edge to the first pop-up's left
    static constexpr int kStackOffset = 10; // each open pop-up moves the next this much further left

    explicit CPopupWnd(const platform::TickClock& clock = platform::SystemClock());
    virtual ~CPopupWnd();
    CPopupWnd(const CPopupWnd&) = delete;
    CPopupWnd& operator=(const CPopupWnd&) = delete;

    // The pop-up rises from n pixels higher.
    void RaiseBottom(int n) { m_workArea.bottom -= n; }
    void SetLeft(int x) { m_x = x; }
    void SetSize(int width, int height);
    void SetHoldSeconds(int seconds) { m_holdMs = seconds * 1000; }
    void SetColor1(COLORREF color) { m_color1 = color; }
    void SetColor2(COLORREF color) { m_color2 = color; }

    // Creates the window from the dialog template of that id (hidden until
    // the first tick of the rise) and starts the rise; the foreground window,
    // when given, gets the focus back. FALSE when the program has no such
    // template (the object then stays the caller's).
    BOOL Show(UINT templateId, QWidget* foreground);
    // From the rise or the hold straight to sinking.
    void StartClosing();

    // Pop-ups shown and not yet gone, in the whole process.
    static int OpenCount();
    // The once-a-process hooks pending again, as in a fresh process (for tests).
    static void ResetOnceHooks();

    platform::ui::Dialog* Window() const { return m_window.data(); }
    const RECT& WindowRect() const { return m_rect; }
    const RECT& WorkArea() const { return m_workArea; }
    int Left() const { return m_x; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int HoldMs() const { return m_holdMs; }
    bool IsRising() const { return m_rising; }
    const CGradient& Gradient() const { return m_gradient; }

protected:
    // The controls exist (after the template's own initialisation).
    virtual void OnInitDialog() { }
    // A control sent a command.
    virtual void OnCommand(int id) { (void)id; }

    // While sinking, the visible height has fallen to two thirds or less;
    // once in the process, for the first pop-up there.
    virtual void OnTwoThirdsLowered() { }
    // While rising, the visible height has reached half or more; once in the process.
    virtual void OnHalfRisen() { }
    // The rise is over and the hold begins; every pop-up, every time.
    virtual void OnFullyRisen() { }
    // While sinking, the visible height has fallen to half or less; once in the process.
    virtual void OnHalfLowered() { }

private:
    class PopupWindow;
    friend class PopupWindow;

    void OnTimer(UINT id);
    void OnSlideTick();
    void PaintBackground(platform::ui::DrawContext& dc);
    void MoveAndShow();
    // The window is gone: the object deletes itself.
    void OnWindowGone();

    const platform::TickClock& m_clock;
    COLORREF m_color1 = 0xFFFFFF;
    COLORREF m_color2 = 0xFFFFFF;
    RECT m_rect {};
    RECT m_workArea {};
    int m_x = 0;
    int m_width = kDefaultWidth;
    int m_height = kDefaultHeight;
    int m_holdMs = kDefaultHoldMs;
    bool m_rising = true;
    bool m_counted = false; // counted among the open pop-ups
    CGradient m_gradient;
    QPointer<platform::ui::Dialog> m_window;
    QPointer<QWidget> m_foreground;
    bool m_shownOnce = false;
    bool m_destroying = false; // the destructor runs: the window's end must not delete again
};
