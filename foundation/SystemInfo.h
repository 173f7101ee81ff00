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
// the seconds since the connection was made. Linux keeps no connect time of
// its own: whoever makes a connection notes it (NoteSocketConnected), and a
// connected socket nobody noted answers 0.
int GetConnectTime(int socket);
// 1 when GetConnectTime is not -1.
int IsSocketAlive(int socket);

// The connection of a socket has just been made (or handed over, made): its
// connect time counts from now. Noted with the socket's two addresses, so a
// handle that is closed unnoticed and reused is never taken for the old one.
void NoteSocketConnected(int socket);
// The socket is about to be closed: its connect time goes.
void ForgetSocketConnection(int socket);
