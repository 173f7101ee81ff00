// The messages of the communication thread and of its waiting dialog.
#pragma once

#include "foundation/NetMessages.h" // WM_NET_NOTIFY, relayed from the socket threads
#include "platform/base/Win32Types.h"

// To the thread: wParam the window that receives the relayed notices.
inline constexpr UINT WM_COMM_SET_TARGET = 0x854D;
// To the thread: ends it.
inline constexpr UINT WM_COMM_QUIT = 0x854E;
// To the thread, and from it to the waiting dialog: wParam a heap text
// (std::string*, the receiver's) or 0 to hide; lParam the auto-hide seconds
// (0: none).
inline constexpr UINT WM_COMM_WAIT_TEXT = 0x8550;
// To the waiting dialog: wParam a heap copy of a skin.ini path (std::string*, the receiver's).
inline constexpr UINT WM_SKIN_COMMAND = 0x85B4;
