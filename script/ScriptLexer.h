// The lexer of the script language. Every reader takes the text to read from,
// answers what it read as a string value (an empty value of type 0 when
// nothing could be read) and tells through `consumed` how many bytes it used.
// Length limits count GBK bytes; a double-byte character is never split.
#pragma once

#include "engine/core/ScriptValue.h"

#include <cstddef>
#include <string_view>

namespace script {

inline constexpr std::size_t kKeywordLimit = 16;
inline constexpr std::size_t kNameLimit = 32;
inline constexpr std::size_t kConditionLimit = 1024;
inline constexpr std::size_t kLeftSideLimit = 256;
inline constexpr std::size_t kRightSideLimit = 1024;

// Skips blanks; "{" or "}" alone; otherwise the word up to CR, LF, space, "(",
// ";", "{" or the end, with one space or ";" right after it consumed. A word
// over 16 bytes gives an empty value and consumed 0.
CScriptValue ReadKeyword(std::string_view text, std::size_t& consumed);
// Skips blanks; the bytes up to a name separator (not consumed); over 32 bytes
// sets "函数名超长:%s".
CScriptValue ReadName(std::string_view text, std::size_t& consumed, CScriptValue& error);
// The bytes between the first "(" and its matching ")" (nesting counted,
// quotes not), the ")" consumed; over 1024 bytes sets "条件超长:%s". Without a
// "(" nothing is consumed; without the matching ")" the rest of the text is.
CScriptValue ReadCondition(std::string_view text, std::size_t& consumed, CScriptValue& error);
// Skips blanks; the bytes up to "=" or ";" (consumed), trailing blanks
// dropped; over 256 bytes sets "前缀超长:%s".
CScriptValue ReadLeftSide(std::string_view text, std::size_t& consumed, CScriptValue& error);
// Skips blanks; the bytes up to a ";" outside double quotes (consumed),
// trailing blanks dropped; over 1024 bytes sets "后缀超长:%s".
CScriptValue ReadRightSide(std::string_view text, std::size_t& consumed, CScriptValue& error);

// Top-level comma-separated items (quotes and parentheses respected); an empty
// last item does not count.
int CountArguments(std::string_view text);
// The index of the ")" that closes an already opened "(", quotes respected; -1 when none.
int FindCloseParen(std::string_view text);
// Before the first ";" outside quotes, an "=" outside quotes that is neither
// preceded by ">", "<", "=" or "!" nor followed by "=".
bool HasAssignment(std::string_view text);
// Looking back from the "-" at index over spaces: nothing, an operator
// character, "(" or ",".
bool IsUnaryPosition(std::string_view text, std::size_t index);

} // namespace script
