// The run folder's made assets (skins, sounds, the program's resource files)
// for a session's program folder: the game object loads real pictures, and a
// missing one is fatal. They are linked, not copied or made again, and only
// read through the links.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace mahjong_e2e {

// False, with the reason, when the run folder has not been made or a link
// cannot be placed.
inline bool LinkRunAssets(const std::string& programFolder, std::string& error)
{
    const std::filesystem::path run(MJ_RUN_FOLDER);
    for (const char* name : { "skins", "sound", "res" }) {
        const std::filesystem::path source = run / name;
        if (!std::filesystem::is_directory(source)) {
            error = source.string() + " is missing: the assets target makes it";
            return false;
        }
        std::error_code failure;
        std::filesystem::create_directory_symlink(source, std::filesystem::path(programFolder) / name, failure);
        if (failure) {
            error = "cannot link " + source.string() + ": " + failure.message();
            return false;
        }
    }
    return true;
}

} // namespace mahjong_e2e
