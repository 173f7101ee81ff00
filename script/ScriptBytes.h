// Byte-level helpers of the script language. Script text is GBK: only ASCII
// bytes ever act as separators, brackets, quotes or operators, so every scan
// steps over a double-byte character as a whole (its second byte may look
// like '{', '}' or '|').
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace script {

inline constexpr std::size_t kNotFound = std::string_view::npos;

// 2 for a double-byte GBK character starting at i, else 1.
inline std::size_t CharLength(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0x81 && lead <= 0xFE && i + 1 < text.size()) {
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F)
            return 2;
    }
    return 1;
}

// CR, LF, space.
inline bool IsScriptSpace(char c)
{
    return c == '\r' || c == '\n' || c == ' ';
}
// NUL, space, ( ) , ; =
bool IsNameSeparator(char c);
// ! % & * + - / < = > |
bool IsOperatorChar(char c);
bool IsOperatorToken(std::string_view token);
bool IsFlowWord(std::string_view word);

std::size_t SkipBlanks(std::string_view text, std::size_t from);
// The text without its trailing blanks.
std::string_view TrimTrailingBlanks(std::string_view text);

// The first occurrence of needle at a character boundary at or after from.
std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from = 0);
// The first c at or after from that is outside double quotes.
std::size_t FindUnquoted(std::string_view text, char c, std::size_t from = 0);
// The position after the first ';' at or after from outside double quotes;
// the end of the text when there is none.
std::size_t PastStatementEnd(std::string_view text, std::size_t from);

// The pattern with each "%s" replaced by the next argument, in order.
// The arguments are inserted as they are, never read as a pattern.
std::string FormatText(std::string_view pattern, std::string_view first);
std::string FormatText(std::string_view pattern, std::string_view first, std::string_view second);

} // namespace script
