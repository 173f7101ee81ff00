// The engine's event numbers: the input events, which index a control's
// handler table, and the commands the engine itself answers.
#pragma once

#include "platform/base/Win32Types.h"

// Input events 1-23.
inline constexpr LONG EV_MOUSEMOVE = 1;
inline constexpr LONG EV_MOUSEENTER = 2;
inline constexpr LONG EV_MOUSELEAVE = 3;
inline constexpr LONG EV_LBUTTONDOWN = 4;
inline constexpr LONG EV_LBUTTONUP = 5;
inline constexpr LONG EV_RBUTTONDOWN = 6;
inline constexpr LONG EV_RBUTTONUP = 7;
inline constexpr LONG EV_CLICK = 8;
inline constexpr LONG EV_DBLCLICK = 9;
inline constexpr LONG EV_DRAG = 10;
inline constexpr LONG EV_RDRAG = 11;
inline constexpr LONG EV_HOVERHOLD = 12;
inline constexpr LONG EV_HOVERMOVE = 13;
inline constexpr LONG EV_REFRESH = 14;
inline constexpr LONG EV_SETFOCUS = 15;
inline constexpr LONG EV_KILLFOCUS = 16;
inline constexpr LONG EV_WHEELUP = 17;
inline constexpr LONG EV_WHEELDOWN = 18;
inline constexpr LONG EV_MBUTTONDOWN = 19;
inline constexpr LONG EV_MBUTTONUP = 20;
inline constexpr LONG EV_KEYREPEAT = 21;
inline constexpr LONG EV_KEYDOWN = 22;
inline constexpr LONG EV_KEYUP = 23;

// Input event n mapped to command SYS_CONTROL_DEFAULT + n selects the
// engine's default behaviour for it (35-65).
inline constexpr LONG SYS_CONTROL_DEFAULT = 35;
inline constexpr LONG SYS_RESET_BUTTON_GROUP = 67;
inline constexpr LONG EV_DISABLE = 69;
inline constexpr LONG EV_ENABLE = 70;
inline constexpr LONG SYS_DEBUG_POINT = 82;
inline constexpr LONG SYS_DRAG_MOVE = 83;
inline constexpr LONG SYS_HOVER_RETEST = 84;
inline constexpr LONG SYS_SET_CURSOR = 85;
inline constexpr LONG SYS_EDGE_SCROLL = 86;
inline constexpr LONG SYS_SHOW_TEXT = 88;
inline constexpr LONG SYS_SHOW_TIP = 91;
inline constexpr LONG SYS_HIDE_TIP = 92;
inline constexpr LONG SYS_UNREGISTER = 93;
inline constexpr LONG SYS_DESTROY_ENTITY = 94;
inline constexpr LONG SYS_DELETE_CONTROL = 95;
inline constexpr LONG EV_SCRIPT_RESUME = 131;
inline constexpr LONG EV_SCRIPT_DEFERRED_CALL = 132;
