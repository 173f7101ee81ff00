/*
 * Resizes a rectangle of pixels by copying the nearest source pixel, using one table of source
 * columns for every row. ScalePalette only derives the pixel size from the image flags.
 */
#include "engine/render/ImageScaling.h"

#include "engine/render/PpsFormat.h"

#include <algorithm>
#include <cstring>

std::vector<BYTE> ScaleRect(const BYTE* pixels, int bytesPerPixel, int stride, int rows, int x, int y, int width,
    int height, int newWidth, int newHeight)
{
    // The edges are compared by subtraction because x + width could overflow an int. The sizes are
    // known to be positive before they are cast to unsigned.
    if (pixels == nullptr || width <= 0 || height <= 0 || newWidth <= 0 || newHeight <= 0 || x < 0 || y < 0
        || x > stride - width || y > rows - height
        || static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight) > kMaxScaledPixels)
        return {};
    const auto bpp = static_cast<std::size_t>(bytesPerPixel);
    std::vector<BYTE> out(static_cast<std::size_t>(newWidth) * newHeight * bpp);
    // Scaling 3 columns to 5 gives a step of 3072 / 5 = 614, and the columns read are 0, 0, 1, 1,
    // 2. The step is rounded down, so the position stays below width << 10.
    const long long stepX = (static_cast<long long>(width) << 10) / newWidth;
    const long long stepY = (static_cast<long long>(height) << 10) / newHeight;
    // The source column of every destination column, once.
    std::vector<int> columns(static_cast<std::size_t>(newWidth));
    long long u = 0;
    for (int i = 0; i < newWidth; ++i, u += stepX)
        columns[static_cast<std::size_t>(i)] = static_cast<int>(std::min<long long>(u >> 10, width - 1));
    long long v = 0;
    BYTE* d = out.data();
    for (int j = 0; j < newHeight; ++j, v += stepY) {
        const int row = static_cast<int>(std::min<long long>(v >> 10, height - 1));
        // Points at the rectangle's left edge in this row, since the column table counts from x.
        const BYTE* s = pixels + (static_cast<std::size_t>(y + row) * stride + x) * bpp;
        // A constant size lets the compiler turn the copy into a single load and store.
        if (bpp == 4) {
            for (int i = 0; i < newWidth; ++i, d += 4)
                std::memcpy(d, s + static_cast<std::size_t>(columns[static_cast<std::size_t>(i)]) * 4, 4);
        } else {
            for (int i = 0; i < newWidth; ++i, d += bpp)
                std::memcpy(d, s + static_cast<std::size_t>(columns[static_cast<std::size_t>(i)]) * bpp, bpp);
        }
    }
    return out;
}

std::vector<BYTE> ScalePalette(const BYTE* pixels, int stride, int rows, int x, int y, int width, int height,
    int newWidth, int newHeight, DWORD imageFlags)
{
    return ScaleRect(
        pixels, (imageFlags & IMAGE_ALPHA) ? 2 : 1, stride, rows, x, y, width, height, newWidth, newHeight);
}
