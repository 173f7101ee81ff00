#include "foundation/HostLookup.h"

#include "platform/base/TickClock.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <system_error>
#include <thread>

namespace {

bool SystemLookup(const std::string& name, in_addr& address)
{
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

std::mutex g_lookupLock;
// Shared, so that a look-up in progress keeps its function while another
// thread replaces it.
std::shared_ptr<const HostLookup> g_lookup;

std::shared_ptr<const HostLookup> CurrentLookup()
{
    std::lock_guard guard(g_lookupLock);
    return g_lookup;
}

} // namespace

HostLookup SetHostLookup(HostLookup lookup)
{
    auto replacement = lookup ? std::make_shared<const HostLookup>(std::move(lookup)) : nullptr;
    std::lock_guard guard(g_lookupLock);
    HostLookup previous = g_lookup ? *g_lookup : HostLookup();
    g_lookup = std::move(replacement);
    return previous;
}

namespace {

// The address of host and port as far as it needs no resolver: true when
// that settled it (found tells how), false when name is to be looked up.
bool ResolveWithoutLookUp(const char* host, int port, sockaddr_in& address, bool& found, std::string& name)
{
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const std::size_t length = host ? strnlen(host, 128) : 0;
    found = true;
    if (length >= 128) {
        found = false;
        return true;
    }
    if (length == 0) {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        return true;
    }
    name.assign(host, length);
    return inet_pton(AF_INET, name.c_str(), &address.sin_addr) == 1;
}

bool LookUpName(const std::string& name, in_addr& address)
{
    const std::shared_ptr<const HostLookup> lookup = CurrentLookup();
    return lookup ? (*lookup)(name, address) : SystemLookup(name, address);
}

int Answer(bool found, sockaddr_in& address)
{
    if (!found) {
        address.sin_addr.s_addr = 0;
        errno = EINVAL;
        return 0;
    }
    return 1;
}

// A look-up on a thread of its own, shared with it: whoever lets go last
// frees it, so the waiter may give up first.
struct PendingLookUp {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    bool found = false;
    in_addr address {};
};

} // namespace

int ResolveAddress(const char* host, int port, sockaddr_in& address)
{
    bool found = false;
    std::string name;
    if (!ResolveWithoutLookUp(host, port, address, found, name))
        found = LookUpName(name, address.sin_addr);
    return Answer(found, address);
}

Resolved ResolveAddressBefore(
    const char* host, int port, sockaddr_in& address, std::uint64_t deadlineMs, const std::atomic<bool>* cancel)
{
    bool found = false;
    std::string name;
    if (ResolveWithoutLookUp(host, port, address, found, name))
        return Answer(found, address) ? Resolved::Found : Resolved::Unknown;
    if (deadlineMs == kNoDeadline && cancel == nullptr) // nothing to give up for: in place
        return Answer(LookUpName(name, address.sin_addr), address) ? Resolved::Found : Resolved::Unknown;
    auto pending = std::make_shared<PendingLookUp>();
    try {
        std::thread([pending, name] {
            in_addr answer {};
            const bool known = LookUpName(name, answer);
            std::lock_guard guard(pending->lock);
            pending->found = known;
            pending->address = answer;
            pending->done = true;
            pending->ended.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        Answer(false, address);
        return Resolved::OutOfTime; // no thread to look up on: as if the time had run out
    }
    // A raised cancel is seen within a slice.
    constexpr std::uint64_t kCancelSliceMs = 50;
    std::unique_lock guard(pending->lock);
    while (!pending->done) {
        const std::uint64_t now = platform::SystemClock().NowMs();
        if (now >= deadlineMs || (cancel && cancel->load())) {
            Answer(false, address);
            return Resolved::OutOfTime;
        }
        pending->ended.wait_for(guard, std::chrono::milliseconds(std::min(deadlineMs - now, kCancelSliceMs)));
    }
    address.sin_addr = pending->address;
    return Answer(pending->found, address) ? Resolved::Found : Resolved::Unknown;
}
