// Host texts to IPv4 socket addresses. A name is looked up with the system's
// resolver, which may take seconds: callers on the user-interface thread run
// the look-up beside the modal wait (RunBesideModalWait), never before it.
#pragma once

#include <functional>
#include <netinet/in.h>
#include <string>

// IPv4 address of host (empty: any; dotted: as it is; else looked up) and
// port. 0 for an unknown name or one longer than 127 bytes.
int ResolveAddress(const char* host, int port, sockaddr_in& address);

// What turns a name (never a dotted address) into an address: the system's
// resolver unless a test put a look-up of its own in its place (a slow or a
// failing one). Thread-safe; an empty function puts the system's back.
// Returns the look-up it replaced.
using HostLookup = std::function<bool(const std::string& name, in_addr& address)>;
HostLookup SetHostLookup(HostLookup lookup);
