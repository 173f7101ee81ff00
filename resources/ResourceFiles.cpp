/*
 * Turns a resource type and id into a file name by a table of id ranges, then puts the program
 * folder in front. Neither step looks at the disk, so a name returned does not prove that the file
 * exists.
 */
#include "resources/ResourceFiles.h"

#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"

#include <array>

namespace resources {

namespace {

struct ResourceRange {
    std::string_view type;
    // Both ends belong to the range, so a single id has first equal to last.
    int first;
    int last;
    std::string_view folder; // under the program folder
    std::string_view extension;
};

constexpr std::array kResourceRanges = {
    ResourceRange { kSoundResourceType, 29000, 29020, "res/sound/", ".wav" },
    ResourceRange { kSoundResourceType, 29100, 29108, "res/sound/", ".wav" },
    ResourceRange { kBitmapResourceType, 162, 162, "res/bitmap/", ".bmp" },
    ResourceRange { kIconResourceType, 151, 152, "res/icon/", ".ico" },
};

} // namespace

std::optional<std::string> ResourceFileName(std::string_view type, int id)
{
    for (const ResourceRange& range : kResourceRanges) {
        // Type "SOUND" with id 29005 gives "res/sound/29005.wav"; 29050 falls between the two
        // sound ranges and gives nullopt.
        if (id >= range.first && id <= range.last && platform::GbkEqualsNoCase(type, range.type))
            return std::string(range.folder) + std::to_string(id) + std::string(range.extension);
    }
    return std::nullopt;
}

std::optional<std::string> FindResourceFile(std::string_view type, int id)
{
    std::optional<std::string> name = ResourceFileName(type, id);
    if (!name)
        return std::nullopt;
    // No separator is added, so the folder has to end with one.
    return platform::GetProgramFolder() + *name;
}

} // namespace resources
