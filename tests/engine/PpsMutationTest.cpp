// Bounded fuzzing in every build: sprites of every coding, bytes flipped,
// cut and overwritten at random (a fixed seed), through the reader and the
// renderer. The sanitizer build turns any overrun into a failure.
#include "engine/core/EngineLog.h"
#include "tests/engine/PpsFuzzInput.h"
#include "tests/support/ByteMutation.h"
#include "tools/sprite-maker/PpsWriter.h"

#include <gtest/gtest.h>
#include <random>

namespace {

std::vector<std::string> Seeds()
{
    std::vector<std::string> seeds;
    const DWORD layouts[] = { 0, IMAGE_ALPHA | IMAGE_COLOUR_KEY, IMAGE_INLINE_PALETTE,
        IMAGE_INLINE_PALETTE | IMAGE_ALPHA | IMAGE_COLOUR_KEY, IMAGE_DELAYS | IMAGE_ORIGIN | IMAGE_ALPHA };
    for (BYTE coding = 1; coding <= 6; ++coding) {
        for (DWORD layout : layouts) {
            PpsSprite sprite;
            sprite.coding = coding;
            sprite.flags = layout;
            sprite.width = 6;
            sprite.height = 4;
            sprite.colourKey = 2;
            for (int i = 0; i < 5; ++i)
                sprite.palette.insert(sprite.palette.end(), { BYTE(i * 50), BYTE(9), BYTE(200 - i) });
            const int bpp = ImageBytesPerPixel(layout);
            for (int f = 0; f < 2; ++f) {
                PpsFrame frame;
                frame.zlibColourPlane = f == 0;
                for (int p = 0; p < 24 * bpp; ++p)
                    frame.pixels.push_back(static_cast<BYTE>(bpp == 4 ? (p / 8) * 40 + f : p % 7));
                sprite.frames.push_back(frame);
            }
            seeds.push_back(WritePps(sprite));
        }
    }
    return seeds;
}

TEST(PpsMutation, MutatedSpritesNeverOverrun)
{
    // The rejections are logged as a fuzzing run logs them: to a sink, not the file.
    std::size_t logged = 0;
    SetGameLogSink([&logged](std::string_view) { ++logged; });
    std::mt19937 random(20261215);
    const std::vector<std::string> seeds = Seeds();
    for (const std::string& seed : seeds)
        FeedPpsReader(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
    for (int round = 0; round < 3000; ++round) {
        const std::string bytes = testing_support::MutateBytes(
            seeds[random() % seeds.size()], random, std::string_view("\xFF\xFF\x7F\x00", 4));
        FeedPpsReader(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    SetGameLogSink({});
    EXPECT_GT(logged, 0u) << "bad sprites are told of";
}

} // namespace
