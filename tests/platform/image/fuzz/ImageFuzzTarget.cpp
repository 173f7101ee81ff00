// libFuzzer target of one image format's decoder, chosen at build time by
// FUZZ_FORMAT: one of our own readers or a decoder on its library (built by
// tests/fuzz/run-fuzz.sh with clang).
#include "tests/platform/image/ImageFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FeedImageReader(platform::ImageFormat::FUZZ_FORMAT, data, size);
    return 0;
}
