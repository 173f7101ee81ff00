// libFuzzer target of one of our own readers, chosen at build time by
// FUZZ_FORMAT (built by run-image-fuzz.sh with clang).
#include "tests/platform/image/ImageFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FeedImageReader(platform::ImageFormat::FUZZ_FORMAT, data, size);
    return 0;
}
