// libFuzzer target of the server's notices: the variant's dispatcher, the
// framework's behind it and the real game object on both its tables, its
// frames drawn (built by tests/fuzz/run-fuzz.sh with clang;
// QT_QPA_PLATFORM=offscreen).
#include "tests/fuzz/FuzzApplication.h"
#include "tests/fuzz/QuietLogs.h"
#include "tests/mahjong/fuzz/DealtTable.h"
#include "tests/mahjong/fuzz/NoticeRig.h"

#include <QApplication>

namespace {

// Kept to the end of the process and never destroyed: the engine's
// process-wide resource manager, made after it, goes first at exit.
fuzz_notices::NoticeRig* rig = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_logs::QuietDailyLog();
    SetGameLogSink([](std::string_view) {});
    fuzz_application::Start<QApplication>(argc, argv);
    fuzz_notices::DealtTable table(1);
    rig = new fuzz_notices::NoticeRig(
        std::array { table.StartRecord(0), table.StartRecord(1), table.StartRecord(2), table.StartRecord(3) });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rig->Feed(data, size);
    return 0;
}
