// The window message numbers the system's code relies on, with their Windows
// values: the hall speaks them too, and private messages are counted from
// WM_USER and WM_APP.
#pragma once

#include "platform/base/Win32Types.h"

#include <cstddef>
#include <cstdint>

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_CLOSE = 0x0010;
// Ends the message loop of the thread that takes it (wParam: the exit code),
// whether it was posted to the thread or to one of its windows.
inline constexpr UINT WM_QUIT = 0x0012;
// wParam: a pointer to a COPYDATASTRUCT, valid only while the message is handled.
inline constexpr UINT WM_COPYDATA = 0x004A;
// wParam: the timer id; lParam: 0.
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// The record of WM_COPYDATA: a type word, a byte count and the bytes.
struct COPYDATASTRUCT {
    std::uintptr_t dwData = 0;
    DWORD cbData = 0;
    const void* lpData = nullptr;
};
