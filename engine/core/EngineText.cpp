#include "engine/core/EngineText.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

void LowerCaseGbk(char* text)
{
    if (text == nullptr)
        return;
    for (char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c & 0x80) {
            // Lead byte: its trail byte is skipped, unless the text ends here.
            if (p[1] == '\0')
                break;
            // A trail byte can have the value of 'A'-'Z', and lower-casing it would turn the
            // character into another one.
            ++p;
        } else if (c >= 'A' && c <= 'Z') {
            *p = static_cast<char>(c - 'A' + 'a');
        }
    }
}

void LowerCaseGbk(std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A lead byte at the very end only moves i past size(), which ends the loop.
        if (c & 0x80)
            ++i;
        else if (c >= 'A' && c <= 'Z')
            text[i] = static_cast<char>(c - 'A' + 'a');
    }
}

namespace {

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t SkipSpace(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    return i;
}

} // namespace

int ToInt(std::string_view text)
{
    std::size_t i = SkipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    // One more than INT_MAX, so that "-2147483648" is held in full, while "2147483648" is cut to
    // INT_MAX at the end. Clamping to it keeps value * 10 well inside 64 bits however many digits
    // follow.
    constexpr std::int64_t kLimit = static_cast<std::int64_t>(INT_MAX) + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit)
            value = kLimit; // saturated; keep reading the digits
    }
    if (negative)
        return static_cast<int>(-value < INT_MIN ? INT_MIN : -value);
    return static_cast<int>(value > INT_MAX ? INT_MAX : value);
}

double ToDouble(std::string_view text)
{
    // strtod_l with the "C" locale: atof's reading, but never the user's
    // decimal comma, which the toolkit's locale set-up would otherwise bring in.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // strtod_l needs a terminating zero, which a string_view need not have.
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, cLocale);
}

std::string StripQuotes(std::string_view text)
{
    const auto first = text.find('"');
    const auto last = text.rfind('"');
    if (first == std::string_view::npos || first == last)
        return std::string(text);
    return std::string(text.substr(first + 1, last - first - 1));
}

int SplitComma(std::string_view text, std::vector<std::string>& out)
{
    if (text.empty())
        return 0;
    std::size_t start = 0;
    // "a,,b," gives "a", "" and "b"; start then equals the size, so no last piece is added.
    for (std::size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',', start)) {
        out.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    if (start < text.size())
        out.emplace_back(text.substr(start));
    return static_cast<int>(out.size());
}

std::string FormatFixed6(double value)
{
    char buffer[400]; // the longest double in fixed notation with six decimals fits
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (ec != std::errc())
        return "0.000000";
    // to_chars writes no terminating zero, so ptr marks the end.
    return std::string(buffer, ptr);
}
