// The table pane that hosts the engine. It holds the engine's main object,
// brings it up when the pane is created and sized, runs its frames from two
// window timers (the frame timer: events on every pass and a frame whenever
// the frame interval has passed, armed for the next due frame, or for the
// next millisecond when an event waits, and off while nothing is due until
// work comes; 100 ms: the pointer's enter, hover and leave, resting while
// its ticks count nothing until input or a crossing of the pane), hands the
// pane's mouse and keys to it as Windows-style calls,
// shows only the areas a frame drew (a frame that drew nothing shows
// nothing), draws at once after a server notice (and shows it before the
// game blocks the thread when the game asks), and shuts it down when the
// pane goes. The only engine code that touches the window system.
#pragma once

#include "client/ui/GameTableView.h"
#include "platform/messages/MessageTarget.h"

#include <QPoint>
#include <QRegion>
#include <array>
#include <functional>

class CGameBase;

class CKxGameTableView : public CGameTableView, public platform::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 140;
    static constexpr UINT kFrameTimerPeriodMs = 1;
    static constexpr UINT kProcedureFramePeriodMs = 5;
    static constexpr UINT kPollTimerPeriodMs = 100;
    static constexpr int kQuietPollsBeforeRest = 10;
    static constexpr int kFrameCostSlots = 100;
    static constexpr LONG kWheelNotch = 120;

    // Where the pointer is on the screen (QCursor::pos unless a test says).
    using CursorReader = std::function<QPoint()>;

    // The clock drives the window timers of the view (the game timer's too).
    explicit CKxGameTableView(QWidget* parent = nullptr, const platform::TickClock& clock = platform::SystemClock());
    ~CKxGameTableView() override;

    // Keeps the engine and attaches it: 0 when it refuses (the pointer stays).
    int AttachEngine(CGameBase* engine);
    CGameBase* GetEngine() const { return m_engine; }
    // 1: the engine's screen is made at the initial update, and its layout
    // runs at the start. Only before the game has started.
    void SetEarlyInit(int flag);
    int GetEarlyInit() const { return m_earlyInit; }
    void KillEngineTimers();
    // Keeps the cost in the ring and answers the mean of the last 100 (the
    // slots not yet written count as 0).
    int AverageFrameTime(int costMs);
    // The first sizing: the engine's screen at the pane's size, then its
    // resources.
    void InitEngineScreen();
    // The table has been entered: timers, game data and the game's start,
    // once. 1 when it started the game now.
    int OnStartEngine();
    // The frame pass of the timer procedure's order (applies first), for a
    // clock not in tick mode.
    void RunFrame();

    // The frame's initial update of the pane.
    virtual void OnInitialUpdate();
    // A notice changed the game: what it changed is drawn and shown now,
    // not at the next due frame; the timed actions wait for their frame.
    void OnNoticeHandled() override;
    // What the engine has to draw is drawn and on the window when this
    // returns (the engine's PresentNow).
    void PresentNow();

    UINT GetFrameTimerId() const { return m_frameTimerId; }
    UINT GetPollTimerId() const { return m_pollTimerId; }
    bool IsGameStarted() const { return m_gameStarted != 0; }
    bool IsPointerInside() const { return m_pointerInside != 0; }
    void SetCursorReader(CursorReader reader) { m_cursorReader = std::move(reader); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnTimer(UINT id) override;
    BOOL OnSize(int cx, int cy) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Mouse and keys reach an engine that has made its screen.
    CGameBase* InputEngine() const;
    // The engine clock counts ticks (this client's mode): a plain 1 ms timer
    // drives the frames.
    bool InTickMode() const;
    void FramePass();
    // The frame timer set for the next pass: in a millisecond while events
    // wait, else when the next frame falls due while a frame has work, else
    // when the music is looked at while it plays; else it sleeps.
    void ArmFramePass();
    // Work came while the frame clock may sleep: it runs again.
    void WakeFrameClock();
    void SetFrameClockAsleep(bool asleep);
    bool RunsFrameClock() const;
    // The music poll of the milliseconds between passes.
    void CatchUpMusicPoll();
    // An event was queued outside a pass: a pass soon dispatches it.
    void OnEventQueued();
    // A due frame: the game's frame, the applies when asked, the drawing,
    // the invalidation and the frame cost.
    void DrawFrame(bool withApplies);
    // The areas the engine drew since they were last shown are painted anew.
    // The engine draws; whatever it drew is shown.
    void DrawAndShow();
    // The areas the engine drew since they were last taken, in the pane's pixels.
    QRegion TakeDrawnRegion();
    void PassButton(QMouseEvent* event, bool down);
    void PollPointer();
    void RestPollWhenQuiet();
    // Input or a crossing of the pane: a resting poll runs again.
    void WakePointerPoll();
    void StoreWindowPosition();

    CGameBase* m_engine = nullptr;
    std::array<int, kFrameCostSlots> m_frameCosts {};
    int m_ringIndex = 0;
    int m_pointerInside = 0;
    UINT m_frameTimerId = 0;
    UINT m_pollTimerId = 0;
    int m_gameStarted = 0;
    int m_earlyInit = 0;
    // Inside a frame pass, or with a pass already asked for in a millisecond.
    bool m_inPass = false;
    bool m_passSoon = false;
    // KillEngineTimers ran: no pass arms the frame timer again.
    bool m_timersKilled = false;
    // No pass is armed: nothing was due when the last one ended.
    bool m_frameClockAsleep = false;
    // The poll's timer is off until input or a crossing; since when.
    bool m_pollResting = false;
    int m_quietPolls = 0;
    DWORD m_pollRestedAt = 0;
    DWORD m_lastPassTime = 0;
    CursorReader m_cursorReader;
};
