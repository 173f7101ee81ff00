// libFuzzer target of the notice download's HTTP reply and the notice file
// (built by tests/fuzz/run-fuzz.sh with clang).
#include "tests/client/fuzz/NoticeReplyInput.h"
#include "tests/fuzz/QuietLogs.h"

namespace {

std::unique_ptr<fuzz_notice::NoticeDownloadRig> rig;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_logs::QuietDailyLog();
    rig = std::make_unique<fuzz_notice::NoticeDownloadRig>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rig->Download(data, size);
    return 0;
}
