/*
 * Writes a picture as PNG bytes held in a string, through libpng. WritePng checks the sizes and
 * owns the libpng structures and the buffers; Encode makes the calls that can fail inside libpng
 * and hands over the rows, while Append collects the output. A picture with a palette becomes
 * 8-bit indices, others 8-bit RGB or RGBA.
 */
#include "tools/make-assets/ImageWriters.h"

#include <csetjmp>
#include <png.h>

namespace {

void Append(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void Flush(png_structp) { }

// Between setjmp and the end: no local with a destructor.
bool Encode(
    png_structp png, png_infop info, const WriterImage& image, std::vector<png_bytep>& rows, std::vector<BYTE>& pixels)
{
    // A libpng error jumps back here and setjmp returns a second time, now non-zero. The jump runs
    // no destructors, which is why rows and pixels are passed in.
    if (setjmp(png_jmpbuf(png)))
        return false;
    const bool indexed = image.Indexed();
    const int type = indexed ? PNG_COLOR_TYPE_PALETTE : (image.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8, type,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    png_byte alpha[256];
    if (indexed) {
        for (std::size_t i = 0; i < image.palette.size(); ++i)
            palette[i]
                = png_color { GetRValue(image.palette[i]), GetGValue(image.palette[i]), GetBValue(image.palette[i]) };
        png_set_PLTE(png, info, palette, static_cast<int>(image.palette.size()));
        if (image.transIndex >= 0 && static_cast<std::size_t>(image.transIndex) < image.palette.size()) {
            // tRNS gives alpha values from entry 0 up, so the entries before the transparent one
            // need 255: a transIndex of 2 writes 255, 255, 0. Later entries count as opaque.
            for (int i = 0; i <= image.transIndex; ++i)
                alpha[i] = i == image.transIndex ? 0 : 255;
            png_set_tRNS(png, info, alpha, image.transIndex + 1, nullptr);
        }
    }
    png_write_info(png, info);
    const std::size_t channels = indexed ? 1 : (image.alpha ? 4 : 3);
    const std::size_t stride = static_cast<std::size_t>(image.width) * channels;
    pixels.resize(stride * static_cast<std::size_t>(image.height));
    rows.resize(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        BYTE* row = pixels.data() + static_cast<std::size_t>(y) * stride;
        // The row pointers lead into pixels, so pixels must have its full size before this loop.
        rows[static_cast<std::size_t>(y)] = row;
        for (int x = 0; x < image.width; ++x) {
            if (indexed) {
                row[x] = image.indices[static_cast<std::size_t>(y) * image.width + x];
                continue;
            }
            const DWORD c = image.ColourAt(x, y);
            BYTE* p = row + static_cast<std::size_t>(x) * channels;
            // From 0xAARRGGBB to PNG's byte order: 0x80112233 becomes 11 22 33 80 with alpha, 11
            // 22 33 without.
            p[0] = static_cast<BYTE>(c >> 16);
            p[1] = static_cast<BYTE>(c >> 8);
            p[2] = static_cast<BYTE>(c);
            if (channels == 4)
                p[3] = static_cast<BYTE>(c >> 24);
        }
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

} // namespace

std::string WritePng(const WriterImage& image)
{
    // Encode's palette and alpha arrays hold 256 entries.
    if (image.width <= 0 || image.height <= 0 || image.palette.size() > 256)
        return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::string out;
    std::vector<png_bytep> rows;
    std::vector<BYTE> pixels;
    bool ok = false;
    if (info != nullptr) {
        png_set_write_fn(png, &out, Append, Flush);
        ok = Encode(png, info, image, rows, pixels);
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    // After an error out may hold part of a PNG, so the caller gets an empty string instead.
    return ok ? out : std::string {};
}
