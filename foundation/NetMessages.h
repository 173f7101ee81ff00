// The messages and event codes of the packet socket.
#pragma once

#include "platform/base/Win32Types.h"

// To the socket window: lParam low word the event, high word an error code.
inline constexpr UINT WM_NET_SOCKET_EVENT = 0x2B11;
// To the socket thread: it answers by setting its ready event.
inline constexpr UINT WM_NET_THREAD_READY = 0x2B12;
// To the owner: wParam a new ContextBlock, lParam a new MessageBlock.
inline constexpr UINT WM_NET_NOTIFY = 2025;

inline constexpr WORD FD_READ = 0x01;
inline constexpr WORD FD_WRITE = 0x02;
inline constexpr WORD FD_CLOSE = 0x20;

// Head word 1 of the library's own events; never on the wire.
inline constexpr int NET_CODE_CLOSED = 1;
inline constexpr int NET_CODE_ERROR = 2;
