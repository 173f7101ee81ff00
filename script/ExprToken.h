// One token of an expression: its text and its argument count.
#pragma once

#include "engine/core/ScriptValue.h"

#include <cstddef>
#include <string_view>

namespace script {

// Argument counts with a meaning of their own; n > 0 is a call with n arguments.
inline constexpr int kPlainOperand = -1;
inline constexpr int kNoArguments = 0; // bracket, comma, ";", flow word, call without arguments
inline constexpr int kBinaryOperator = 2;

struct ExprToken {
    CScriptValue text;
    int count = kNoArguments;
    // The tokenizer read a name followed by "(" (whose "(" it consumed).
    bool isCall = false;
    // A "-" with nothing, an operator, "(" or "," before it: it subtracts its
    // operand from the "0" pushed before it, and binds tighter than any binary
    // operator so that 2 * -3 is 2 * (0 - 3) and 2 - -3 is 2 - (0 - 3).
    bool unary = false;
};

// One expression token at the start of text (blanks skipped first). A call
// (a name followed by "(") consumes its "(" and counts its arguments. A token
// that consumes nothing but blanks has an empty text.
ExprToken ReadExprToken(std::string_view text, std::size_t& consumed);

} // namespace script
