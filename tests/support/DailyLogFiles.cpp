/*
 * Picks a program's daily logs out of a folder by the shape of their names, sorts them and joins
 * their contents into one string.
 */
#include "tests/support/DailyLogFiles.h"

#include "tests/support/TempDir.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace testing_support {

namespace {

// With the prefix "Game" a name must have 4 + 8 + 4 = 16 characters. The middle eight need only be
// digits; they are not checked as a date.
bool IsDailyLogName(const std::string& name, const std::string& prefix)
{
    const std::string suffix = ".log";
    if (name.size() != prefix.size() + 8 + suffix.size() || name.compare(0, prefix.size(), prefix) != 0
        || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
        name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
        [](unsigned char c) { return std::isdigit(c) != 0; });
}

} // namespace

std::string DailyLogsIn(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload a folder that cannot be opened gives an empty loop, and so an
    // empty text, instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && IsDailyLogName(name, prefix))
            names.push_back(name);
    }
    // YYYYMMDD sorts by date as text.
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& name : names)
        all += ReadFile(folder + name);
    return all;
}

} // namespace testing_support
