#include "foundation/HostLookup.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <netdb.h>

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

int ResolveAddress(const char* host, int port, sockaddr_in& address)
{
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const std::size_t length = host ? strnlen(host, 128) : 0;
    if (length >= 128)
        return 0;
    if (length == 0) {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        return 1;
    }
    const std::string name(host, length);
    if (inet_pton(AF_INET, name.c_str(), &address.sin_addr) == 1)
        return 1;
    const std::shared_ptr<const HostLookup> lookup = CurrentLookup();
    if (!(lookup ? (*lookup)(name, address.sin_addr) : SystemLookup(name, address.sin_addr))) {
        address.sin_addr.s_addr = 0;
        errno = EINVAL;
        return 0;
    }
    return 1;
}
