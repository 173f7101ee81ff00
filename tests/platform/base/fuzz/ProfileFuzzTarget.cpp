// libFuzzer target of the profile (INI) reader and writer (built by
// tests/fuzz/run-fuzz.sh with clang).
#include "tests/fuzz/ScratchFolder.h"
#include "tests/platform/base/fuzz/ProfileFileInput.h"

namespace {

std::string file;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const std::string scratch = fuzz_files::MakeScratchFolder("ini"); !scratch.empty())
        file = scratch + "/Korvo.ini";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!file.empty())
        fuzz_profile::FeedProfileFile(file, data, size);
    return 0;
}
