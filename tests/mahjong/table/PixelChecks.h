// Pixel checks on a frame the engine drew: a skin's picture decoded by the
// real decoder, the colour of a frame's or a picture's pixel, and the pixels
// of a picture cell that a frame shows otherwise.
#pragma once

#include "engine/render/PixelSurface.h"
#include "platform/image/Picture.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace table_testing::pixels {

inline platform::Picture Decoded(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::Picture picture;
    EXPECT_TRUE(picture.Decode(bytes.data(), bytes.size(), platform::ImageFormat::Bmp)) << path;
    return picture;
}

struct Rgb {
    int r, g, b;
};

inline Rgb At(const PixelSurface& frame, int x, int y)
{
    const DWORD p = frame.At(x, y);
    return Rgb { static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF) };
}

inline Rgb CellAt(const platform::Picture& strip, int x, int y)
{
    // The picture counts its rows from the bottom.
    const platform::RgbQuad q = strip.GetPixelColor(x, static_cast<long>(strip.GetHeight()) - 1 - y);
    return Rgb { q.red, q.green, q.blue };
}

// An entity is placed by its centre, half its size in from its corner; the
// engine draws an odd size from the centre less half the size rounded up.
inline int TopOf(int corner, int size)
{
    return corner + size / 2 - (size + 1) / 2;
}

inline bool IsClear(const Rgb& c)
{
    return c.r == 255 && c.g == 0 && c.b == 255;
}

// Pixels of the cell (cell x, 0, w x h) that differ from the frame at (left,
// top) beyond the tolerance, the brightness a applied over the ground.
inline int Mismatches(const PixelSurface& frame, int left, int top, const platform::Picture& strip, int cellX, int w,
    int h, int alpha = 256, int tolerance = 0)
{
    const Rgb ground = At(frame, 2, 2);
    int bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int fx = left + x, fy = top + y;
            if (fx < 0 || fy < 0 || fx >= frame.Width() || fy >= frame.Height())
                continue;
            const Rgb want = CellAt(strip, cellX + x, y);
            if (IsClear(want))
                continue;
            const Rgb got = At(frame, fx, fy);
            auto blend = [&](int c, int g) { return (c * alpha + g * (256 - alpha)) >> 8; };
            const Rgb expected { blend(want.r, ground.r), blend(want.g, ground.g), blend(want.b, ground.b) };
            if (std::abs(got.r - expected.r) > tolerance || std::abs(got.g - expected.g) > tolerance
                || std::abs(got.b - expected.b) > tolerance)
                ++bad;
        }
    return bad;
}

} // namespace table_testing::pixels
