// A folder of a fuzz target's own for the files it writes its inputs into,
// made once before the first input.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz_files {

// A new folder named after the target, in memory where the system has a
// place for it (the profile writer syncs every file it replaces); empty when
// none could be made.
inline std::string MakeScratchFolder(std::string_view target)
{
    std::error_code failure;
    const std::string base = std::filesystem::is_directory("/dev/shm", failure) ? "/dev/shm/" : "/tmp/";
    std::string pattern = base + std::string(target) + "-fuzz-XXXXXX";
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

} // namespace fuzz_files
