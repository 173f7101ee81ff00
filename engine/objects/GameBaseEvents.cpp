// The main object's event dispatch and the engine's own commands.
#include "engine/core/EngineHostHooks.h"
#include "engine/core/EngineLog.h"
#include "engine/events/EventTypes.h"
#include "engine/input/InputManager.h"
#include "engine/objects/GameBase.h"
#include "engine/scene/GameScreen.h"

#include <cstdio>
#include <string>

namespace {

// Type numbers compare unsigned: a negative type counts as above 96.
bool GoesToGame(LONG type)
{
    // For example, -1 becomes 4294967295 and goes to the game. Types 31 to 96 stay with the
    // engine.
    const DWORD t = static_cast<DWORD>(type);
    return (t >= 1 && t <= 30) || t > 96;
}

constexpr LONG kLastControlDefault = 65;
// The handler entry a default click posts.
constexpr int kClickActionEntry = 25;
// How near the window's edge the pointer scrolls the view.
constexpr LONG kEdgeMargin = 10;

} // namespace

// Takes events off the queue until PopEvent gives type 0, which stands for an empty queue; type 0
// can therefore not be used for a real event. An event with a target goes to that control whatever
// its type, and only the others are split by GoesToGame.
void CGameBase::DispatchEvents()
{
    for (;;) {
        EngineEvent event = m_objectManager.PopEvent();
        if (event.type == 0)
            break;
        if (event.target != 0) {
            // Gone controls drop their events; the owner decides on the data.
            m_objectManager.PostHandlerEvent(
                HandlerEntry { event.type, std::move(event.data), event.target }, POST_AT_ONCE);
            // The data was moved out of the event above, so nothing below may use it again.
            continue;
        }
        if (GoesToGame(event.type))
            OnEngineEvent(event.type, event.data, 0);
        else
            OnSystemCallback(event.type, event.data, 0);
        // Whatever the answer, the event's hold on its data ends here: a block
        // the receiver kept was taken out of the data.
    }
    // Reached once per call, after the queue has run dry.
    m_objectManager.GetSoundPlayer().PollMusic();
}

// DispatchEvents ignores the result. The control defaults are tested first, as a whole range; what
// remains is chosen by the switch.
int CGameBase::OnSystemCallback(LONG type, EventData& data, LONG /*target*/)
{
    if (type >= SYS_CONTROL_DEFAULT && type <= kLastControlDefault)
        return OnDefaultControlBehaviour(type, data);
    switch (type) {
    case SYS_RESET_BUTTON_GROUP:
        return OnResetButtonGroup(data);
    // These types are accepted without any action; listing them keeps them out of the warning in
    // the default case.
    case 66:
    case 68:
    case 81:
    case 87:
        return 0;
    case SYS_DEBUG_POINT: {
        const MouseState* state = data.Block<MouseState>();
        if (state == nullptr)
            return 1;
        char line[64];
        std::snprintf(
            line, sizeof line, "MousePoint:(%d,%d)\r\n", static_cast<int>(state->x), static_cast<int>(state->y));
        AppendEngineChatText(line);
        std::snprintf(line, sizeof line, "GetObject:%d\r\n", static_cast<int>(state->hoveredControl));
        AppendEngineChatText(line);
        return 1;
    }
    case SYS_DRAG_MOVE: {
        const MouseState* state = data.Block<MouseState>();
        if (state == nullptr)
            return 1;
        // The control is looked up by id only now, since it may have gone while the event waited.
        const CEngineControl* control = m_objectManager.FindControl(state->hoveredControl);
        if (control != nullptr && control->GetEntity() != nullptr) {
            CEntity* entity = control->GetEntity();
            // Sets the entity's position to the pointer itself, whereas the EV_DRAG default below
            // moves it by the pointer's way and so keeps the grip where it was.
            const POINT centre = entity->ScreenToLayer(state->x, state->y);
            entity->MoveTo(centre.x, centre.y);
            entity->Refresh();
        }
        return 1;
    }
    case SYS_HOVER_RETEST:
        if (m_inputManager != nullptr)
            m_inputManager->RefreshHover();
        return 0;
    case SYS_SET_CURSOR:
        // The data is the resource id itself.
        SetCursorFromResource(static_cast<LONG>(data.Number()));
        return 0;
    case SYS_EDGE_SCROLL:
        return OnEdgeScroll(data);
    case SYS_SHOW_TEXT:
        return OnShowTextCommand(data);
    case SYS_SHOW_TIP: {
        // Data without a string still calls OnShowTip, with an empty text.
        const std::string* text = data.Block<std::string>();
        return OnShowTip(text != nullptr ? std::string_view(*text) : std::string_view());
    }
    case SYS_HIDE_TIP:
        return OnHideTip();
    case SYS_UNREGISTER:
        // The data names the object; it is never freed as a block.
        if (CCoreClass* object = data.Reference<CCoreClass>())
            object->Unregister();
        return 0;
    case SYS_DESTROY_ENTITY:
        // The entity may be named by reference or by number. Both ways go through its id to the
        // object manager, which must do the destroying; data of another kind does nothing.
        if (const CEntity* entity = data.Reference<CEntity>())
            m_objectManager.DestroyEntity(entity->GetId());
        else if (data.GetKind() == EventData::Kind::Number)
            m_objectManager.DestroyEntity(static_cast<LONG>(data.Number()));
        return 0;
    case SYS_DELETE_CONTROL:
        if (const CEngineControl* control = data.Reference<CEngineControl>())
            m_objectManager.DeleteControl(control->GetId());
        else if (data.GetKind() == EventData::Kind::Number)
            m_objectManager.DeleteControl(static_cast<LONG>(data.Number()));
        return 0;
    default: {
        char line[64];
        std::snprintf(line, sizeof line, "警告：一个未响应的系统回调命令:%d", static_cast<int>(type));
        WriteLog(line);
        return 1;
    }
    }
}

// Gives a control its standard looks and drag. The control is the one hovered in the mouse data,
// and without it or its entity the answer is 1.
int CGameBase::OnDefaultControlBehaviour(LONG type, EventData& data)
{
    const MouseState* state = data.Block<MouseState>();
    if (state == nullptr)
        return 1;
    CEngineControl* control = m_objectManager.FindControl(state->hoveredControl);
    if (control == nullptr || control->GetEntity() == nullptr)
        return 1;
    CEntity* entity = control->GetEntity();
    // Taking off the base gives back the input number: SYS_CONTROL_DEFAULT + EV_DRAG, which a
    // message box sets, arrives here as EV_DRAG.
    switch (type - SYS_CONTROL_DEFAULT) {
    case EV_MOUSEENTER:
    case EV_LBUTTONUP:
        // The looks are fixed values, not steps, so repeated events do not add up: entering gives
        // 1.0, pressing 0.3, releasing 1.0 and leaving 0.8.
        entity->SetBrightness(1.0);
        break;
    case EV_MOUSELEAVE:
        entity->SetBrightness(0.8);
        break;
    case EV_LBUTTONDOWN:
        entity->SetBrightness(0.3);
        break;
    case EV_CLICK:
        if (const HandlerEntry* action = control->GetHandler(kClickActionEntry))
            m_objectManager.PostHandlerEvent(*action, POST_AT_ONCE);
        // Returns without a refresh, since a click changes nothing on the entity itself.
        return 0;
    case EV_DRAG:
        entity->MoveBy(state->dx, state->dy);
        break;
    default:
        return 0;
    }
    entity->Refresh();
    return 0;
}

// Each edge is tested by itself, so a pointer in a corner scrolls along both axes. Positions in
// the mouse data are relative to the window; PlaceCursor gets them with the window's origin added.
int CGameBase::OnEdgeScroll(EventData& data)
{
    const MouseState* state = data.Block<MouseState>();
    if (state == nullptr || m_objectManager.FindControl(state->hoveredControl) == nullptr)
        return 1;
    const ViewportRecord view = GetViewport();
    const LONG w = view.viewWidth;
    const LONG h = view.viewHeight;
    const LONG x = state->x;
    const LONG y = state->y;
    const LONG s = m_mouseSpeed;
    // With a width of 800 this holds for x from 791 to 800. The cursor is put back to 790, just
    // outside the strip, so the next scroll needs a new push to the edge.
    if (w - kEdgeMargin < x && x <= w) {
        PlaceCursor(m_windowLeft + w - kEdgeMargin, m_windowTop + y);
        GetScreen().ScrollBy(s, 0);
    }
    // Holds for x from 0 to 9; the cursor goes to 10, again just outside.
    if (0 <= x && x < kEdgeMargin) {
        PlaceCursor(m_windowLeft + kEdgeMargin, m_windowTop + y);
        GetScreen().ScrollBy(-s, 0);
    }
    if (0 <= y && y < kEdgeMargin) {
        PlaceCursor(m_windowLeft + x, m_windowTop + kEdgeMargin);
        GetScreen().ScrollBy(0, -s);
    }
    // With a height of 600 this holds for y from 591 to 600.
    if (h - kEdgeMargin < y && y <= h) {
        // The bottom edge puts the cursor on the last line itself.
        PlaceCursor(m_windowLeft + x, m_windowTop + h);
        GetScreen().ScrollBy(0, s);
    }
    return 1;
}
