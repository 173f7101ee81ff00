/*
 * Turns an id back into an image extension by hashing the table's entries in order at each call
 * and returning the first match.
 */
#include "engine/core/ResourceTypes.h"

#include <array>

namespace {

constexpr std::array<const char*, 12> kImageExtensions {
    ".pps",
    ".bmp",
    ".png",
    ".gif",
    "jpg",
    ".ico",
    ".tga",
    ".tif",
    ".mng",
    ".pcx",
    ".wbmp",
    ".wmf",
};

} // namespace

std::string ImageTypeToExtension(std::int32_t typeId)
{
    for (const char* extension : kImageExtensions) {
        if (RSHash(extension) == typeId)
            return extension;
    }
    return {};
}
