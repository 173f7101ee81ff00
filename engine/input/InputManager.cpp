/*
 * Keeps one MouseState up to date from the host's calls and posts handler entries from it, mostly
 * at once and by control id. Each handler writes the state first, then posts to the global
 * control, then to a scene control, since an entry without data takes its copy of the state at the
 * moment of posting. Moves run through OnMouseMove into TrackHover, which alone pairs leaves with
 * enters; RefreshHover replays a move at the kept position. Ids are looked up again before use,
 * because a receiver runs inside the post and may change the scene.
 */
#include "engine/input/InputManager.h"

#include "engine/events/EventTypes.h"
#include "engine/objects/ObjectManager.h"
#include "engine/scene/GameScreen.h"

CInputManager::CInputManager() = default;

int CInputManager::OnCreate()
{
    m_state = MouseState {};
    return 0;
}

int CInputManager::OnEvent(EngineEvent& /*event*/)
{
    return 1;
}

bool CInputManager::ControlExists(LONG controlId) const
{
    return controlId != 0 && GetCore() != nullptr && GetCore()->FindControl(controlId) != nullptr;
}

bool CInputManager::HoveredEntityExists() const
{
    return m_hoveredEntity != 0 && GetCore() != nullptr && GetCore()->FindEntity(m_hoveredEntity) != nullptr;
}

const HandlerEntry* CInputManager::EntryOf(LONG controlId, int n) const
{
    if (GetCore() == nullptr || controlId == 0)
        return nullptr;
    const CEngineControl* control = GetCore()->FindControl(controlId);
    return control != nullptr ? control->GetHandler(n) : nullptr;
}

int CInputManager::PostToGlobal(const HandlerEntry* entry)
{
    if (entry == nullptr || GetCore() == nullptr)
        return 0;
    // A copy: the receiver may change the control's table while it runs.
    HandlerEntry posted = *entry;
    if (posted.data.IsNone())
        posted.data = EventData::MakeBlock<MouseState>(m_state);
    return GetCore()->PostHandlerEvent(std::move(posted), POST_AT_ONCE);
}

// Every scene post passes here, including those to the focus and capture controls. With the press
// on entity 7 and the pointer over entity 9, nothing is posted and the answer is 0; with no press,
// or with the pointer back on 7, the entry goes out.
int CInputManager::PostToHovered(const HandlerEntry* entry)
{
    if (m_state.pressedEntity != 0 && m_state.pressedEntity != m_state.hoveredEntity)
        return 0;
    return PostToGlobal(entry);
}

int CInputManager::PostToGlobal(int n)
{
    return GetCore() != nullptr ? PostToGlobal(EntryOf(GetCore()->GetGlobalMouseControl(), n)) : 0;
}

int CInputManager::PostToScene(LONG controlId, int n)
{
    return PostToHovered(EntryOf(controlId, n));
}

void CInputManager::OnMouseMove(LONG x, LONG y, DWORD /*flags*/)
{
    if (x != m_state.x || y != m_state.y) {
        // 5000 ms is beyond the default double-click delay of 500, so a press after a real move
        // starts a new click. A replay at the same position leaves the press time alone.
        m_pressTime = kPressTimeAfterMove;
        Set(MOUSE_MOVED);
    }
    // Subtracting as unsigned wraps on extreme coordinates, where signed overflow would be
    // undefined. From 100 to 90 it still gives -10.
    m_state.dx = static_cast<LONG>(static_cast<DWORD>(x) - static_cast<DWORD>(m_state.x));
    m_state.dy = static_cast<LONG>(static_cast<DWORD>(y) - static_cast<DWORD>(m_state.y));
    m_state.x = x;
    m_state.y = y;

    PostToGlobal(EV_MOUSEMOVE);
    if (Has(MOUSE_LEFT_HELD))
        PostToGlobal(EV_DRAG);
    if (Has(MOUSE_RIGHT_HELD))
        PostToGlobal(EV_RDRAG);
    if (Has(MOUSE_HOVER_HOLD))
        PostToGlobal(EV_HOVERMOVE);

    // A control that handles the drag keeps the pointer: no hit test.
    const bool dragging = Has(MOUSE_MOVED) && m_state.hoveredControl != 0 && HoveredEntityExists();
    // With both buttons held, the right drag is offered first and the left one only if the right
    // was not posted. If neither is posted, the move goes on to the hit test.
    if (dragging && Has(MOUSE_RIGHT_HELD) && PostToScene(m_state.hoveredControl, EV_RDRAG)) {
        Clear(MOUSE_MOVED);
        return;
    }
    if (dragging && Has(MOUSE_LEFT_HELD) && PostToScene(m_state.hoveredControl, EV_DRAG)) {
        Clear(MOUSE_MOVED);
        return;
    }
    TrackHover(x, y);
}

void CInputManager::TrackHover(LONG x, LONG y)
{
    CObjectManager* core = GetCore();
    if (core == nullptr)
        return;
    const LONG found = core->GetScreen().HitTest(x, y);
    m_state.hitEntity = found;

    if (m_hoveredEntity != 0) {
        if (m_hoveredEntity == found) {
            if (!ControlExists(m_state.hoveredControl))
                return; // the move stays unseen
            PostToScene(m_state.hoveredControl, EV_MOUSEMOVE);
            Clear(MOUSE_MOVED);
            return;
        }
        // The leave is posted while the state still names the old entity. That lets a control left
        // during its own press hear of it: hoveredEntity still equals pressedEntity, so
        // PostToHovered lets the event through.
        PostToGlobal(EV_MOUSELEAVE);
        if (ControlExists(m_state.hoveredControl)) {
            // Kept in a local so that both posts name the same control even if the first receiver
            // changes the hover state.
            const LONG left = m_state.hoveredControl;
            PostToScene(left, EV_MOUSELEAVE);
            if (Has(MOUSE_HOVER_HOLD))
                PostToScene(left, EV_HOVERMOVE);
        }
        ResetHover();
        m_hoveredEntity = 0;
        m_state.hoveredControl = 0;
    }

    // Set before the enter is posted, because PostToHovered compares it with the pressed entity.
    // While the press belongs to another entity, the enter is held back, although the new entity
    // is already recorded as hovered.
    m_state.hoveredEntity = found;
    if (found == 0)
        return;
    const CEntity* entity = core->FindEntity(found);
    if (entity == nullptr)
        return;
    m_hoveredEntity = found;
    m_state.hoveredControl = entity->GetBoundControl();
    m_state.enteredRecord = entity->GetDrawRecord();
    if (!ControlExists(m_state.hoveredControl))
        return;
    const LONG entered = m_state.hoveredControl;
    PostToScene(entered, EV_MOUSEENTER);
    // An entity that appears under a resting pointer is entered without a move event.
    if (Has(MOUSE_MOVED))
        PostToScene(entered, EV_MOUSEMOVE);
    Clear(MOUSE_MOVED);
}

void CInputManager::OnLButtonDown(LONG, LONG, DWORD)
{
    Clear(MOUSE_HOVER_HOLD);
    Set(MOUSE_LEFT_HELD);
    // Time counts in ticks of 100 ms: with the default delay, a second press after 4 ticks (400)
    // is a double click and one after 5 ticks (500) is not.
    const bool doubleClick = m_pressTime < m_doubleClickDelay;
    if (doubleClick) {
        m_pressTime = kPressTimeAfterMove;
        if (!PostToGlobal(EV_DBLCLICK))
            PostToGlobal(EV_LBUTTONDOWN);
    } else {
        PostToGlobal(EV_LBUTTONDOWN);
    }
    if (!HoveredEntityExists() || !ControlExists(m_state.hoveredControl))
        return;
    if (doubleClick && PostToScene(m_state.hoveredControl, EV_DBLCLICK))
        return;
    // Reached also by a double click that the scene control did not take; it then counts as an
    // ordinary press and opens a new double-click period.
    m_pressTime = 0;
    if (!Has(MOUSE_MOVED)) {
        PostToScene(m_state.hoveredControl, EV_LBUTTONDOWN);
        // Set after the post, so the event's own copy of the state still carries the earlier
        // value.
        m_state.pressedEntity = m_state.hoveredEntity;
    }
}

void CInputManager::OnLButtonUp(LONG, LONG, DWORD)
{
    Clear(MOUSE_LEFT_HELD | MOUSE_HOVER_HOLD);
    PostToGlobal(EV_LBUTTONUP);
    PostToGlobal(EV_CLICK);
    // Also true when both are 0, a press and release over nothing; then no scene control is told.
    if (m_state.hoveredEntity == m_state.pressedEntity) {
        m_state.pressedEntity = 0;
        if (HoveredEntityExists() && ControlExists(m_state.hoveredControl)) {
            const LONG released = m_state.hoveredControl;
            PostToScene(released, EV_LBUTTONUP);
            PostToScene(released, EV_CLICK);
        }
        return;
    }
    // Released elsewhere: the entity under the pointer is entered afresh.
    m_hoveredEntity = 0;
    m_state.hoveredEntity = 0;
    m_state.hoveredControl = 0;
    m_state.pressedEntity = 0;
    RefreshHover();
}

void CInputManager::OnRButtonDown(LONG, LONG, DWORD)
{
    Clear(MOUSE_HOVER_HOLD);
    Set(MOUSE_RIGHT_HELD);
    PostToGlobal(EV_RBUTTONDOWN);
    // The right button does not set pressedEntity, so it never holds back events for other
    // controls.
    if (ControlExists(m_state.hoveredControl) && !Has(MOUSE_MOVED))
        PostToScene(m_state.hoveredControl, EV_RBUTTONDOWN);
}

void CInputManager::OnRButtonUp(LONG, LONG, DWORD)
{
    Clear(MOUSE_RIGHT_HELD | MOUSE_HOVER_HOLD);
    PostToGlobal(EV_RBUTTONUP);
    if (HoveredEntityExists() && ControlExists(m_state.hoveredControl))
        PostToScene(m_state.hoveredControl, EV_RBUTTONUP);
}

void CInputManager::OnMButtonDown(LONG, LONG, DWORD)
{
    Clear(MOUSE_HOVER_HOLD);
    Set(MOUSE_MIDDLE_HELD);
    PostToGlobal(EV_MBUTTONDOWN);
    if (HoveredEntityExists() && ControlExists(m_state.hoveredControl) && !Has(MOUSE_MOVED)) {
        PostToScene(m_state.hoveredControl, EV_MBUTTONDOWN);
        m_state.pressedEntity = m_state.hoveredEntity;
    }
}

void CInputManager::OnMButtonUp(LONG, LONG, DWORD)
{
    Clear(MOUSE_MIDDLE_HELD | MOUSE_HOVER_HOLD);
    PostToGlobal(EV_MBUTTONUP);
    if (HoveredEntityExists() && ControlExists(m_state.hoveredControl))
        PostToScene(m_state.hoveredControl, EV_MBUTTONUP);
}

void CInputManager::OnWheel(LONG, LONG, LONG delta, DWORD)
{
    // Only the low 16 bits decide whether there was a turn, while the sign of the whole value
    // gives the direction: 120 is up, -120 is down.
    if ((delta & 0xFFFF) == 0)
        return;
    const int event = delta > 0 ? EV_WHEELUP : EV_WHEELDOWN;
    PostToGlobal(event);
    if (GetCore() != nullptr) {
        if (const LONG focus = GetCore()->GetFocusControl(); focus != 0)
            PostToScene(focus, event);
    }
}

void CInputManager::OnKeyDown(LONG key, LONG repeatCount, DWORD flags)
{
    m_state.keyFlags = flags;
    m_state.keyDown = key;
    if (m_state.keyUp == key)
        m_state.keyUp = 0;
    m_state.repeatCount = repeatCount;
    PostToGlobal(EV_KEYDOWN);
    if (GetCore() != nullptr && ControlExists(GetCore()->GetCaptureControl()))
        PostToScene(GetCore()->GetCaptureControl(), EV_KEYDOWN);
    // Each key message restarts the repeat delay, so the host's own repeated key messages put off
    // EV_KEYREPEAT.
    m_keyRepeatTime = 0;
}

void CInputManager::OnKeyUp(LONG key, LONG /*repeatCount*/, DWORD flags)
{
    m_state.keyFlags = flags;
    m_state.keyUp = key;
    // Releasing a key other than the last one pressed keeps keyDown: after A down, B down, A up,
    // it is still B that repeats.
    if (m_state.keyDown == key)
        m_state.keyDown = 0;
    PostToGlobal(EV_KEYUP);
    if (GetCore() != nullptr && ControlExists(GetCore()->GetCaptureControl()))
        PostToScene(GetCore()->GetCaptureControl(), EV_KEYUP);
    m_keyRepeatTime = 0;
}

void CInputManager::OnTick(LONG /*timerId*/)
{
    m_pressTime += kTick;
    if (m_hoveredEntity != 0) {
        m_hoverTime += kTick;
        // The comparison is strict: with the default 1500 the hold comes on tick 16, at 1600 ms.
        // The bit then stops further holds until it is cleared.
        if (m_hoverTime > m_hoverDelay && !Has(MOUSE_HOVER_HOLD)) {
            Set(MOUSE_HOVER_HOLD);
            PostToGlobal(EV_HOVERHOLD);
            if (ControlExists(m_state.hoveredControl))
                PostToScene(m_state.hoveredControl, EV_HOVERHOLD);
        }
    }
    if (m_state.keyDown != 0) {
        m_keyRepeatTime += kTick;
        // The time is not reset here, so after the sixth tick (600 ms) each further tick posts
        // another repeat until a key message arrives.
        if (m_keyRepeatTime > m_doubleClickDelay) {
            m_state.keyFlags |= KEY_REPEATING;
            PostToGlobal(EV_KEYREPEAT);
            if (GetCore() != nullptr && ControlExists(GetCore()->GetCaptureControl()))
                PostToScene(GetCore()->GetCaptureControl(), EV_KEYREPEAT);
        }
    }
}

bool CInputManager::IsCounting() const
{
    return (m_hoveredEntity != 0 && !Has(MOUSE_HOVER_HOLD)) || m_state.keyDown != 0 || m_pressTime < m_doubleClickDelay;
}

// Meant only for ticks during which IsCounting was false: a hold or repeat that fell due in them
// would not be posted here. The key repeat time is left out because no key is down then.
void CInputManager::AddQuietTicks(DWORD ticks)
{
    m_pressTime += ticks * kTick;
    if (m_hoveredEntity != 0)
        m_hoverTime += ticks * kTick;
}

// The buttons go up before the move, so the release is handled at the kept position and the move
// is not taken for a drag. The right goes first, since its held bit would stop the refresh that a
// left release may need.
void CInputManager::ReleaseAll()
{
    if (Has(MOUSE_RIGHT_HELD))
        OnRButtonUp(kOutside, kOutside, 0);
    if (Has(MOUSE_LEFT_HELD))
        OnLButtonUp(kOutside, kOutside, 0);
    OnMouseMove(kOutside, kOutside, 0);
}

void CInputManager::RefreshHover()
{
    if (GetCore() == nullptr || Has(MOUSE_LEFT_HELD | MOUSE_RIGHT_HELD))
        return;
    OnMouseMove(m_state.x, m_state.y, 0);
}

void CInputManager::ResetHover()
{
    m_hoverTime = 0;
    Clear(MOUSE_HOVER_HOLD);
}

void CInputManager::ChooseCursor(EngineCursor cursor)
{
    m_cursor = cursor;
    // Tells a chosen cursor from the default arrow. A choice made before there is a sink is kept,
    // and reaches the sink when ApplyCursor is next called.
    m_cursorSet = true;
    ApplyCursor();
}

void CInputManager::SetCursorByName(LONG systemCursor)
{
    ChooseCursor(EngineCursor { EngineCursor::Source::System, systemCursor });
}

void CInputManager::SetCursorFromResource(LONG resourceId)
{
    ChooseCursor(EngineCursor { EngineCursor::Source::Resource, resourceId });
}

void CInputManager::ApplyCursor()
{
    if (m_cursorSet && m_cursorSink)
        m_cursorSink(m_cursor);
}
