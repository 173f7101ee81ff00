// The head of an HTTP/1.x response: its status line and the two header
// fields that say where the body ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct HttpGetResponseHead {
    int statusCode = 0;
    std::optional<std::uint64_t> contentLength; // none: the body runs to the end of the connection

    // The head without its blank line. nullopt for a status line that is not
    // "HTTP/1.x nnn ...", a malformed or contradictory Content-Length, or a
    // transfer coding other than identity (a 1.0 request gets none).
    static std::optional<HttpGetResponseHead> Parse(std::string_view head);
};
