/*
 * Parses an HTTP response head into its status code and, if given, the body length. Parse takes
 * the status line first, then walks the header lines up to the blank one, with NextLine consuming
 * the text as it goes. A head that leaves the extent or coding of the body in doubt is refused as
 * a whole.
 */
#include "client/notice/HttpGetResponseHead.h"

#include "platform/base/GbkText.h"
#include "platform/base/TextHelpers.h"

#include <charconv>

namespace {

// The next line, without its CR LF (or bare LF); the text moves past it.
std::string_view NextLine(std::string_view& text)
{
    const std::size_t end = text.find('\n');
    // When no line end is left, end is npos and substr takes all the remaining text as the last
    // line.
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

bool IsDigits(std::string_view text)
{
    // Refusing empty text here makes an empty Content-Length value an error too.
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

std::optional<int> ParseStatusLine(std::string_view line)
{
    // "HTTP/1.0 200 OK", "HTTP/1.1 404 Not Found"; the reason may be missing.
    if (line.size() < 12 || !line.starts_with("HTTP/1.") || line[7] < '0' || line[7] > '9' || line[8] != ' ')
        return std::nullopt;
    // The code sits at positions 9 to 11, so "HTTP/1.1 404" with its 12 characters is the shortest
    // line accepted. The test of position 12 refuses a longer number such as 2000.
    const std::string_view code = line.substr(9, 3);
    if (!IsDigits(code) || (line.size() > 12 && line[12] != ' '))
        return std::nullopt;
    return (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
}

} // namespace

std::optional<HttpGetResponseHead> HttpGetResponseHead::Parse(std::string_view head)
{
    HttpGetResponseHead result;
    const std::optional<int> status = ParseStatusLine(NextLine(head));
    if (!status)
        return std::nullopt;
    result.statusCode = *status;

    while (!head.empty()) {
        const std::string_view line = NextLine(head);
        if (line.empty())
            break;
        const std::size_t colon = line.find(':');
        // A line without a colon, or with nothing before it, spoils the whole head.
        if (colon == std::string_view::npos || colon == 0)
            return std::nullopt;
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = platform::TrimBlanks(line.substr(colon + 1), " \t\r");
        if (platform::GbkEqualsNoCase(name, "Content-Length")) {
            std::uint64_t length = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
            // The digit test bars signs and trailing text, and from_chars reports a number too
            // large for 64 bits, such as 18446744073709551616. The same length given twice is
            // accepted.
            if (!IsDigits(value) || error != std::errc() || end != value.data() + value.size())
                return std::nullopt;
            // Two different lengths leave the body's end unknown.
            if (result.contentLength && *result.contentLength != length)
                return std::nullopt;
            result.contentLength = length;
        } else if (platform::GbkEqualsNoCase(name, "Transfer-Encoding")) {
            // The download passes body bytes on as they arrive, so a coding such as chunked would
            // put its framing into the file.
            if (!platform::GbkEqualsNoCase(value, "identity"))
                return std::nullopt;
        }
    }
    return result;
}
