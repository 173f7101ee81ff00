/*
 * Builds, once per process, a scratch run folder for the fuzz build and returns its path. Mirror
 * rebuilds the skin and sound trees with real directories and links to the files, and the settings
 * file is copied, so writing to it leaves the source alone.
 */
#include "tests/mahjong/fuzz/FuzzRunFolder.h"

#include "platform/base/GbkText.h"
#include "tests/fuzz/ScratchFolder.h"

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The folder's entries under their own names and under the names the fuzz
// build's literals reach them by.
void Mirror(const fs::path& source, const fs::path& target)
{
    fs::create_directories(target);
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        for (const std::string& as : { name, platform::GbkToUtf8(name) }) {
            // A plain ASCII name is the same in both forms, so its second pass stops here;
            // symlink_status also counts a link whose target is gone.
            if (as.empty() || fs::exists(fs::symlink_status(target / as)))
                continue;
            if (entry.is_directory())
                Mirror(entry.path(), target / as);
            else
                fs::create_symlink(entry.path(), target / as);
        }
    }
}

} // namespace

const char* FuzzRunFolder()
{
    // Static, so later calls reuse the folder and the returned pointer stays valid.
    static const std::string folder = [] {
        const std::string scratch = fuzz_files::MakeScratchFolder("notify");
        const fs::path source = MJ_FUZZ_SOURCE_RUN_FOLDER;
        for (const char* name : { "skins", "sound" })
            Mirror(source / name, fs::path(scratch) / name);
        fs::copy_file(source / "Korvo.ini", fs::path(scratch) / "Korvo.ini");
        return scratch;
    }();
    return folder.c_str();
}
