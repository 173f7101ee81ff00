// Cuts a script text into script blocks and lowers each block to one simple
// statement per line.
#pragma once

#include "engine/core/ScriptValue.h"
#include "script/ExpressionCompiler.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace script {

// The next block from "脚本开始" through the ";" after the next "脚本结束", or
// an empty value when none is left; position moves past that ";".
CScriptValue ExtractScript(std::string_view text, std::size_t& position);
// Deletes every "//" through the next line feed (through the end of the block
// when no line feed follows).
void StripComments(std::string& block);

class ScriptCompiler {
public:
    explicit ScriptCompiler(ExpressionCompiler::Reporter report)
        : m_report(report)
        , m_expressions(std::move(report))
    {
    }

    // The lowered text of a block, or an empty value (type 0) when the script
    // cannot be compiled.
    CScriptValue CompileScript(std::string_view block);
    ExpressionCompiler& Expressions() { return m_expressions; }

private:
    // Each appends the lowering of one statement form and answers where the
    // next statement starts; false ends the compilation.
    std::size_t CopyStatement(std::string_view block, std::size_t wordStart, bool indent, std::string& out);
    std::size_t LowerCondition(std::string_view block, std::size_t after, std::string_view word, std::string& out);
    std::size_t LowerFor(std::string_view block, std::size_t after, std::string& out);
    std::size_t LowerWhile(std::string_view block, std::size_t after, std::string& out);
    bool LowerExpressionStatement(std::string_view block, std::size_t start, std::size_t& next, std::string& out);

    ExpressionCompiler::Reporter m_report;
    ExpressionCompiler m_expressions;
};

} // namespace script
