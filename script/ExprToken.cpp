/*
 * Cuts one token off the front of an expression and classes it by argument count, so the caller
 * can sort operands, operators and calls without parsing the text again. Operators and punctuation
 * are tried first; whatever is left is read as an operand, then checked for being a flow word or a
 * call. The caller advances by consumed and calls again for the next token.
 */
#include "script/ExprToken.h"

#include "script/ScriptBytes.h"
#include "script/ScriptLexer.h"

#include <array>
#include <string>

namespace script {

namespace {

bool EndsOperand(char c)
{
    switch (c) {
    case ' ':
    case '!':
    case '%':
    case '&':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '-':
    case '/':
    case ';':
    case '<':
    case '=':
    case '>':
    case '|':
        return true;
    default:
        return false;
    }
}

ExprToken Token(std::string_view text, int count)
{
    return ExprToken { CScriptValue(std::string(text)), count };
}

} // namespace

ExprToken ReadExprToken(std::string_view text, std::size_t& consumed)
{
    const std::size_t i = SkipBlanks(text, 0);
    consumed = i;
    if (i >= text.size())
        return {};
    static constexpr std::array<std::string_view, 6> kDoubleOperators { "==", "&&", "||", ">=", "<=", "!=" };
    // Pairs go before single characters, or ">=" would be read as ">" and leave a stray "=".
    for (std::string_view op : kDoubleOperators) {
        if (text.substr(i, 2) == op) {
            consumed = i + 2;
            return Token(op, kBinaryOperator);
        }
    }
    const char c = text[i];
    switch (c) {
    case '%':
    case '&':
    case '*':
    case '+':
    case '-':
    case '/':
    case '<':
    case '>':
    case '|':
        consumed = i + 1;
        return Token(text.substr(i, 1), kBinaryOperator);
    case '(':
    case ')':
    case ',':
    case ';':
        consumed = i + 1;
        return Token(text.substr(i, 1), kNoArguments);
    default:
        break;
    }

    bool quoted = false;
    std::size_t end = i;
    while (end < text.size()) {
        // Inside quotes, blanks and operators belong to the operand, so "a + b" in quotes stays
        // one token.
        if (text[end] == '"') {
            quoted = !quoted;
        } else if (!quoted && EndsOperand(text[end])) {
            break;
        }
        end += CharLength(text, end);
    }
    // A lone "=" or "!" ends the operand before it begins; the empty token tells the caller that
    // nothing could be read here.
    if (end == i)
        return {};
    const std::string_view name = text.substr(i, end - i);
    consumed = end;
    if (IsFlowWord(name))
        return Token(name, kNoArguments);
    const std::size_t after = SkipBlanks(text, end);
    if (after < text.size() && text[after] == '(') {
        const std::string_view rest = text.substr(after + 1);
        const int close = FindCloseParen(rest);
        const std::string_view arguments = close < 0 ? rest : rest.substr(0, static_cast<std::size_t>(close));
        // Only the name and its "(" are consumed: the arguments are looked at for counting, then
        // read again as tokens of their own.
        consumed = after + 1;
        ExprToken call = Token(name, CountArguments(arguments));
        call.isCall = true;
        return call;
    }
    return Token(name, kPlainOperand);
}

} // namespace script
