/*
 * Splits the text of an asset description into blocks in one pass: an unindented line begins a new
 * block, and an indented one joins the block begun last. Parsing stops at the first fault with its
 * file and line; blocks read before it stay in the caller's vector.
 */
#include "tools/make-assets/AssetBlock.h"

#include <sstream>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::string Trimmed(const std::string& line)
{
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && IsBlank(line[begin]))
        ++begin;
    while (end > begin && IsBlank(line[end - 1]))
        --end;
    return line.substr(begin, end - begin);
}

} // namespace

std::string AssetBlock::Where(int lineNumber, const std::string& message) const
{
    return description.string() + ":" + std::to_string(lineNumber) + ": " + message;
}

bool ParseAssetDescription(const std::string& text, const std::filesystem::path& description,
    std::vector<AssetBlock>& blocks, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string body = Trimmed(line);
        if (body.empty() || body.front() == '#')
            continue;
        // Tests the raw line, since body has lost its indentation. A non-empty body guarantees
        // that line has a first character.
        if (!IsBlank(line.front())) {
            AssetBlock block;
            block.description = description;
            block.headerLine = number;
            std::istringstream words(body);
            std::string extra;
            // A file name with a space, such as "my file.bmp", spills into extra and is refused.
            words >> block.kind >> block.fileName >> extra;
            if (block.fileName.empty() || !extra.empty()) {
                error = block.Where(number, "a header is \"<kind> <file name>\"");
                return false;
            }
            blocks.push_back(std::move(block));
        } else if (blocks.empty()) {
            error = description.string() + ":" + std::to_string(number) + ": an indented line before any header";
            return false;
        } else {
            blocks.back().lines.push_back({ number, body });
        }
    }
    return true;
}
