// The four- and eight-pixel rows against the one-pixel rules, on random
// pixels and on runs of opaque and clear ones (the short ways of the wide
// rows), rectangles of every width around the vector widths, and over a
// destination the blit is told holds no clear pixel.
#include "engine/render/PixelBlend.h"
#include "engine/render/UnrotatedBlit.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

TEST(WideRows, AlphaBlitAndKeyedCopyMatchThePixelRules)
{
    std::mt19937 random(1234);
    // Many alphas of 0 and 255 in both source and destination, and some in between.
    auto alphaOf = [&](DWORD p) {
        const DWORD roll = p % 8;
        return roll < 2 ? 0 : (roll < 5 ? 255 : (p >> 24));
    };
    const auto anyPixel = [&] {
        const DWORD p = random();
        return (p & 0x00FFFFFF) | (alphaOf(p) << 24);
    };
    // Runs of 1 to 24 pixels of one alpha: whole vectors opaque or clear,
    // and vectors that mix them.
    int runLeft = 0;
    DWORD runAlpha = 0;
    const auto runPixel = [&] {
        const DWORD p = random();
        if (runLeft-- <= 0) {
            runLeft = static_cast<int>(p % 24);
            runAlpha = alphaOf(p >> 5);
        }
        return (p & 0x00FFFFFF) | (runAlpha << 24);
    };
    constexpr int kRows = 3;
    for (const std::function<DWORD()>& sourcePixel :
        { std::function<DWORD()>(anyPixel), std::function<DWORD()>(runPixel) }) {
        for (int width = 1; width <= 37; ++width) {
            for (double t : { 1.0, 0.5, 0.01, 0.999 }) {
                // The target's rows are longer than the source's: the strides differ.
                const int stride = width + 3;
                std::vector<DWORD> source(static_cast<std::size_t>(width) * kRows);
                std::vector<DWORD> target(static_cast<std::size_t>(stride) * kRows);
                for (DWORD& p : source)
                    p = sourcePixel();
                for (DWORD& p : target)
                    p = anyPixel();
                std::vector<DWORD> expected = target;
                const DWORD f = TranslucencyByte(t);
                for (int y = 0; y < kRows; ++y) {
                    for (int x = 0; x < width; ++x) {
                        const DWORD s = source[static_cast<std::size_t>(y * width + x)];
                        DWORD& d = expected[static_cast<std::size_t>(y * stride + x)];
                        const DWORD a = PixelAlpha(s);
                        if (a != 0)
                            d = Over(s, d, t < 1.0 ? (a * f) >> 8 : a);
                    }
                }
                BlitArgs args;
                args.target = target.data();
                args.targetWidth = stride;
                args.targetHeight = kRows;
                args.clip = RECT { 0, 0, width, kRows };
                args.source = reinterpret_cast<const BYTE*>(source.data());
                args.sourceStride = width;
                args.sourceHeight = kRows;
                args.width = width;
                args.height = kRows;
                args.t = t;
                std::vector<DWORD> keyed = target;
                // Told that no destination pixel is clear, over one where none is.
                std::vector<DWORD> unclear = target;
                std::vector<DWORD> unclearExpected = unclear;
                for (std::size_t i = 0; i < unclear.size(); ++i) {
                    if (PixelAlpha(unclear[i]) == 0)
                        unclear[i] = unclearExpected[i] = unclear[i] | 0x01000000u;
                    const int x = static_cast<int>(i) % stride;
                    const int y = static_cast<int>(i) / stride;
                    const DWORD s = x < width ? source[static_cast<std::size_t>(y * width + x)] : 0;
                    const DWORD a = PixelAlpha(s);
                    if (a != 0)
                        unclearExpected[i] = Over(s, unclearExpected[i], t < 1.0 ? (a * f) >> 8 : a);
                }
                BlitTrueColourAlpha(args);
                ASSERT_EQ(target, expected) << "width " << width << " t " << t;
                args.target = unclear.data();
                args.noClearTarget = true;
                BlitTrueColourAlpha(args);
                ASSERT_EQ(unclear, unclearExpected) << "no clear destination, width " << width << " t " << t;
                args.noClearTarget = false;
                args.target = target.data();

                if (t == 1.0) {
                    std::vector<DWORD> keyedExpected = keyed;
                    for (int y = 0; y < kRows; ++y) {
                        for (int x = 0; x < width; ++x) {
                            const DWORD s = source[static_cast<std::size_t>(y * width + x)];
                            if (PixelAlpha(s) != 0)
                                keyedExpected[static_cast<std::size_t>(y * stride + x)] = s;
                        }
                    }
                    args.target = keyed.data();
                    BlitTrueColourKeyed(args);
                    ASSERT_EQ(keyed, keyedExpected) << "width " << width;
                }
            }
        }
    }
}

} // namespace
