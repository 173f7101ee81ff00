/*
 * Checks each line's form before appending it in GBK, stopping at the first bad one.
 */
#include "tools/make-assets/IniWriter.h"

#include "tools/make-assets/TextWriter.h"

bool IniWriter::Write(const AssetBlock& block, std::string& bytes, std::string& error) const
{
    bytes.clear();
    for (const AssetLine& line : block.lines) {
        // Needs a line that is not empty. A lone "[" counts as a section and is refused, while
        // "=value" passes.
        const bool section = line.text.front() == '[';
        if (section ? line.text.back() != ']'
                    : (line.text.front() != ';' && line.text.find('=') == std::string::npos)) {
            error = block.Where(line.number, "an INI line is \"[SECTION]\", \"Key=value\" or \"; comment\"");
            return false;
        }
        if (!AppendGbkLine(block, line, bytes, error))
            return false;
    }
    return true;
}
