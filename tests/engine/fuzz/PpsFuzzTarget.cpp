// libFuzzer target of the sprite reader (built by run-pps-fuzz.sh with clang).
#include "tests/engine/PpsFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FeedPpsReader(data, size);
    return 0;
}
