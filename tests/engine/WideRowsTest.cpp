// The four- and eight-pixel rows against the one-pixel rules, on random
// pixels, rows of every length around the vector widths.
#include "engine/render/PixelBlend.h"
#include "engine/render/UnrotatedBlit.h"

#include <gtest/gtest.h>
#include <random>

namespace {

TEST(WideRows, AlphaBlitAndKeyedCopyMatchThePixelRules)
{
    std::mt19937 random(1234);
    auto pixel = [&] {
        const DWORD p = random();
        const DWORD roll = p % 8;
        // Many alphas of 0 and 255 in both source and destination, and some in between.
        const DWORD alpha = roll < 2 ? 0 : (roll < 5 ? 255 : (p >> 24));
        return (p & 0x00FFFFFF) | (alpha << 24);
    };
    for (int width = 1; width <= 37; ++width) {
        for (double t : { 1.0, 0.5, 0.01, 0.999 }) {
            std::vector<DWORD> source(static_cast<std::size_t>(width));
            std::vector<DWORD> target(static_cast<std::size_t>(width));
            for (int i = 0; i < width; ++i) {
                source[static_cast<std::size_t>(i)] = pixel();
                target[static_cast<std::size_t>(i)] = pixel();
            }
            std::vector<DWORD> expected = target;
            const DWORD f = TranslucencyByte(t);
            for (int i = 0; i < width; ++i) {
                const DWORD s = source[static_cast<std::size_t>(i)];
                const DWORD a = PixelAlpha(s);
                if (a != 0)
                    expected[static_cast<std::size_t>(i)]
                        = Over(s, expected[static_cast<std::size_t>(i)], t < 1.0 ? (a * f) >> 8 : a);
            }
            BlitArgs args;
            args.target = target.data();
            args.targetWidth = width;
            args.targetHeight = 1;
            args.clip = RECT { 0, 0, width, 1 };
            args.source = reinterpret_cast<const BYTE*>(source.data());
            args.sourceStride = width;
            args.sourceHeight = 1;
            args.width = width;
            args.height = 1;
            args.t = t;
            std::vector<DWORD> keyed = target;
            BlitTrueColourAlpha(args);
            ASSERT_EQ(target, expected) << "width " << width << " t " << t;

            if (t == 1.0) {
                std::vector<DWORD> keyedExpected = keyed;
                for (int i = 0; i < width; ++i) {
                    if (PixelAlpha(source[static_cast<std::size_t>(i)]) != 0)
                        keyedExpected[static_cast<std::size_t>(i)] = source[static_cast<std::size_t>(i)];
                }
                args.target = keyed.data();
                BlitTrueColourKeyed(args);
                ASSERT_EQ(keyed, keyedExpected) << "width " << width;
            }
        }
    }
}

} // namespace
