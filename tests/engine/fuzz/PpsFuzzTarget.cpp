// libFuzzer target of the sprite reader (built by tests/fuzz/run-fuzz.sh with clang).
#include "engine/core/EngineLog.h"
#include "tests/engine/PpsFuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Millions of bad inputs would each write a rejection line: the run's log goes nowhere.
    SetGameLogSink([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FeedPpsReader(data, size);
    return 0;
}
