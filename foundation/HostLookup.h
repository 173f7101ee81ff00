// Host texts to IPv4 socket addresses. A name is looked up with the system's
// resolver, which may take seconds: callers on the user-interface thread run
// the look-up beside the modal wait (RunBesideModalWait), never before it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <netinet/in.h>
#include <string>

// IPv4 address of host (empty: any; dotted: as it is; else looked up) and
// port. 0 for an unknown name or one longer than 127 bytes.
int ResolveAddress(const char* host, int port, sockaddr_in& address);

// The same within a time limit: a name's look-up is waited for until the
// deadline (ms of platform::SystemClock) or until cancel is raised, whatever
// the resolver does. The resolver cannot be interrupted, so a look-up still
// running then ends on a thread of its own and its answer is dropped.
// Without deadline and cancel the name is looked up in place.
enum class Resolved { Found, Unknown, OutOfTime };
inline constexpr std::uint64_t kNoDeadline = std::numeric_limits<std::uint64_t>::max();
Resolved ResolveAddressBefore(
    const char* host, int port, sockaddr_in& address, std::uint64_t deadlineMs, const std::atomic<bool>* cancel);

// What turns a name (never a dotted address) into an address: the system's
// resolver unless a test put a look-up of its own in its place (a slow or a
// failing one). Thread-safe; an empty function puts the system's back.
// Returns the look-up it replaced.
using HostLookup = std::function<bool(const std::string& name, in_addr& address)>;
HostLookup SetHostLookup(HostLookup lookup);
