// Where the hall listens: the Unix stream socket "hall-<id>.sock" in
// $GAMEHALL_RUNTIME_DIR/, else $XDG_RUNTIME_DIR/gamehall/, else
// /tmp/gamehall-<uid>/, a folder only the user can open. The id is the hall
// "window" of the command line; each hall process numbers its windows from
// the same start, so halls side by side need folders of their own: the
// first variable gives one without moving the rest of the runtime folder.
#pragma once

#include "platform/hall/SocketHandle.h"

#include <cstdint>
#include <string>
#include <sys/un.h>

namespace platform {

// The folder, ending in '/' (an on-disk path).
std::string HallEndpointFolder();
std::string HallEndpointPath(std::uint32_t endpointId);
// Makes the folder (mode 0700) when it is missing; false when it cannot be
// made or is not a folder of this user that only the user can open.
bool PrepareHallEndpointFolder(const std::string& folder);

// A new stream socket for the endpoint at socketPath, with the address to
// connect or bind filled in; an invalid handle, and the reason in error,
// when the path does not fit the address or no socket can be had.
SocketHandle OpenEndpointSocket(const std::string& socketPath, sockaddr_un& address, std::string* error);

} // namespace platform
