/*
 * Finds where a block or loop stops in lowered script text. BraceScanner turns the text into a run
 * of Open and Close results, carrying its quote and line-start state from call to call, and
 * SkipBlock and FindLoopEnd count nesting over that run. SkipBlock expects to meet the block's own
 * opening first, while FindLoopEnd starts inside the loop.
 */
#include "script/BlockScan.h"

#include "script/ScriptBytes.h"

namespace script {

namespace {

constexpr std::string_view kWhileMarker = "%WhileStart%";
constexpr std::string_view kForMarker = "%ForStart%";

std::size_t PastSemicolon(std::string_view text, std::size_t brace)
{
    return PastStatementEnd(text, brace + 1);
}

} // namespace

Brace BraceScanner::Next(std::size_t& at)
{
    while (m_position < m_text.size()) {
        const std::size_t i = m_position;
        const char c = m_text[i];
        // Advancing before any return lets the next call resume after the brace just reported.
        m_position += CharLength(m_text, i);
        if (c == '\n') {
            m_lineStart = true;
            continue;
        }
        // Blanks leave m_lineStart set, so an indented loop marker still opens a nesting level.
        if (IsScriptSpace(c))
            continue;
        const bool lineStart = m_lineStart;
        m_lineStart = false;
        if (c == '"') {
            m_quoted = !m_quoted;
            continue;
        }
        if (m_quoted)
            continue;
        if (c == '{' || c == '}') {
            at = i;
            return c == '{' ? Brace::Open : Brace::Close;
        }
        if (c == '%' && lineStart) {
            const std::string_view rest = m_text.substr(i);
            if (rest.starts_with(kWhileMarker) || rest.starts_with(kForMarker)) {
                at = i;
                return Brace::Open;
            }
        }
    }
    return Brace::None;
}

std::size_t SkipBlock(std::string_view text, std::size_t from)
{
    BraceScanner scanner(text, from);
    int depth = 0;
    std::size_t at = 0;
    for (Brace brace = scanner.Next(at); brace != Brace::None; brace = scanner.Next(at)) {
        if (brace == Brace::Open) {
            ++depth;
        } else if (depth == 1) {
            // In "{ a { b }; c };" the depth runs 1, 2, 1, so the second "}" ends the block.
            return PastSemicolon(text, at);
        } else {
            --depth;
        }
    }
    return kNotFound;
}

std::size_t FindLoopEnd(std::string_view text, std::size_t from)
{
    BraceScanner scanner(text, from);
    int depth = 0;
    std::size_t at = 0;
    for (Brace brace = scanner.Next(at); brace != Brace::None; brace = scanner.Next(at)) {
        if (brace == Brace::Open) {
            ++depth;
        } else if (depth == 0) {
            // From inside a loop, "{ b }; };" runs 1, 0, and the second "}" is the loop's own.
            return PastSemicolon(text, at);
        } else {
            --depth;
        }
    }
    return kNotFound;
}

} // namespace script
