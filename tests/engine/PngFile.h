// Writes a 32-bit surface to a PNG file and reads one back, so that what a
// test drew can be looked at.
#pragma once

#include "engine/render/PixelSurface.h"

#include <cstdio>
#include <memory>
#include <png.h>
#include <string>

namespace text_test {

inline bool WritePng(const std::string& path, const PixelSurface& surface)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.Width());
    image.height = static_cast<png_uint_32>(surface.Height());
    image.format = PNG_FORMAT_BGRA; // the surface's byte order
    return png_image_write_to_file(&image, path.c_str(), 0, surface.Pixels(), 0, nullptr) != 0;
}

inline bool ReadPng(const std::string& path, PixelSurface& surface)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_BGRA;
    surface.Resize(static_cast<int>(image.width), static_cast<int>(image.height));
    return png_image_finish_read(&image, nullptr, surface.Pixels(), 0, nullptr) != 0;
}

} // namespace text_test
