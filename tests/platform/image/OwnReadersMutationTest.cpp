// Bounded fuzzing in every build: files of every layout our own readers
// take, written by the asset maker's writers, with bytes flipped, cut and
// overwritten at random (a fixed seed). The sanitizer build turns any
// overrun into a failure; the input checks any inconsistent picture.
#include "tests/platform/image/ImageFuzzInput.h"
#include "tests/platform/image/OwnReaderSeeds.h"
#include "tests/support/ByteMutation.h"

#include <gtest/gtest.h>
#include <random>

namespace {

TEST(OwnReadersMutation, MutatedFilesNeverOverrun)
{
    std::mt19937 random(20261215);
    for (const SeedFile& seed : OwnReaderSeeds()) {
        SCOPED_TRACE(seed.name);
        ASSERT_FALSE(seed.bytes.empty());
        FeedImageReader(seed.format, reinterpret_cast<const std::uint8_t*>(seed.bytes.data()), seed.bytes.size());
        for (int round = 0; round < 600; ++round) {
            const std::string bytes = testing_support::MutateBytes(seed.bytes, random, "\xFF\x7F");
            FeedImageReader(seed.format, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        }
    }
}

} // namespace
