/*
 * Splits an http address into host, port and request target, and refuses it at the first part that
 * does not fit. Parse cuts off the scheme, ends the authority at the first "/", "?" or "#", then
 * checks host, port and path by character. Line breaks and blanks pass none of these checks, so an
 * address cannot add a line to the request. HostHeader puts back the brackets that Parse removed.
 */
#include "client/notice/HttpGetUrl.h"

#include "platform/base/GbkText.h"

#include <charconv>

namespace {

constexpr std::string_view kScheme = "http://";

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsHexOrColon(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

// A request line carries the path as it stands, so only printable ASCII
// without blanks may go there.
bool IsPathChar(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7F;
}

template <typename Test> bool AllOf(std::string_view text, Test test)
{
    for (char c : text) {
        if (!test(c))
            return false;
    }
    return true;
}

} // namespace

std::string HttpGetUrl::HostHeader() const
{
    // A colon in a parsed host can only come from the bracketed branch of Parse, so it marks IPv6:
    // "::1" with port 8080 gives "[::1]:8080".
    std::string value = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port != 80)
        value += ":" + std::to_string(port);
    return value;
}

std::optional<HttpGetUrl> HttpGetUrl::Parse(std::string_view url)
{
    if (url.size() < kScheme.size() || !platform::GbkEqualsNoCase(url.substr(0, kScheme.size()), kScheme))
        return std::nullopt;
    url.remove_prefix(kScheme.size());

    const std::size_t pathStart = url.find_first_of("/?#");
    std::string_view authority = url.substr(0, pathStart);
    std::string_view path = pathStart == std::string_view::npos ? std::string_view() : url.substr(pathStart);
    // The fragment names a place inside the page and never goes to the server.
    path = path.substr(0, path.find('#'));

    HttpGetUrl result;
    std::string_view portText;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        // For "[::1]:8080" close is 4, so the host is the 3 characters "::1" and the rest is
        // ":8080".
        result.host = authority.substr(1, close - 1);
        if (result.host.empty() || !AllOf(result.host, IsHexOrColon))
            return std::nullopt;
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return std::nullopt;
            portText = rest.substr(1);
            if (portText.empty())
                return std::nullopt;
        }
    } else {
        // The first colon ends the name, so an IPv6 address without brackets, such as "::1",
        // leaves an empty host and is refused.
        const std::size_t colon = authority.find(':');
        result.host = authority.substr(0, colon);
        if (result.host.empty() || !AllOf(result.host, IsNameChar) || result.host.front() == '-')
            return std::nullopt;
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty())
                return std::nullopt;
        }
    }
    if (!portText.empty()) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
        // The end check refuses "80x", where from_chars stops early without an error; 70000
        // converts but fails the range.
        if (error != std::errc() || end != portText.data() + portText.size() || value == 0 || value > 65535)
            return std::nullopt;
        result.port = static_cast<std::uint16_t>(value);
    }

    if (!AllOf(path, IsPathChar))
        return std::nullopt;
    // A target must start with a slash: "?a=1" becomes "/?a=1".
    if (path.empty() || path.front() == '?')
        result.target = "/";
    result.target += path;
    return result;
}
