// The resource-type ids: the RSHash of each type's name, spelled exactly so.
#pragma once

#include "engine/core/EngineHash.h"

#include <string>

inline constexpr std::int32_t RESTYPE_IMAGE = RSHash(".imge");
inline constexpr std::int32_t RESTYPE_SCRIPT = RSHash(".script");
inline constexpr std::int32_t RESTYPE_SOUND = RSHash(".sound");
inline constexpr std::int32_t RESTYPE_PALETTE = RSHash(".quad");
inline constexpr std::int32_t RESTYPE_UNKNOWN = RSHash(".unkown");
inline constexpr std::int32_t RESTYPE_SPRITE = RSHash(".pps");

// The image extension whose RSHash is the id, or the empty text. The table's
// JPEG entry is "jpg" without its dot, so only RSHash("jpg") finds it.
std::string ImageTypeToExtension(std::int32_t typeId);
inline std::string ExtensionFromHash(std::int32_t typeId)
{
    return ImageTypeToExtension(typeId);
}
