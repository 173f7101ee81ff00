#include "engine/host/KxGameTableView.h"

#include "client/app/FrameMessages.h"
#include "engine/core/EngineClock.h"
#include "engine/host/HostHooks.h"
#include "engine/host/WindowsInput.h"
#include "engine/input/InputManager.h"
#include "engine/objects/GameBase.h"
#include "engine/resources/ResourceManager.h"
#include "platform/messages/Messages.h"
#include "platform/messages/WindowMessages.h"

#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>
#include <algorithm>
#include <numeric>

namespace {

// The host's drawing context: the pane's size, no pixels of its own (the
// pane paints the engine's presented frame directly).
SurfaceDesc WindowContext(const QWidget& pane)
{
    return SurfaceDesc { nullptr, pane.width(), pane.height(), 4 };
}

Qt::CursorShape ShapeOf(const EngineCursor& cursor)
{
    if (cursor.source != EngineCursor::Source::System)
        return Qt::ArrowCursor;
    switch (cursor.id) {
    case IDC_IBEAM:
        return Qt::IBeamCursor;
    case IDC_WAIT:
        return Qt::WaitCursor;
    case IDC_CROSS:
        return Qt::CrossCursor;
    case IDC_SIZEWE:
        return Qt::SizeHorCursor;
    case IDC_SIZENS:
        return Qt::SizeVerCursor;
    case IDC_HAND:
        return Qt::PointingHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

CKxGameTableView::CKxGameTableView(QWidget* parent, const platform::TickClock& clock)
    : CGameTableView(kTemplateId, parent, clock)
    , m_cursorReader([] { return QCursor::pos(); })
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    InstallHostHooks(*this);
}

CKxGameTableView::~CKxGameTableView()
{
    // The pane's destruction: the engine shuts down before the base goes.
    if (m_engine != nullptr) {
        m_engine->Shutdown();
        m_engine->GetObjectManager().SetEventQueuedHook(nullptr);
        m_engine->SetPresentHook(nullptr);
        m_engine->GetObjectManager().SetWorkQueuedHook(nullptr);
    }
    KillEngineTimers();
    RemoveHostHooks(*this);
}

int CKxGameTableView::AttachEngine(CGameBase* engine)
{
    m_engine = engine;
    if (engine == nullptr || engine->Attach() == 0)
        return 0;
    if (CInputManager* input = engine->GetInputManager())
        input->SetCursorSink([this](const EngineCursor& cursor) { setCursor(ShapeOf(cursor)); });
    engine->GetObjectManager().SetEventQueuedHook([this] { OnEventQueued(); });
    engine->SetPresentHook([this] { PresentNow(); });
    engine->GetObjectManager().SetWorkQueuedHook([this] { WakeFrameClock(); });
    return 1;
}

void CKxGameTableView::SetEarlyInit(int flag)
{
    if (m_gameStarted == 0)
        m_earlyInit = flag;
}

void CKxGameTableView::KillEngineTimers()
{
    m_timersKilled = true;
    KillTimer(Handle(), m_frameTimerId);
    KillTimer(Handle(), m_pollTimerId);
}

int CKxGameTableView::AverageFrameTime(int costMs)
{
    const int slot = static_cast<int>(static_cast<unsigned>(m_ringIndex) % kFrameCostSlots);
    m_frameCosts[static_cast<std::size_t>(slot)] = costMs;
    m_ringIndex = slot + 1;
    return std::accumulate(m_frameCosts.begin(), m_frameCosts.end(), 0) / kFrameCostSlots;
}

void CKxGameTableView::InitEngineScreen()
{
    if (m_gameStarted != 0 || m_engine == nullptr)
        return;
    SurfaceDesc dc = WindowContext(*this);
    m_engine->InitScreen(&dc, ClientWidth(), ClientHeight());
    StoreWindowPosition();
    m_engine->OnScreenCreated();
    m_engine->LoadGameResources();
}

int CKxGameTableView::OnStartEngine()
{
    // Entering the table again changes nothing: the timers run and the game
    // has started once.
    if (m_engine == nullptr || m_gameStarted != 0)
        return 0;
    if (m_earlyInit == 0)
        InitEngineScreen();
    m_timersKilled = false;
    if (InTickMode())
        SetTimer(Handle(), m_frameTimerId, kFrameTimerPeriodMs); // the first pass at once
    else
        SetTimer(Handle(), m_frameTimerId, kProcedureFramePeriodMs);
    m_pollTimerId = static_cast<UINT>(NewResourceId());
    SetTimer(Handle(), m_pollTimerId, kPollTimerPeriodMs);
    m_pollResting = false;
    // The game's start may wait and animate: its timed actions count from
    // now, not from the engine's last clock read, which may lie long before
    // the table was entered (a wait would be over at the first frame).
    m_engine->GetObjectManager().GetEngineClock().GetEngineTime();
    m_engine->InitGameData();
    m_engine->OnGameStart();
    m_gameStarted = 1;
    if (m_earlyInit != 0)
        m_engine->OnLayout();
    return 1;
}

void CKxGameTableView::OnInitialUpdate()
{
    if (m_earlyInit != 0)
        InitEngineScreen();
}

LRESULT CKxGameTableView::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_TABLE_ENTERED:
        return OnStartEngine();
    case WM_TIMER:
        OnTimer(static_cast<UINT>(wParam));
        return 0;
    default:
        return 0;
    }
}

void CKxGameTableView::OnTimer(UINT id)
{
    if (m_engine == nullptr)
        return;
    if (id == m_frameTimerId) {
        if (InTickMode())
            FramePass();
        else
            RunFrame();
    } else if (id == m_pollTimerId) {
        PollPointer();
    } else {
        m_engine->OnTimer(id);
    }
}

void CKxGameTableView::FramePass()
{
    CGameBase& engine = *m_engine;
    m_inPass = true;
    engine.DispatchEvents();
    CatchUpMusicPoll();
    if (engine.IsFrameDue())
        DrawFrame(true);
    m_inPass = false;
    ArmFramePass();
}

void CKxGameTableView::CatchUpMusicPoll()
{
    // The music poll counts dispatch passes, which came once a millisecond;
    // the dispatch polled once, and each further millisecond since the last
    // pass counts as the pass it would have been, so music that ended is
    // still found within about 100 ms.
    const DWORD now = m_engine->GetObjectManager().GetEngineClock().GetEngineTime();
    // A pass armed for the music's next look comes a whole round of polls
    // later, the look included.
    const DWORD missed
        = m_lastPassTime != 0 ? std::min<DWORD>(now - m_lastPassTime, CSoundPlayer::kPollInterval + 1) : 0;
    m_lastPassTime = now;
    CSoundPlayer& sound = m_engine->GetObjectManager().GetSoundPlayer();
    for (DWORD pass = 1; pass < missed; ++pass)
        sound.PollMusic();
}

bool CKxGameTableView::RunsFrameClock() const
{
    // The game may have shut the engine's timers down meanwhile.
    return m_engine != nullptr && m_gameStarted != 0 && !m_timersKilled && m_engine->IsSystemStarted()
        && InTickMode();
}

void CKxGameTableView::ArmFramePass()
{
    if (!RunsFrameClock())
        return;
    CObjectManager& objects = m_engine->GetObjectManager();
    m_passSoon = objects.EventCount() > 0;
    UINT delay = kFrameTimerPeriodMs;
    if (!m_passSoon) {
        const int musicPolls = objects.GetSoundPlayer().PollsToNextLook();
        if (m_engine->HasFrameWork()) {
            delay = std::max<UINT>(objects.TimeToNextFrame(), kFrameTimerPeriodMs);
        } else if (musicPolls > 0) {
            // A pass counts a poll for each millisecond since the last one.
            delay = static_cast<UINT>(musicPolls);
        } else {
            // Nothing is due: the clock sleeps until something is.
            KillTimer(Handle(), m_frameTimerId);
            SetFrameClockAsleep(true);
            return;
        }
    }
    SetFrameClockAsleep(false);
    SetTimer(Handle(), m_frameTimerId, delay);
}

void CKxGameTableView::OnEventQueued()
{
    // A pass dispatches until the queue is empty and then looks again.
    if (m_inPass || m_passSoon || !RunsFrameClock())
        return;
    m_passSoon = true;
    SetFrameClockAsleep(false);
    SetTimer(Handle(), m_frameTimerId, kFrameTimerPeriodMs);
}

void CKxGameTableView::SetFrameClockAsleep(bool asleep)
{
    m_frameClockAsleep = asleep;
    // What starts meanwhile (a notice's move, a timer's wait) counts from
    // the time it starts, not from the last pass long ago.
    m_engine->GetObjectManager().GetEngineClock().SetUnread(asleep);
}

void CKxGameTableView::WakeFrameClock()
{
    // A pass looks at what is due when it ends; a clock that runs for a
    // frame runs on. Only one armed for less than a frame is set anew.
    if (m_inPass || m_passSoon || !RunsFrameClock())
        return;
    if (!m_frameClockAsleep && m_engine->HasFrameUpdate())
        return;
    ArmFramePass();
}

void CKxGameTableView::DrawFrame(bool withApplies)
{
    CGameBase& engine = *m_engine;
    CEngineClock& clock = engine.GetObjectManager().GetEngineClock();
    const DWORD start = clock.GetEngineTime();
    engine.OnFrame();
    if (withApplies && engine.GetObjectManager().IsBusy())
        engine.GetObjectManager().RunApplies();
    DrawAndShow();
    engine.SetFrameCost(AverageFrameTime(static_cast<int>(clock.GetEngineTime() - start)));
}

void CKxGameTableView::DrawAndShow()
{
    m_engine->Draw();
    if (m_engine->OnAfterDraw() == 0)
        return;
    const QRegion region = TakeDrawnRegion();
    if (!region.isEmpty())
        update(region);
}

QRegion CKxGameTableView::TakeDrawnRegion()
{
    QRegion region;
    for (const RECT& area : m_engine->TakeDrawnAreas())
        region += QRect(static_cast<int>(area.left), static_cast<int>(area.top), static_cast<int>(area.right - area.left),
            static_cast<int>(area.bottom - area.top));
    return region;
}

void CKxGameTableView::PresentNow()
{
    if (m_engine == nullptr || m_gameStarted == 0 || !m_engine->IsStarted())
        return;
    m_engine->Draw();
    if (m_engine->OnAfterDraw() == 0)
        return;
    const QRegion region = TakeDrawnRegion();
    if (region.isEmpty())
        return;
    // Inside a paint of the pane a second paint cannot start: the areas wait
    // for the next one, as a frame's do.
    if (paintingActive()) {
        update(region);
        return;
    }
    // Painted into the window's backing store and flushed to the window
    // system before it returns; the caller's thread may block right after.
    repaint(region);
}

void CKxGameTableView::OnNoticeHandled()
{
    if (m_engine == nullptr || m_gameStarted == 0 || !m_engine->IsStarted())
        return;
    DrawAndShow();
}

void CKxGameTableView::RunFrame()
{
    if (m_engine == nullptr)
        return;
    CGameBase& engine = *m_engine;
    // In this order the applies step on every pass, not only on due frames.
    if (engine.GetObjectManager().IsBusy())
        engine.GetObjectManager().RunApplies();
    engine.DispatchEvents();
    if (engine.IsFrameDue())
        DrawFrame(false);
}

void CKxGameTableView::PollPointer()
{
    const QRect window(mapToGlobal(QPoint(0, 0)), size());
    if (window.contains(m_cursorReader())) {
        if (m_pointerInside == 0) {
            m_pointerInside = 1;
            m_engine->OnMouseEnter();
        }
        m_engine->OnHoverTick(m_pollTimerId);
    } else if (m_pointerInside != 0) {
        m_pointerInside = 0;
        m_engine->OnMouseLeave();
    }
    RestPollWhenQuiet();
}

void CKxGameTableView::RestPollWhenQuiet()
{
    // The poll rests while its ticks count nothing (outside they are not
    // given) and the window system sees the pointer where the poll does:
    // then the pointer's next crossing of the pane comes as an enter or a
    // leave event, and that wakes the poll again. It rests only after a
    // second of such polls, so that a crossing the window system has not
    // told yet (the pane just mapped, moved or uncovered) is still seen.
    const CInputManager* input = m_engine->GetInputManager();
    const bool counting = m_pointerInside != 0 && input != nullptr && input->IsCounting();
    if (counting || (m_pointerInside != 0) != underMouse()) {
        m_quietPolls = 0;
        return;
    }
    if (++m_quietPolls < kQuietPollsBeforeRest)
        return;
    KillTimer(Handle(), m_pollTimerId);
    m_pollResting = true;
    m_pollRestedAt = m_engine->GetObjectManager().GetEngineClock().GetEngineTime();
}

void CKxGameTableView::WakePointerPoll()
{
    if (!m_pollResting || m_engine == nullptr || m_gameStarted == 0 || m_timersKilled)
        return;
    m_pollResting = false;
    m_quietPolls = 0;
    // The ticks the rest left out, had they run: they only add to the times.
    CInputManager* input = m_engine->GetInputManager();
    if (m_pointerInside != 0 && input != nullptr) {
        const DWORD rested = m_engine->GetObjectManager().GetEngineClock().GetEngineTime() - m_pollRestedAt;
        input->AddQuietTicks(rested / kPollTimerPeriodMs);
    }
    SetTimer(Handle(), m_pollTimerId, kPollTimerPeriodMs);
}

BOOL CKxGameTableView::OnSize(int cx, int cy)
{
    const BOOL changed = CGameTableView::OnSize(cx, cy);
    if (changed && m_engine != nullptr && m_engine->IsStarted()) {
        SurfaceDesc dc = WindowContext(*this);
        m_engine->OnResize(&dc, cx, cy);
        StoreWindowPosition();
        if (m_gameStarted != 0)
            m_engine->OnLayout();
    }
    return changed;
}

void CKxGameTableView::StoreWindowPosition()
{
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    m_engine->SetWindowPos(topLeft.x(), topLeft.y());
}

void CKxGameTableView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const PixelSurface* frame
        = m_engine != nullptr && m_engine->IsStarted() ? m_engine->GetPresentedSurface() : nullptr;
    if (frame == nullptr || frame->Width() <= 0 || frame->Height() <= 0) {
        PaintBlits(painter);
        return;
    }
    // The presented frame as it stands, without a copy, only where asked.
    const QImage image(reinterpret_cast<const uchar*>(frame->Pixels()), frame->Width(), frame->Height(),
        frame->Width() * 4, QImage::Format_RGB32);
    const QRect device(0, 0, m_engine->GetDeviceWidth(), m_engine->GetDeviceHeight());
    for (const QRect& area : event->region()) {
        const QRect shown = area & device;
        if (!shown.isEmpty())
            painter.drawImage(shown.topLeft(), image, shown);
    }
    PaintBlits(painter);
}

bool CKxGameTableView::InTickMode() const
{
    return m_engine->GetObjectManager().GetEngineClock().GetClockMode() == 1;
}

CGameBase* CKxGameTableView::InputEngine() const
{
    return m_engine != nullptr && m_engine->IsStarted() ? m_engine : nullptr;
}

void CKxGameTableView::enterEvent(QEnterEvent* event)
{
    WakePointerPoll();
    CGameTableView::enterEvent(event);
}

void CKxGameTableView::leaveEvent(QEvent* event)
{
    WakePointerPoll();
    CGameTableView::leaveEvent(event);
}

void CKxGameTableView::mouseMoveEvent(QMouseEvent* event)
{
    WakePointerPoll();
    CGameBase* engine = InputEngine();
    if (engine == nullptr)
        return;
    // What WM_SETCURSOR does before every move.
    if (CInputManager* input = engine->GetInputManager())
        input->ApplyCursor();
    const QPoint at = event->position().toPoint();
    engine->OnMouseMove(MouseKeyFlags(event->buttons(), event->modifiers()), at.x(), at.y());
}

void CKxGameTableView::PassButton(QMouseEvent* event, bool down)
{
    WakePointerPoll();
    CGameBase* engine = InputEngine();
    if (engine == nullptr)
        return;
    using Handler = void (CGameBase::*)(DWORD, LONG, LONG);
    Handler handler = nullptr;
    switch (event->button()) {
    case Qt::LeftButton:
        handler = down ? &CGameBase::OnLButtonDown : &CGameBase::OnLButtonUp;
        break;
    case Qt::RightButton:
        handler = down ? &CGameBase::OnRButtonDown : &CGameBase::OnRButtonUp;
        break;
    case Qt::MiddleButton:
        handler = down ? &CGameBase::OnMButtonDown : &CGameBase::OnMButtonUp;
        break;
    default:
        return;
    }
    const QPoint at = event->position().toPoint();
    (engine->*handler)(MouseKeyFlags(event->buttons(), event->modifiers()), at.x(), at.y());
}

void CKxGameTableView::mousePressEvent(QMouseEvent* event)
{
    PassButton(event, true);
}

void CKxGameTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A left double click is a press as any other; the other buttons' double
    // clicks are not the engine's (a window's double-click messages).
    if (event->button() == Qt::LeftButton)
        mousePressEvent(event);
}

void CKxGameTableView::mouseReleaseEvent(QMouseEvent* event)
{
    PassButton(event, false);
}

void CKxGameTableView::wheelEvent(QWheelEvent* event)
{
    WakePointerPoll();
    CGameBase* engine = InputEngine();
    if (engine == nullptr)
        return;
    // Qt's angle delta is in eighths of a degree, 120 a notch, as the wheel message's.
    const QPoint at = event->position().toPoint();
    engine->OnMouseWheel(MouseKeyFlags(event->buttons(), event->modifiers()), event->angleDelta().y(), at.x(), at.y());
}

void CKxGameTableView::keyPressEvent(QKeyEvent* event)
{
    // Each key reaches the engine once, from the pane that has the focus.
    WakePointerPoll();
    CGameBase* engine = InputEngine();
    const LONG key = VirtualKeyOf(*event);
    if (engine != nullptr && key != 0)
        engine->OnKeyDown(key, 1, KeyMessageFlags(*event, false));
    CGameTableView::keyPressEvent(event);
}

void CKxGameTableView::keyReleaseEvent(QKeyEvent* event)
{
    WakePointerPoll();
    CGameBase* engine = InputEngine();
    const LONG key = VirtualKeyOf(*event);
    if (engine != nullptr && key != 0)
        engine->OnKeyUp(key, 1, KeyMessageFlags(*event, true));
    CGameTableView::keyReleaseEvent(event);
}
