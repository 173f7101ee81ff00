// libFuzzer target of the hall link's frames and the hall's records (built
// by tests/fuzz/run-fuzz.sh with clang).
#include "tests/client/fuzz/HallStreamInput.h"
#include "tests/fuzz/QuietLogs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_logs::QuietDailyLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_hall::FeedHallStream(data, size);
    return 0;
}
