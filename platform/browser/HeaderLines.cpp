/*
 * Cuts a block of text into lines at each LF, splits each line at its first colon and returns the
 * pairs whose name and value pass a character check. A line that fails is dropped without a sign
 * to the caller.
 */
#include "platform/browser/HeaderLines.h"

namespace platform::browser {

namespace {

std::string_view Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsTokenChar(char c)
{
    // A header name is a token; anything else would let a caller's text
    // split one header into two.
    return c > 0x20 && c < 0x7F && c != ':';
}

} // namespace

std::vector<std::pair<std::string, std::string>> ParseHeaderLines(std::string_view text)
{
    std::vector<std::pair<std::string, std::string>> headers;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without LF gives npos, and npos + 1 wraps to 0, which would hand back the
        // same text forever; so that case empties it.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        bool valid = !name.empty();
        for (const char c : name)
            valid = valid && IsTokenChar(c);
        for (const char c : value)
            valid = valid && c != '\r' && c != '\0';
        if (valid)
            headers.emplace_back(std::string(name), std::string(value));
    }
    return headers;
}

} // namespace platform::browser
