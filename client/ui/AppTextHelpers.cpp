/*
 * Turns numbers into titles and strings, and strings into colours and web addresses, without any
 * shared state.
 */
#include "client/ui/AppTextHelpers.h"

#include "platform/base/GbkText.h"
#include "platform/base/TextHelpers.h"

#include <cstdlib>

std::string GetWealthTitle(long long amount)
{
    // From the richest (100 x 2^18) down to the poorest (100 x 2^0).
    static const char* const titles[] = {
        "世界首富",
        "超级大富豪",
        "超级富豪",
        "大富豪",
        "富豪",
        "董事长",
        "副董事长",
        "董事",
        "总裁",
        "副总裁",
        "总经理",
        "副总经理",
        "经理",
        "副经理",
        "主管",
        "副主管",
        "正式工",
        "合同工",
        "临时工",
    };
    constexpr int kSteps = sizeof titles / sizeof titles[0];
    if (amount < 0)
        return "负债";
    // The first threshold not above the amount wins. For 250 the steps 400 and up fail and 100 x 2
    // = 200 fits, which gives titles[17].
    for (int i = 0; i < kSteps; ++i)
        if (amount >= 100LL << (kSteps - 1 - i))
            return titles[i];
    return "待业";
}

namespace {

int LeadingNumber(std::string_view text)
{
    // strtol needs a terminating zero, which a view does not promise, hence the copy.
    return static_cast<int>(std::strtol(std::string(text).c_str(), nullptr, 10));
}

} // namespace

COLORREF ParseColorString(std::string_view text, COLORREF defaultColor)
{
    if (text.empty())
        return defaultColor;
    int parts[3];
    for (int& part : parts) {
        part = LeadingNumber(text);
        // Without a further blank the text stays, so the next round reads the same number: "255
        // 128" gives 255, 128, 128.
        const std::size_t blank = text.find(' ');
        if (blank != std::string_view::npos)
            text = platform::TrimBlanks(text.substr(blank + 1));
    }
    return RGB(static_cast<BYTE>(parts[0]), static_cast<BYTE>(parts[1]), static_cast<BYTE>(parts[2]));
}

std::string IntToString(int value)
{
    return std::to_string(value);
}

void EnsureHttpPrefix(std::string& text)
{
    const std::string_view prefix = "http://";
    // The length test comes first, so a shorter text, even an empty one, gets the prefix.
    if (text.size() >= prefix.size() && platform::GbkEqualsNoCase(std::string_view(text).substr(0, 7), prefix))
        return;
    text.insert(0, prefix);
}
