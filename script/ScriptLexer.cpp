/*
 * Cuts pieces off the front of a script text (words, names, conditions, the two sides of an
 * assignment) and answers questions about an expression without cutting it. The functions share no
 * state: a caller such as ScriptProgram::Decode adds `consumed` to its own position and hands the
 * remaining text to the next reader. An empty value can mean either that nothing was there or that
 * a length limit was passed; where a reader takes `error`, that argument tells the two apart. The
 * scans advance by CharLength, so the second byte of a double-byte character is not taken for a
 * delimiter.
 */
#include "script/ScriptLexer.h"

#include "script/ScriptBytes.h"

#include <string>

namespace script {

namespace {

CScriptValue StringValue(std::string_view text)
{
    return CScriptValue(std::string(text));
}

// "}" is not in this set: "ab}" reads as one word of three bytes, and a closing brace counts as a
// word of its own only where a read starts.
bool EndsKeyword(char c)
{
    return c == '\r' || c == '\n' || c == ' ' || c == '(' || c == ';' || c == '{';
}

} // namespace

CScriptValue ReadKeyword(std::string_view text, std::size_t& consumed)
{
    std::size_t i = SkipBlanks(text, 0);
    // Tested before the word loop, because "{" also ends a word: the loop would stop on it at once
    // and report no word.
    if (i < text.size() && (text[i] == '{' || text[i] == '}')) {
        consumed = i + 1;
        return StringValue(text.substr(i, 1));
    }
    const std::size_t start = i;
    while (i < text.size() && !EndsKeyword(text[i]))
        i += CharLength(text, i);
    // Consumed 0 gives back the skipped blanks too, so the caller stands where it began and must
    // move on by itself, as Decode does for an empty word.
    if (i - start > kKeywordLimit) {
        consumed = 0;
        return {};
    }
    if (i == start) {
        consumed = i;
        return {};
    }
    const std::string_view word = text.substr(start, i - start);
    // "(", "{" and line breaks stay for the next read. Decode looks at the last consumed byte to
    // learn whether a ";" has already ended the statement.
    if (i < text.size() && (text[i] == ' ' || text[i] == ';'))
        ++i;
    consumed = i;
    return StringValue(word);
}

CScriptValue ReadName(std::string_view text, std::size_t& consumed, CScriptValue& error)
{
    std::size_t i = SkipBlanks(text, 0);
    const std::size_t start = i;
    while (i < text.size() && !IsNameSeparator(text[i]))
        i += CharLength(text, i);
    consumed = i;
    // `consumed` is set by now, so a refused name still reports where it ended. 32 bytes pass, 33
    // do not.
    if (i - start > kNameLimit) {
        error = CScriptValue(FormatText("函数名超长:%s", text));
        return {};
    }
    if (i == start)
        return {};
    return StringValue(text.substr(start, i - start));
}

CScriptValue ReadCondition(std::string_view text, std::size_t& consumed, CScriptValue& error)
{
    const std::size_t open = FindText(text, "(");
    if (open == kNotFound) {
        consumed = 0;
        return {};
    }
    int depth = 1;
    std::size_t i = open + 1;
    // In "(a(b)c) x" the depth goes 1, 2, 1, 0 and the loop stops at index 6, giving "a(b)c" with
    // 7 bytes consumed.
    for (; i < text.size(); i += CharLength(text, i)) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')' && --depth == 0) {
            break;
        }
    }
    if (i >= text.size()) {
        consumed = text.size();
        return {};
    }
    consumed = i + 1;
    const std::string_view inside = text.substr(open + 1, i - open - 1);
    if (inside.size() > kConditionLimit) {
        error = CScriptValue(FormatText("条件超长:%s", text));
        return {};
    }
    if (inside.empty())
        return {};
    return StringValue(inside);
}

CScriptValue ReadLeftSide(std::string_view text, std::size_t& consumed, CScriptValue& error)
{
    std::size_t i = SkipBlanks(text, 0);
    const std::size_t start = i;
    while (i < text.size() && text[i] != '=' && text[i] != ';')
        i += CharLength(text, i);
    // The delimiter is included, so the caller can read the last consumed byte to tell "a=" from
    // "a;".
    consumed = i < text.size() ? i + 1 : i;
    const std::string_view side = TrimTrailingBlanks(text.substr(start, i - start));
    if (side.size() > kLeftSideLimit) {
        error = CScriptValue(FormatText("前缀超长:%s", text));
        return {};
    }
    if (side.empty())
        return {};
    return StringValue(side);
}

CScriptValue ReadRightSide(std::string_view text, std::size_t& consumed, CScriptValue& error)
{
    const std::size_t start = SkipBlanks(text, 0);
    const std::size_t semicolon = FindUnquoted(text, ';', start);
    const std::size_t end = semicolon == kNotFound ? text.size() : semicolon;
    consumed = semicolon == kNotFound ? text.size() : semicolon + 1;
    const std::string_view side = TrimTrailingBlanks(text.substr(start, end - start));
    if (side.size() > kRightSideLimit) {
        error = CScriptValue(FormatText("后缀超长:%s", text));
        return {};
    }
    if (side.empty())
        return {};
    return StringValue(side);
}

// "a,f(b,c)" has one comma at depth 0 and text after it, so 2; "a," gives 1 and ",," gives 2,
// since an empty item counts once a comma closes it.
int CountArguments(std::string_view text)
{
    int commas = 0;
    int depth = 0;
    bool quoted = false;
    bool itemHasText = false;
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                --depth;
            } else if (c == ',' && depth == 0) {
                ++commas;
                itemHasText = false;
                continue;
            }
        }
        if (!IsScriptSpace(c))
            itemHasText = true;
    }
    return commas + (itemHasText ? 1 : 0);
}

int FindCloseParen(std::string_view text)
{
    // Starts at 1 for the "(" that the caller has already passed: in "a(b)c)" the ")" at index 3
    // only returns to depth 1, and the answer is 5.
    int depth = 1;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

bool HasAssignment(std::string_view text)
{
    bool quoted = false;
    char previous = '\0';
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == ';')
                return false;
            // Both neighbours matter: in "a==b" the first "=" is refused by the "=" after it, the
            // second by the "=" before it.
            if (c == '=') {
                // "!=" is a comparison as much as ">=", "<=" and "==" are.
                const bool comparison = previous == '>' || previous == '<' || previous == '=' || previous == '!';
                const bool doubled = i + 1 < text.size() && text[i + 1] == '=';
                if (!comparison && !doubled)
                    return true;
            }
        }
        previous = CharLength(text, i) == 2 ? '\0' : c;
    }
    return false;
}

bool IsUnaryPosition(std::string_view text, std::size_t index)
{
    // Walk forward to know where characters start: the byte before the "-"
    // may be the second half of a double-byte character.
    bool found = false;
    char last = '\0';
    for (std::size_t i = 0; i < index && i < text.size();) {
        const std::size_t length = CharLength(text, i);
        if (text[i] != ' ') {
            found = true;
            last = length == 2 ? '\0' : text[i];
        }
        i += length;
    }
    if (!found)
        return true;
    // In "a*-b" the last character before the "-" is "*", so it is a sign; in "a -b" it is "a", so
    // it is a subtraction.
    return IsOperatorChar(last) || last == '(' || last == ',';
}

} // namespace script
