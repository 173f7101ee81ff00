// The smooth stretch of a whole picture: centres map onto centres, each
// channel (alpha too) mixed from its neighbours, edges held.
#include "engine/render/SmoothStretch.h"

#include <gtest/gtest.h>

namespace {

TEST(SmoothStretch, MixesNeighboursAndHoldsTheEdges)
{
    PixelSurface source(2, 1);
    source.At(0, 0) = 0xFF000000u; // opaque black
    source.At(1, 0) = 0x00FFFFFFu; // transparent white
    PixelSurface wide(4, 1);
    StretchSmooth(source, wide);
    // Centres at -0.25, 0.25, 0.75, 1.25 of the source.
    EXPECT_EQ(wide.At(0, 0), 0xFF000000u);
    EXPECT_EQ(wide.At(1, 0), 0xBF404040u);
    EXPECT_EQ(wide.At(2, 0), 0x40BFBFBFu);
    EXPECT_EQ(wide.At(3, 0), 0x00FFFFFFu);

    // The same size is a plain copy; a smaller one reads inside the source.
    PixelSurface picture(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            picture.At(x, y) = static_cast<DWORD>(x * 30) | static_cast<DWORD>(y * 50) << 8 | 0xFF000000u;
    PixelSurface same(7, 5);
    StretchSmooth(picture, same);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(same.At(x, y), picture.At(x, y));
    PixelSurface small(3, 2);
    StretchSmooth(picture, small);
    EXPECT_EQ(small.At(0, 0) >> 24, 255u);
    EXPECT_GT(small.At(2, 1) & 255, small.At(0, 1) & 255);

    // Empty pictures: nothing.
    PixelSurface empty;
    StretchSmooth(empty, small);
    StretchSmooth(picture, empty);
    EXPECT_EQ(small.At(0, 0) >> 24, 255u);
}

} // namespace
