/*
 * Looks up built-in texts by id with a binary search over a constant table, giving null for an
 * unknown id.
 */
#include "resources/StringTable.h"

#include <algorithm>
#include <array>

namespace resources {
namespace {

struct StringEntry {
    UINT id;
    const char* text;
};

// Sorted by id.
constexpr std::array kStrings {
    StringEntry { IDS_MAINFRAME, "Korvo" },
};

// The binary search needs ascending ids, so an entry added out of order stops the build.
static_assert(std::is_sorted(
    kStrings.begin(), kStrings.end(), [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

const char* FindResourceString(UINT id)
{
    auto it = std::lower_bound(
        kStrings.begin(), kStrings.end(), id, [](const StringEntry& e, UINT wanted) { return e.id < wanted; });
    if (it == kStrings.end() || it->id != id)
        return nullptr;
    return it->text;
}

} // namespace resources
