// Scans of the lowered text over block braces, outside double quotes. A
// loop's "{" is not kept in the lowered text, so its start marker
// ("%WhileStart%" or "%ForStart%" at the start of a line) stands for it:
// without that, the "}" of a loop nested in a skipped block or in a loop being
// left would be taken for the enclosing block's end.
#pragma once

#include <cstddef>
#include <string_view>

namespace script {

enum class Brace { None, Open, Close };

// Walks the braces of a text from a position.
class BraceScanner {
public:
    BraceScanner(std::string_view text, std::size_t from)
        : m_text(text)
        , m_position(from)
    {
    }
    // The next brace (its position in `at`), or Brace::None at the end of the text.
    Brace Next(std::size_t& at);

private:
    std::string_view m_text;
    std::size_t m_position;
    bool m_quoted = false;
    bool m_lineStart = false;
};

// The position past the ";" after the "}" that closes the block starting at
// from (the first "}" met at nesting 1); kNotFound at the end of the text.
std::size_t SkipBlock(std::string_view text, std::size_t from);
// The position past the ";" after the first "}" that no "{" after from
// matches; kNotFound at the end of the text.
std::size_t FindLoopEnd(std::string_view text, std::size_t from);

} // namespace script
