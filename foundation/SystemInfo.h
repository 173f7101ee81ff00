// The operating-system flag word and the connect-time test of a socket.
#pragma once

#include "platform/base/Win32Types.h"

inline constexpr DWORD OS_NT_ABOVE_6 = 0x10000000;
inline constexpr DWORD OS_WORKSTATION = 0x20000;

// Sets flags to 0, then to the flag word of the system; 1. This system
// answers as a current NT-class workstation (NT above 6), so callers take
// their modern path.
int GetOSVersionFlags(DWORD& flags);

// -1 for the handles -1 and 0 and for a socket that is not connected; else
// the seconds the connection has lasted as far as the system tells (Linux
// keeps no connect time, so a connected socket answers 0).
int GetConnectTime(int socket);
// 1 when GetConnectTime is not -1.
int IsSocketAlive(int socket);
