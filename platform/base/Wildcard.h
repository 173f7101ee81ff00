// File-name wildcards as a first-file search reads them.
#pragma once

#include <string_view>

namespace platform {

// True when a GBK name matches a pattern of '*' (any run of characters) and
// '?' (exactly one character, a double-byte one included), ASCII letters
// without regard to case. "*.*" matches every name, with a dot or without.
bool WildcardMatch(std::string_view pattern, std::string_view gbkName);

} // namespace platform
