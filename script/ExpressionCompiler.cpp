/*
 * Compiles script expressions into lowered statement lines using operator precedence.
 * CompileExpression feeds tokens to an operator stack and an output list, which ends up in postfix
 * order, and EmitStatements then runs that list over a value stack, writing lines as operators and
 * calls take their arguments. CompileAssignment wraps this for text with a target on the left. The
 * stacks are members of fixed capacity shared by these steps, so each expression must begin with
 * ResetExprStacks.
 */
#include "script/ExpressionCompiler.h"

#include "script/ScriptBytes.h"
#include "script/ScriptLexer.h"

namespace script {

namespace {

constexpr std::string_view kIndent = "       ";
constexpr std::string_view kTempStem = "缓存";
// Must stay at 10 or below, since NextTempName adds the number as a single digit.
constexpr int kTempCount = 5;

constexpr int kUnaryRank = 12; // above "*", "/", "%"; below a function name

// A higher rank binds tighter. "&&" and "||" share a rank, so a || b && c groups from the left as
// (a || b) && c.
int Rank(const ExprToken& token, bool incoming)
{
    if (token.unary)
        return kUnaryRank;
    const std::string& t = token.text.Text();
    // Rank 0 makes an incoming ";" push out the operators still waiting above any open "(".
    if (t == ";" || t.empty() || (incoming && t == "("))
        return 0;
    if (t == ",")
        return 1;
    if (t == "&&" || t == "||")
        return 2;
    if (t == "&" || t == "|")
        return 3;
    if (t == ">" || t == "<" || t == "==" || t == ">=" || t == "<=" || t == "!=")
        return 4;
    if (t == "+" || t == "-")
        return 5;
    if (t == "*" || t == "/" || t == "%")
        return 10;
    // Function names and flow words land here. A finished call therefore leaves the stack before
    // the operator that follows it is pushed.
    return 15;
}

std::string JoinValues(const CScriptValue* values, int count)
{
    std::string joined;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            joined += ',';
        joined += values[i].Text();
    }
    return joined;
}

} // namespace

std::string LoweredLine(std::string_view word, std::string_view operand)
{
    std::string line;
    // The 4 covers the blank before the operand and the ";\r\n" at the end.
    line.reserve(kIndent.size() + word.size() + operand.size() + 4);
    line += kIndent;
    line += word;
    if (!operand.empty()) {
        line += ' ';
        line += operand;
    }
    line += ";\r\n";
    return line;
}

void ExpressionCompiler::ResetExprStacks()
{
    // Clearing the counts is enough: entries past a count are not read before being overwritten.
    m_operatorCount = 0;
    m_outputCount = 0;
    m_valueCount = 0;
}

bool ExpressionCompiler::PushOutput(const ExprToken& token)
{
    if (m_outputCount >= kOutputCapacity)
        return false;
    m_output[static_cast<std::size_t>(m_outputCount++)] = token;
    return true;
}

bool ExpressionCompiler::OperatorPrecedence(const ExprToken& stacked, const ExprToken& incoming)
{
    if (stacked.text.Text() == "(")
        return false;
    // Equal ranks give true, which makes operators group from the left: 8 - 3 - 2 becomes 8 3 - 2
    // -, that is (8 - 3) - 2.
    return Rank(stacked, false) >= Rank(incoming, true);
}

// Returns false only when a stack is full, which CompileExpression reports as an expression that
// is too long.
bool ExpressionCompiler::PushOperator(const ExprToken& token)
{
    const std::string& t = token.text.Text();
    if (t == ")") {
        while (m_operatorCount > 0) {
            const ExprToken& top = m_operators[static_cast<std::size_t>(m_operatorCount - 1)];
            if (top.text.Text() == "(") {
                // Neither bracket reaches the output. For a call, the function name is now on top
                // of the stack, with its arguments already written.
                --m_operatorCount;
                return true;
            }
            if (!PushOutput(top))
                return false;
            --m_operatorCount;
        }
        m_report("运算格式括号不匹配!");
        return true;
    }
    // "(" and a prefix "-" have no left operand, so they take nothing off the stack.
    if (t != "(" && !token.unary) {
        while (m_operatorCount > 0
            && OperatorPrecedence(m_operators[static_cast<std::size_t>(m_operatorCount - 1)], token)) {
            if (!PushOutput(m_operators[static_cast<std::size_t>(m_operatorCount - 1)]))
                return false;
            --m_operatorCount;
        }
        // A comma has done its work once the argument before it is complete; the argument count is
        // already held in the call's token.
        if (t == ",")
            return true;
    }
    if (m_operatorCount >= kOperatorCapacity)
        return false;
    m_operators[static_cast<std::size_t>(m_operatorCount++)] = token;
    return true;
}

// Picks the lowest-numbered temporary not waiting on the value stack, so a name can be used again
// once its value has been taken.
std::string ExpressionCompiler::NextTempName() const
{
    for (int n = 0; n < kTempCount; ++n) {
        std::string name(kTempStem);
        name += static_cast<char>('0' + n);
        bool used = false;
        for (int i = 0; i < m_valueCount && !used; ++i)
            used = m_values[static_cast<std::size_t>(i)].Text() == name;
        if (!used)
            return name;
    }
    return {};
}

// For a + b * 2; the output is a b 2 * +. The "*" passes out b,2 and its result comes into 缓存0,
// then the "+" passes out a,缓存0.
bool ExpressionCompiler::EmitStatements(std::string& lines)
{
    for (int k = 0; k < m_outputCount; ++k) {
        const ExprToken& entry = m_output[static_cast<std::size_t>(k)];
        const std::string& name = entry.text.Text();
        if (entry.count == kPlainOperand) {
            if (m_valueCount >= kValueCapacity)
                return false;
            m_values[static_cast<std::size_t>(m_valueCount++)] = entry.text;
            continue;
        }
        if (entry.count == kNoArguments) {
            lines += IsFlowWord(name) ? LoweredLine(name) : LoweredLine("函数", name);
            continue;
        }
        if (m_valueCount < entry.count)
            return false;
        // Lowering the count first leaves the arguments just above it, still in left-to-right
        // order, and they must be joined before the result is pushed over them.
        m_valueCount -= entry.count;
        lines += LoweredLine("传出", JoinValues(&m_values[static_cast<std::size_t>(m_valueCount)], entry.count));
        // Chosen after the arguments are popped, so a temporary just used as an argument can take
        // the result.
        const std::string temp = NextTempName();
        // A call with two arguments has the same count as a binary operator, so the name has to be
        // tested too.
        lines += IsOperatorToken(name) && entry.count == kBinaryOperator ? LoweredLine("运算", name)
                                                                         : LoweredLine("函数", name);
        // The final result is not put in a temporary, which leaves it for a line added by the
        // caller, such as the one CompileAssignment appends.
        if (k == m_outputCount - 1 && m_valueCount == 0)
            return true;
        lines += LoweredLine("传入", temp);
        m_values[static_cast<std::size_t>(m_valueCount++)] = CScriptValue(temp);
    }
    // Covers expressions that end with values not taken by an operator, such as a lone 5.
    if (m_valueCount > 0)
        lines += LoweredLine("传出", JoinValues(m_values.data(), m_valueCount));
    return true;
}

// The expression should end in ";", as nothing else empties the operator stack at the end of the
// text. An empty string is returned on failure.
std::string ExpressionCompiler::CompileExpression(std::string_view expression)
{
    ResetExprStacks();
    std::size_t position = 0;
    while (position < expression.size()) {
        std::size_t consumed = 0;
        const ExprToken token = ReadExprToken(expression.substr(position), consumed);
        if (token.text.Text().empty()) {
            // An empty token means either that just blanks remain, which ends the loop normally,
            // or that a character cannot start a token, which gives up.
            if (SkipBlanks(expression, position) >= expression.size())
                break;
            return {};
        }
        // Taken before position moves, because IsUnaryPosition needs the place of the "-" itself
        // and not of the blanks before it.
        const std::size_t tokenStart = SkipBlanks(expression, position);
        position += consumed;
        const std::string& t = token.text.Text();
        bool ok = true;
        if (t == "(" || t == ")" || t == ";" || t == ",") {
            ok = PushOperator(ExprToken { token.text, kNoArguments });
        } else if (token.isCall) {
            // The name goes under its "(", so f(1, 2); gives the output 1 2 f.
            ok = PushOperator(token) && PushOperator(ExprToken { CScriptValue("("), kNoArguments });
        } else if (token.count == kPlainOperand) {
            ok = PushOutput(token);
        } else {
            ExprToken op = token;
            // For 2 * -3; the output becomes 2 0 3 - *, so the "-" takes 0 and 3 before the "*"
            // runs.
            if (t == "-" && IsUnaryPosition(expression, tokenStart)) {
                ok = PushOutput(ExprToken { CScriptValue("0"), kPlainOperand });
                op.unary = true;
            }
            ok = ok && PushOperator(op);
        }
        if (!ok) {
            m_report(FormatText("运算表达式过长:%s", expression));
            return {};
        }
    }
    std::string lines;
    if (!EmitStatements(lines))
        return {};
    return lines;
}

std::string ExpressionCompiler::CompileAssignment(std::string_view text)
{
    if (FindUnquoted(text, '=') == kNotFound)
        return CompileExpression(std::string(text) + ";");
    std::size_t consumed = 0;
    CScriptValue error;
    const CScriptValue name = ReadLeftSide(text, consumed, error);
    if (name.GetType() == SVT_EMPTY)
        return {};
    std::size_t rightConsumed = 0;
    const CScriptValue expression = ReadRightSide(text.substr(consumed), rightConsumed, error);
    std::string lines = CompileExpression(expression.Text() + ";");
    // Must follow the expression's lines, since it receives what they leave: x = a + 1 gives 传出
    // a,1, then 运算 +, then 传入 x.
    lines += LoweredLine("传入", name.Text());
    return lines;
}

} // namespace script
