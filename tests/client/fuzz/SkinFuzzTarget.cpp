// libFuzzer target of a skin's files and the engine's image resource files
// (built by tests/fuzz/run-fuzz.sh with clang; QT_QPA_PLATFORM=offscreen).
#include "engine/core/EngineLog.h"
#include "tests/client/fuzz/SkinFilesInput.h"
#include "tests/fuzz/FuzzApplication.h"
#include "tests/fuzz/QuietLogs.h"
#include "tests/fuzz/ScratchFolder.h"

#include <QGuiApplication>

namespace {

std::filesystem::path folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_logs::QuietDailyLog();
    SetGameLogSink([](std::string_view) {});
    fuzz_application::Start<QGuiApplication>(argc, argv);
    if (const std::string scratch = fuzz_files::MakeScratchFolder("skin"); !scratch.empty())
        folder = std::filesystem::path(scratch) / "skin";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!folder.empty())
        fuzz_skin::FeedSkinFolder(folder, data, size);
    return 0;
}
