/*
 * Trims text and cuts a path to its folder; the trimmed result is a view into the caller's text,
 * the folder a copy.
 */
#include "platform/base/TextHelpers.h"

#include "platform/base/GbkText.h"

namespace platform {

std::string_view TrimBlanks(std::string_view text, std::string_view blanks)
{
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string FolderOf(std::string_view gbkPath)
{
    // One past the last separator so far: "a/b.c" gives 2 and so "a/".
    std::size_t end = 0;
    for (std::size_t i = 0; i < gbkPath.size(); ++i) {
        if (IsGbkLeadByte(static_cast<unsigned char>(gbkPath[i])) && i + 1 < gbkPath.size()) {
            ++i;
            continue;
        }
        if (gbkPath[i] == '/' || gbkPath[i] == '\\')
            end = i + 1;
    }
    return std::string(gbkPath.substr(0, end));
}

} // namespace platform
