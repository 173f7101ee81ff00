/*
 * Classifies the characters and words of script text and supplies the scans, trimming and pattern
 * filling used when that text is cut up. The searches advance by CharLength, so a search begun at
 * a character boundary tests whole characters only. Statement ends rest on the quote-aware search:
 * PastStatementEnd asks FindUnquoted for the ';'. Positions are byte offsets into the caller's
 * text, nothing is kept between calls, and a returned view borrows that text.
 */
#include "script/ScriptBytes.h"

#include <array>
#include <initializer_list>

namespace script {

bool IsNameSeparator(char c)
{
    switch (c) {
    case '\0':
    case ' ':
    case '(':
    case ')':
    case ',':
    case ';':
    case '=':
        return true;
    default:
        return false;
    }
}

bool IsOperatorChar(char c)
{
    switch (c) {
    case '!':
    case '%':
    case '&':
    case '*':
    case '+':
    case '-':
    case '/':
    case '<':
    case '=':
    case '>':
    case '|':
        return true;
    default:
        return false;
    }
}

// Compares the whole token, so "=" and "!" alone fail here although IsOperatorChar accepts both
// characters.
bool IsOperatorToken(std::string_view token)
{
    static constexpr std::array<std::string_view, 15> kTokens {
        "+",
        "-",
        "*",
        "/",
        "%",
        ">",
        "<",
        "==",
        ">=",
        "<=",
        "&&",
        "||",
        "&",
        "|",
        "!=",
    };
    for (std::string_view t : kTokens) {
        if (t == token)
            return true;
    }
    return false;
}

bool IsFlowWord(std::string_view word)
{
    static const std::initializer_list<std::string_view> kWords {
        "并行",
        "整数",
        "小数",
        "句柄",
        "字符",
        "默认类型",
        "匹配完毕",
        "{",
        "}",
        "跳出",
    };
    for (std::string_view w : kWords) {
        if (w == word)
            return true;
    }
    return false;
}

std::size_t SkipBlanks(std::string_view text, std::size_t from)
{
    while (from < text.size() && IsScriptSpace(text[from]))
        ++from;
    return from;
}

std::string_view TrimTrailingBlanks(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && IsScriptSpace(text[end - 1]))
        --end;
    // A trailing blank can never be the second byte of a double-byte character
    // (second bytes are 0x40 and above), so this cut is always at a boundary.
    return text.substr(0, end);
}

std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from)
{
    // An empty needle matches at from itself, including from == text.size(), which the loop below
    // would never visit.
    if (needle.empty())
        return from <= text.size() ? from : kNotFound;
    for (std::size_t i = from; i < text.size(); i += CharLength(text, i)) {
        if (text.size() - i >= needle.size() && text.compare(i, needle.size(), needle) == 0)
            return i;
    }
    return kNotFound;
}

// The quote state starts as unquoted, so from has to lie outside a string. Looking for ';' in
// a";"; passes over the quoted one at 2 and answers 4.
std::size_t FindUnquoted(std::string_view text, char c, std::size_t from)
{
    bool quoted = false;
    for (std::size_t i = from; i < text.size(); i += CharLength(text, i)) {
        if (text[i] == c && !quoted)
            return i;
        if (text[i] == '"')
            quoted = !quoted;
    }
    return kNotFound;
}

std::size_t PastStatementEnd(std::string_view text, std::size_t from)
{
    const std::size_t semicolon = FindUnquoted(text, ';', from);
    return semicolon == kNotFound ? text.size() : semicolon + 1;
}

namespace {

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    std::string out;
    out.reserve(pattern.size() + 64);
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Stepping by single bytes is enough here: '%' is below 0x40 and so cannot be the second
        // byte of a character. Once the arguments run out, a further "%s" is copied as it stands.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && next != args.end()) {
            out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace

std::string FormatText(std::string_view pattern, std::string_view first)
{
    return Format(pattern, { first });
}

std::string FormatText(std::string_view pattern, std::string_view first, std::string_view second)
{
    return Format(pattern, { first, second });
}

} // namespace script
