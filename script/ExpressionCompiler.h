// Lowers an expression to statement lines: a shunting-yard pass into postfix,
// then one "传出"/"运算"/"函数"/"传入" group per operator or call, with the
// temporaries "缓存0" to "缓存4". One compilation at a time.
#pragma once

#include "script/ExprToken.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace script {

// One lowered line: indentation, the word, a space and the operand when there is one, ";" and CR LF.
std::string LoweredLine(std::string_view word, std::string_view operand = {});

class ExpressionCompiler {
public:
    static constexpr int kOperatorCapacity = 40;
    static constexpr int kOutputCapacity = 60;
    static constexpr int kValueCapacity = 60;

    using Reporter = std::function<void(const std::string&)>;
    explicit ExpressionCompiler(Reporter report)
        : m_report(std::move(report))
    {
    }

    // An expression text ending in ";" → the lines that compute it; no lines
    // when it cannot be compiled.
    std::string CompileExpression(std::string_view expression);
    // "name = expression" → the expression's lines and a "传入" line with the
    // name; without "=" the lines of the text as an expression.
    std::string CompileAssignment(std::string_view text);

    void ResetExprStacks();
    // False when the stack or the queue is full: the expression is refused.
    bool PushOperator(const ExprToken& token);
    bool PushOutput(const ExprToken& token);
    static bool OperatorPrecedence(const ExprToken& stacked, const ExprToken& incoming);
    // The first of "缓存0" … "缓存4" that is not on the value stack; empty when all are.
    std::string NextTempName() const;

private:
    bool EmitStatements(std::string& lines);

    Reporter m_report;
    std::array<ExprToken, kOperatorCapacity> m_operators {};
    std::array<ExprToken, kOutputCapacity> m_output {};
    std::array<CScriptValue, kValueCapacity> m_values {};
    int m_operatorCount = 0;
    int m_outputCount = 0;
    int m_valueCount = 0;
};

} // namespace script
