// Turns the host window's pointer, button, wheel, key and 100 ms tick calls
// into input events. Each goes first to the global mouse control (this
// object's own control) and then to one control of the scene: the hovered
// control for pointer events, the capture control for keys, the focus
// control for the wheel. A control gets input event n as its handler entry
// n; an entry without data carries a copy of the MouseState. Times advance
// only by ticks: no clock is read here.
#pragma once

#include "engine/input/EngineCursor.h"
#include "engine/input/MouseState.h"
#include "engine/objects/CoreClass.h"
#include "engine/objects/HandlerEntry.h"

class CInputManager : public CCoreClass {
public:
    static constexpr DWORD kDefaultHoverDelay = 1500;
    static constexpr DWORD kDefaultDoubleClickDelay = 500; // also the key-repeat delay
    static constexpr DWORD kTick = 100;
    static constexpr DWORD kPressTimeAfterMove = 5000;
    static constexpr LONG kOutside = -10000; // where the pointer goes when it leaves the window

    CInputManager();

    int OnCreate() override;
    int OnEvent(EngineEvent& event) override;

    // Pointer moves (the flags are not used) and buttons (the buttons use
    // the kept position, not their arguments).
    void OnMouseMove(LONG x, LONG y, DWORD flags = 0);
    void OnLButtonDown(LONG x = 0, LONG y = 0, DWORD flags = 0);
    void OnLButtonUp(LONG x = 0, LONG y = 0, DWORD flags = 0);
    void OnRButtonDown(LONG x = 0, LONG y = 0, DWORD flags = 0);
    void OnRButtonUp(LONG x = 0, LONG y = 0, DWORD flags = 0);
    void OnMButtonDown(LONG x = 0, LONG y = 0, DWORD flags = 0);
    void OnMButtonUp(LONG x = 0, LONG y = 0, DWORD flags = 0);
    void OnWheel(LONG x, LONG y, LONG delta, DWORD flags = 0);
    void OnKeyDown(LONG key, LONG repeatCount, DWORD flags);
    void OnKeyUp(LONG key, LONG repeatCount, DWORD flags);
    void OnTick(LONG timerId = 0);
    // Whether a tick may still post something: the hover hold, a key's
    // repeat, or a press whose double click is still open. While none is,
    // a tick only adds to the times.
    bool IsCounting() const;
    // The ticks that ran while nothing counted, caught up: the times only.
    void AddQuietTicks(DWORD ticks);
    // The pointer left the window: held left and right buttons are released
    // and the pointer moves far outside.
    void ReleaseAll();
    // Leaves and enters entities that moved, appeared or vanished under the
    // kept pointer position (not while the left or right button is held).
    void RefreshHover();
    void ResetHover();

    // Post an entry (null: nothing) to the global or to a scene control;
    // nonzero when it was posted. A scene control gets nothing while another
    // entity holds the press.
    int PostToGlobal(const HandlerEntry* entry);
    int PostToHovered(const HandlerEntry* entry);

    void SetCursorByName(LONG systemCursor) override;
    void SetCursorFromResource(LONG resourceId) override;
    // Hands the kept cursor to the sink once one has been chosen.
    void ApplyCursor();
    void SetCursorSink(CursorSink sink) { m_cursorSink = std::move(sink); }
    const EngineCursor& GetCursor() const { return m_cursor; }
    void SetHoverDelay(DWORD ms) { m_hoverDelay = ms; }

    const MouseState& GetMouseState() const { return m_state; }
    POINT GetMousePos() const { return POINT { m_state.x, m_state.y }; }
    DWORD GetHoverTime() const { return m_hoverTime; }
    DWORD GetPressTime() const { return m_pressTime; }
    DWORD GetKeyRepeatTime() const { return m_keyRepeatTime; }

private:
    // Entry n of a control that exists, or null.
    const HandlerEntry* EntryOf(LONG controlId, int n) const;
    int PostToGlobal(int n);
    int PostToScene(LONG controlId, int n);
    bool ControlExists(LONG controlId) const;
    bool HoveredEntityExists() const;
    bool Has(DWORD bits) const { return (m_state.bits & bits) != 0; }
    void Set(DWORD bits) { m_state.bits |= bits; }
    void Clear(DWORD bits) { m_state.bits &= ~bits; }
    // The rest of a move once the drag has been handled: hit test, leave and enter.
    void TrackHover(LONG x, LONG y);
    void ChooseCursor(EngineCursor cursor);

    MouseState m_state;
    LONG m_hoveredEntity = 0; // the entity the pointer is over, 0 none
    DWORD m_hoverDelay = kDefaultHoverDelay;
    DWORD m_doubleClickDelay = kDefaultDoubleClickDelay;
    EngineCursor m_cursor;
    DWORD m_hoverTime = 0; // since entering the hovered entity
    DWORD m_pressTime = 0; // since the last left press on a control
    DWORD m_keyRepeatTime = 0; // since the last key message
    bool m_cursorSet = false;
    CursorSink m_cursorSink;
};
