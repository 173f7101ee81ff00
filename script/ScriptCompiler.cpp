/*
 * Takes a script block out of a larger text, removes its comments and rewrites it as simple lines,
 * each ending in CR LF. CompileScript reads one keyword at a time and picks the lowering by that
 * word: copied as written, reduced to a line of its own, expanded as a condition or loop, or
 * treated as an expression. Each form appends to the same output and answers where the next
 * statement starts. Expressions go through the one m_expressions member, so they are compiled one
 * after another, never nested.
 */
#include "script/ScriptCompiler.h"

#include "script/ScriptBytes.h"
#include "script/ScriptLexer.h"

#include <array>

namespace script {

namespace {

constexpr std::string_view kScriptStart = "脚本开始";
constexpr std::string_view kScriptEnd = "脚本结束";
// Conditions and loop tests share this name: the expression's lines come first, a "传入" line then
// stores the result under it, and the branching line reads it.
constexpr std::string_view kCondition = "缓存0";

// These statements already have the form of lowered lines, so CompileScript copies their text
// instead of compiling it.
bool IsCopiedWord(std::string_view word)
{
    static constexpr std::array<std::string_view, 11> kWords {
        "解释器",
        "传入",
        "传出",
        "变量",
        "全局变量",
        "函数",
        "跳转",
        "标记",
        "运算",
        "返回",
        "匹配",
    };
    for (std::string_view w : kWords) {
        if (w == word)
            return true;
    }
    return false;
}

// The loop head "init; condition; step" split at its top-level ";" outside quotes.
struct LoopHead {
    std::string_view init;
    std::string_view condition;
    std::string_view step;
};

// The parts are views into head, so its text must outlive them. "i = 0; i < 3; i = i + 1" has its
// separators at 5 and 12 and gives "i = 0", " i < 3" and " i = i + 1", leading blanks kept. A
// missing part stays empty, and a third ";" would remain inside step.
LoopHead SplitLoopHead(std::string_view head)
{
    LoopHead parts;
    const std::size_t first = FindUnquoted(head, ';');
    if (first == kNotFound) {
        parts.init = head;
        return parts;
    }
    parts.init = head.substr(0, first);
    const std::size_t second = FindUnquoted(head, ';', first + 1);
    if (second == kNotFound) {
        parts.condition = head.substr(first + 1);
        return parts;
    }
    parts.condition = head.substr(first + 1, second - first - 1);
    parts.step = head.substr(second + 1);
    return parts;
}

} // namespace

// position changes only on success, so a caller can loop until the value is empty. The markers and
// the closing ";" are part of the returned block.
CScriptValue ExtractScript(std::string_view text, std::size_t& position)
{
    const std::size_t start = FindText(text, kScriptStart, position);
    if (start == kNotFound)
        return {};
    const std::size_t end = FindText(text, kScriptEnd, start + kScriptStart.size());
    if (end == kNotFound)
        return {};
    const std::size_t semicolon = FindText(text, ";", end + kScriptEnd.size());
    if (semicolon == kNotFound)
        return {};
    position = semicolon + 1;
    return CScriptValue(std::string(text.substr(start, position - start)));
}

// The line feed goes too, which joins the next line to the text before the comment: "a; // x", a
// line feed and "b;" become "a; b;". Each pass removes at least the two slashes, so the loop ends.
void StripComments(std::string& block)
{
    for (std::size_t at = FindText(block, "//"); at != kNotFound; at = FindText(block, "//")) {
        const std::size_t lineFeed = FindText(block, "\n", at + 2);
        block.erase(at, lineFeed == kNotFound ? std::string::npos : lineFeed + 1 - at);
    }
}

// The copy includes the closing ";", and a ";" inside quotes does not end it. Without one, the
// rest of the block is taken as the statement.
std::size_t ScriptCompiler::CopyStatement(std::string_view block, std::size_t wordStart, bool indent, std::string& out)
{
    const std::size_t next = PastStatementEnd(block, wordStart);
    if (indent)
        out += "       ";
    out += block.substr(wordStart, next - wordStart);
    out += "\r\n";
    return next;
}

std::size_t ScriptCompiler::LowerCondition(
    std::string_view block, std::size_t after, std::string_view word, std::string& out)
{
    std::size_t consumed = 0;
    CScriptValue error;
    const CScriptValue condition = ReadCondition(block.substr(after), consumed, error);
    out += m_expressions.CompileExpression(condition.Text() + ";");
    out += LoweredLine("传入", kCondition);
    out += LoweredLine(word, kCondition);
    // ReadCondition counts from the start of the text it was given, so after is added to get a
    // position in the block again.
    return after + consumed;
}

// The output order differs from the head's: init, "%ForStart%", step, "%ForBeGin%", condition,
// then the test line. The two marker lines enclose the step, so they must stay directly around it.
std::size_t ScriptCompiler::LowerFor(std::string_view block, std::size_t after, std::string& out)
{
    std::size_t consumed = 0;
    CScriptValue error;
    const CScriptValue head = ReadCondition(block.substr(after), consumed, error);
    const LoopHead parts = SplitLoopHead(head.Text());
    out += m_expressions.CompileAssignment(parts.init);
    out += LoweredLine("%ForStart%");
    out += m_expressions.CompileAssignment(parts.step);
    out += LoweredLine("%ForBeGin%");
    out += m_expressions.CompileExpression(std::string(parts.condition) + ";");
    out += LoweredLine("传入", kCondition);
    out += LoweredLine("%ForIF%", kCondition);
    const std::size_t headEnd = after + consumed;
    // Resuming behind the brace keeps "{" from coming back to CompileScript as a flow word with a
    // line of its own. When no brace follows, reading goes on right after the head.
    const std::size_t brace = FindUnquoted(block, '{', headEnd);
    return brace == kNotFound ? headEnd : brace + 1;
}

std::size_t ScriptCompiler::LowerWhile(std::string_view block, std::size_t after, std::string& out)
{
    std::size_t consumed = 0;
    CScriptValue error;
    const CScriptValue condition = ReadCondition(block.substr(after), consumed, error);
    out += LoweredLine("%WhileStart%");
    out += m_expressions.CompileExpression(condition.Text() + ";");
    out += LoweredLine("传入", kCondition);
    out += LoweredLine("当", kCondition);
    const std::size_t headEnd = after + consumed;
    const std::size_t brace = FindUnquoted(block, '{', headEnd);
    return brace == kNotFound ? headEnd : brace + 1;
}

// For an assignment the target name is read first but written last, because the "传入" line can
// store the value only after the expression's lines have computed it. A statement without "=" gets
// the expression's lines alone.
bool ScriptCompiler::LowerExpressionStatement(
    std::string_view block, std::size_t start, std::size_t& next, std::string& out)
{
    const std::string_view statement = block.substr(start);
    std::size_t position = start;
    CScriptValue name;
    const bool assignment = HasAssignment(statement);
    if (assignment) {
        std::size_t consumed = 0;
        CScriptValue error;
        name = ReadLeftSide(statement, consumed, error);
        // An unreadable target fails the statement, and it is reported only when the lexer
        // supplied a text for it.
        if (name.GetType() == SVT_EMPTY) {
            if (!error.Text().empty())
                m_report(error.Text());
            return false;
        }
        position += consumed;
    }
    std::size_t consumed = 0;
    CScriptValue error;
    const CScriptValue expression = ReadRightSide(block.substr(position), consumed, error);
    out += m_expressions.CompileExpression(expression.Text() + ";");
    if (assignment)
        out += LoweredLine("传入", name.Text());
    next = position + consumed;
    return true;
}

CScriptValue ScriptCompiler::CompileScript(std::string_view block)
{
    std::string out;
    std::size_t position = 0;
    while (position < block.size()) {
        std::size_t consumed = 0;
        const CScriptValue keyword = ReadKeyword(block.substr(position), consumed);
        const std::string& word = keyword.Text();
        // The keyword is read from position, but copying and expressions start here, so blanks
        // before a statement do not reach the output.
        const std::size_t wordStart = SkipBlanks(block, position);
        const std::size_t after = position + consumed;
        std::size_t next = after;
        if (word == kScriptStart || word == kScriptEnd) {
            next = CopyStatement(block, wordStart, false, out);
        } else if (IsCopiedWord(word)) {
            next = CopyStatement(block, wordStart, true, out);
        } else if (IsFlowWord(word)) {
            out += LoweredLine(word);
        } else if (word == "如果" || word == "或者") {
            next = LowerCondition(block, after, word, out);
        } else if (word == "否则") {
            out += LoweredLine(word);
        } else if (word == "从") {
            next = LowerFor(block, after, out);
        } else if (word == "当") {
            next = LowerWhile(block, after, out);
        } else {
            // No keyword matched, so the word just read belongs to the expression; lowering starts
            // again at wordStart, not at after. Reaching the end here means that only blanks were
            // left.
            if (wordStart >= block.size())
                break;
            // One failed statement discards the lines lowered so far: the caller gets a whole
            // script or an empty value.
            if (!LowerExpressionStatement(block, wordStart, next, out))
                return {};
        }
        // Every statement form moves on; this only guards against a form that
        // read nothing, so that a malformed text can never hold the loader.
        position = next > position ? next : position + CharLength(block, position);
    }
    return CScriptValue(std::move(out));
}

} // namespace script
