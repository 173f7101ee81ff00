// Qt's mouse and key events in the Windows terms the engine takes: key and
// button flags (MK_*), virtual-key codes, the key message's flags word and
// wheel deltas of 120 a notch.
#pragma once

#include "platform/base/Win32Types.h"

#include <Qt>

class QKeyEvent;

inline constexpr DWORD MK_LBUTTON = 0x0001;
inline constexpr DWORD MK_RBUTTON = 0x0002;
inline constexpr DWORD MK_SHIFT = 0x0004;
inline constexpr DWORD MK_CONTROL = 0x0008;
inline constexpr DWORD MK_MBUTTON = 0x0010;

// The flags of a mouse message: the buttons held (after the event) and Shift and Ctrl.
DWORD MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// The virtual-key code of a key event; 0 for a key with none.
LONG VirtualKeyOf(const QKeyEvent& event);
// The high word of a key message's lParam: the scan code, the previous
// state (a repeat, or a key up) and, for a key up, the transition.
DWORD KeyMessageFlags(const QKeyEvent& event, bool keyUp);
