// The executable's resources that are kept as files beside the program: a
// resource type and id name one file under the program folder's "res/". Only
// the types and ids the program carries have a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace resources {

// The wave sounds: type "sound", ids 29000 to 29020 and 29100 to 29108.
inline constexpr std::string_view kSoundResourceType = "sound";
// The bitmaps (id 162, the default portrait) and icons (151 the player
// without a portrait, 152 the chat's face button).
inline constexpr std::string_view kBitmapResourceType = "bitmap";
inline constexpr std::string_view kIconResourceType = "icon";

// The file's name relative to the program folder ("res/sound/29000.wav"),
// or nullopt when the program has no resource of that type (compared
// without regard to case, as resource types are) and id.
std::optional<std::string> ResourceFileName(std::string_view type, int id);
// The same under the program folder: the GBK path to read.
std::optional<std::string> FindResourceFile(std::string_view type, int id);

} // namespace resources
