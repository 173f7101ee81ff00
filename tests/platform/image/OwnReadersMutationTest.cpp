// Bounded fuzzing in every build: files of every layout our own readers
// take, written by the asset maker's writers, with bytes flipped, cut and
// overwritten at random (a fixed seed). The sanitizer build turns any
// overrun into a failure; the input checks any inconsistent picture.
#include "tests/platform/image/ImageFuzzInput.h"
#include "tests/platform/image/OwnReaderSeeds.h"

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
            std::string bytes = seed.bytes;
            const int edits = 1 + static_cast<int>(random() % 4);
            for (int e = 0; e < edits; ++e) {
                switch (random() % 4) {
                case 0: // flip a bit
                    bytes[random() % bytes.size()] ^= static_cast<char>(1 << (random() % 8));
                    break;
                case 1: // a random byte
                    bytes[random() % bytes.size()] = static_cast<char>(random());
                    break;
                case 2: // cut the file
                    bytes.resize(random() % bytes.size() + 1);
                    break;
                default: // a large word in the headers
                    if (bytes.size() > 36)
                        bytes.replace(random() % 33, 2, "\xFF\x7F", 2);
                }
            }
            FeedImageReader(seed.format, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        }
    }
}

} // namespace
