// The smooth stretch of a whole picture: centres map onto centres, each
// channel (alpha too) mixed from its neighbours, edges held.
#include "engine/render/SmoothStretch.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <span>
#include <vector>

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

namespace {

PixelSurface Noise(int width, int height, std::uint32_t seed)
{
    PixelSurface picture(width, height);
    std::uint32_t state = seed;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            picture.At(x, y) = state;
        }
    return picture;
}

// Counts the pixels where two pictures of one size differ.
int Differences(const PixelSurface& a, const PixelSurface& b)
{
    int count = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            count += a.At(x, y) != b.At(x, y) ? 1 : 0;
    return count;
}

// A stretch of a changed picture, redone only where the changed areas feed
// it, equals the whole stretch of that picture: up, down, unequal axes, the
// edges, areas reaching outside and empty ones.
TEST(SmoothStretch, ChangedAreasStretchedAgainEqualTheWholeStretch)
{
    struct Case {
        int sourceWidth, sourceHeight, targetWidth, targetHeight;
        std::vector<RECT> areas;
    };
    const std::vector<Case> cases {
        { 744, 710, 1493, 1000, { { 300, 600, 354, 677 }, { 300, 590, 354, 667 } } },
        { 744, 710, 1493, 1000, { { 0, 0, 1, 1 }, { 743, 709, 744, 710 } } },
        { 800, 600, 400, 300, { { 17, 33, 18, 90 } } },
        { 31, 17, 97, 13, { { -5, -5, 3, 40 }, { 30, 0, 60, 17 } } },
        { 64, 48, 64, 48, { { 10, 10, 20, 20 } } },
        { 50, 40, 120, 90, { { 20, 20, 20, 30 }, { 40, 10, 30, 20 } } },
    };
    for (const Case& c : cases) {
        const PixelSurface before = Noise(c.sourceWidth, c.sourceHeight, 7);
        PixelSurface after = before;
        const PixelSurface paint = Noise(c.sourceWidth, c.sourceHeight, 99);
        for (const RECT& area : c.areas)
            for (LONG y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, c.sourceHeight); ++y)
                for (LONG x = std::max<LONG>(area.left, 0); x < std::min<LONG>(area.right, c.sourceWidth); ++x)
                    after.At(x, y) = paint.At(x, y);
        PixelSurface partial(c.targetWidth, c.targetHeight);
        StretchSmooth(before, partial);
        StretchSmoothAreas(after, partial, c.areas);
        PixelSurface whole(c.targetWidth, c.targetHeight);
        StretchSmooth(after, whole);
        EXPECT_EQ(Differences(partial, whole), 0)
            << c.sourceWidth << "x" << c.sourceHeight << " to " << c.targetWidth << "x" << c.targetHeight;
    }
}

// Only what the areas feed is written: the rest of the target stays as it was.
TEST(SmoothStretch, PixelsFarFromTheChangedAreasAreLeftAlone)
{
    const PixelSurface source = Noise(100, 100, 3);
    PixelSurface target(200, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            target.At(x, y) = 0x12345678u;
    const RECT area { 40, 40, 50, 50 };
    StretchSmoothAreas(source, target, std::span<const RECT>(&area, 1));
    EXPECT_EQ(target.At(0, 0), 0x12345678u);
    EXPECT_EQ(target.At(199, 199), 0x12345678u);
    EXPECT_EQ(target.At(60, 90), 0x12345678u);
    EXPECT_NE(target.At(90, 90), 0x12345678u);
}

} // namespace

namespace {

// The stretch written out pixel by pixel in floating point, for comparison:
// each destination centre read back into the source, clamped to its edges,
// its two neighbours on each axis weighted by the 8-bit fraction between
// them, rows mixed first, then columns, each channel rounded.
DWORD MixChannels(DWORD a, DWORD b, int weight)
{
    DWORD mixed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int first = static_cast<int>((a >> shift) & 255);
        const int second = static_cast<int>((b >> shift) & 255);
        mixed |= static_cast<DWORD>((first * (256 - weight) + second * weight + 128) >> 8) << shift;
    }
    return mixed;
}

struct Tap {
    int first;
    int second;
    int weight;
};

Tap TapOf(int index, int from, int to)
{
    const long long position = ((2LL * index + 1) * from * 256) / (2LL * to) - 128;
    if (position <= 0)
        return { 0, 0, 0 };
    const int first = static_cast<int>(position / 256);
    if (first >= from - 1)
        return { from - 1, from - 1, 0 };
    return { first, first + 1, static_cast<int>(position % 256) };
}

PixelSurface ReferenceStretch(const PixelSurface& source, int width, int height)
{
    PixelSurface target(width, height);
    for (int y = 0; y < height; ++y) {
        const Tap row = TapOf(y, source.Height(), height);
        for (int x = 0; x < width; ++x) {
            const Tap column = TapOf(x, source.Width(), width);
            const DWORD left
                = MixChannels(source.At(column.first, row.first), source.At(column.first, row.second), row.weight);
            const DWORD right
                = MixChannels(source.At(column.second, row.first), source.At(column.second, row.second), row.weight);
            target.At(x, y) = MixChannels(left, right, column.weight);
        }
    }
    return target;
}

// Every width, so that the eight-pixel mixes meet every remainder, every
// edge and every ratio near the table's (744 to 1493), up and down.
TEST(SmoothStretch, EveryPixelIsTheNeighboursMixedWhateverTheWidths)
{
    const PixelSurface picture = Noise(37, 9, 5);
    for (int width = 1; width <= 90; ++width) {
        PixelSurface stretched(width, 13);
        StretchSmooth(picture, stretched);
        ASSERT_EQ(Differences(stretched, ReferenceStretch(picture, width, 13)), 0) << "37 to " << width;
    }
    const PixelSurface table = Noise(744, 6, 11);
    for (const int width : { 1493, 1024, 743, 372, 1488 }) {
        PixelSurface stretched(width, 10);
        StretchSmooth(table, stretched);
        EXPECT_EQ(Differences(stretched, ReferenceStretch(table, width, 10)), 0) << "744 to " << width;
    }
}

} // namespace
