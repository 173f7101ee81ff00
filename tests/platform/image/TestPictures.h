// Small pictures for the image tests: odd sizes, so that every row needs
// padding, and colours that tell each pixel apart.
#pragma once

#include "tools/make-assets/ImageWriters.h"

// Paints the source pictures that the writers turn into files. Pixels are appended row by row from
// the top, so pixel (x, y) sits at y * width + x, the order the round trip test indexes by. The
// true-colour painters fill only colours, the indexed one only a palette and indices.
inline WriterImage TrueColourPicture(int width = 5, int height = 3, bool alpha = false)
{
    WriterImage image;
    image.width = width;
    image.height = height;
    image.alpha = alpha;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const DWORD r = static_cast<DWORD>(x * 50), g = static_cast<DWORD>(y * 80),
                        b = 200u - static_cast<DWORD>(x * 20);
            // Mixes clear, partial and full alpha: (0, 0) gets 0, (1, 0) gets 245 and (0, 1) gets
            // 255.
            const DWORD a = alpha ? static_cast<DWORD>((x + y) % 3 == 0 ? 0 : 255 - x * 10) : 255u;
            image.colours.push_back(b | (g << 8) | (r << 16) | (a << 24));
        }
    }
    return image;
}

// Indices step by one along a row and by two down a column, wrapping at entries, which must not be
// zero.
inline WriterImage IndexedPicture(int width = 5, int height = 3, int entries = 7)
{
    WriterImage image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < entries; ++i)
        image.palette.push_back(
            RGB(static_cast<BYTE>(i * 30), static_cast<BYTE>(255 - i * 30), static_cast<BYTE>(i * 7)));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.indices.push_back(static_cast<BYTE>((x + 2 * y) % entries));
    }
    return image;
}

// Gentle gradients, which a lossy coder keeps close.
inline WriterImage SmoothPicture(int width, int height)
{
    WriterImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const DWORD r = static_cast<DWORD>(x * 255 / width), g = static_cast<DWORD>(y * 255 / height);
            image.colours.push_back(128u | (g << 8) | (r << 16) | 0xFF000000u);
        }
    }
    return image;
}
