#include "platform/base/Wildcard.h"

#include "platform/base/GbkText.h"

#include <string>
#include <vector>

namespace platform {

namespace {

// Text split into characters, letters lowered, so '?' takes a whole
// double-byte character and case never touches a second byte.
std::vector<std::string_view> Characters(std::string_view text, std::string& loweredStore)
{
    loweredStore = GbkToLowerAscii(text);
    std::vector<std::string_view> characters;
    std::string_view lowered = loweredStore;
    for (std::size_t i = 0; i < lowered.size();) {
        std::size_t length = GbkCharLength(lowered, i);
        characters.push_back(lowered.substr(i, length));
        i += length;
    }
    return characters;
}

} // namespace

bool WildcardMatch(std::string_view pattern, std::string_view gbkName)
{
    if (pattern == "*.*" || pattern == "*")
        return true;
    std::string patternStore;
    std::string nameStore;
    auto wanted = Characters(pattern, patternStore);
    auto name = Characters(gbkName, nameStore);

    // Greedy matching with one back-track point: the last '*' seen.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = std::string::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < wanted.size() && wanted[p] == "*") {
            starAt = p++;
            starName = n;
        } else if (p < wanted.size() && (wanted[p] == "?" || wanted[p] == name[n])) {
            ++p;
            ++n;
        } else if (starAt != std::string::npos) {
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < wanted.size() && wanted[p] == "*")
        ++p;
    return p == wanted.size();
}

} // namespace platform
