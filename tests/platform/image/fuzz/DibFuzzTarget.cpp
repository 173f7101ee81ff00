// libFuzzer target of the bitmap reader that BMP files and icons share
// (built by tests/fuzz/run-fuzz.sh with clang).
#include "tests/platform/image/ImageFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FeedDibReader(data, size);
    return 0;
}
