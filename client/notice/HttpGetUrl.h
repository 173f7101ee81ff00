// The one form of web address the client fetches by itself:
// "http://host[:port][/path]". Every other scheme (https included) and any
// address that could change the request it becomes is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct HttpGetUrl {
    std::string host; // a name or an IPv4 address, or an IPv6 address without its brackets
    std::uint16_t port = 80;
    std::string target; // the path with its query, "/" when the address has none

    // The Host header's value: the host (IPv6 in brackets) and a port other than 80.
    std::string HostHeader() const;

    // nullopt for another scheme, a host that is not a plain name or address,
    // a port outside 1..65535, or a path with blanks, control or non-ASCII bytes.
    static std::optional<HttpGetUrl> Parse(std::string_view url);
};
