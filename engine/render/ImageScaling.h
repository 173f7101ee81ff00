// Nearest-pixel resampling with 10 fractional bits: destination column i
// reads source column min((i * step) >> 10, width - 1) with step =
// (width << 10) / newWidth, accumulated by addition; rows likewise.
#pragma once

#include "platform/base/Win32Types.h"

#include <cstddef>
#include <vector>

// The largest scaled copy made, in pixels; larger draws are refused.
inline constexpr std::size_t kMaxScaledPixels = 4096u * 4096u;

// The rectangle (x, y, width, height) of a buffer of stride x rows pixels of
// bytesPerPixel bytes, resized to newWidth x newHeight. Empty (the null
// buffer) when a size is 0 or less, the rectangle leaves the buffer, or the
// copy would be too large.
std::vector<BYTE> ScaleRect(const BYTE* pixels, int bytesPerPixel, int stride, int rows, int x, int y, int width,
    int height, int newWidth, int newHeight);

inline std::vector<BYTE> ScaleTrueColour(
    const BYTE* pixels, int stride, int rows, int x, int y, int width, int height, int newWidth, int newHeight)
{
    return ScaleRect(pixels, 4, stride, rows, x, y, width, height, newWidth, newHeight);
}
// Palette images: 2 bytes per pixel with alpha (image flag 0x08), else 1.
std::vector<BYTE> ScalePalette(const BYTE* pixels, int stride, int rows, int x, int y, int width, int height,
    int newWidth, int newHeight, DWORD imageFlags);
// 32-bit pixels; an equal size is a plain copy.
inline std::vector<BYTE> ScalePixels(
    const BYTE* pixels, int stride, int rows, int x, int y, int width, int height, int newWidth, int newHeight)
{
    return ScaleTrueColour(pixels, stride, rows, x, y, width, height, newWidth, newHeight);
}
