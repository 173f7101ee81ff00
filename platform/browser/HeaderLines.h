// Request headers given as the system gives them: "Name: value" lines
// separated by CR LF (or LF).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::browser {

// Each line with a name before its first ':' (blanks around name and value
// dropped); lines without one, or with an empty name, are left out.
std::vector<std::pair<std::string, std::string>> ParseHeaderLines(std::string_view text);

} // namespace platform::browser
