// PNG through libpng: palette and grey pictures of up to 8 bits stay
// indexed (a single fully transparent entry becomes the transparent index,
// any other transparency an alpha channel); the rest become true colour.
// libpng's errors come back here by longjmp and fail the decode.
#include "platform/image/ImageReaders.h"
#include "platform/image/MemoryInput.h"

#include <csetjmp>
#include <cstring>
#include <png.h>

namespace platform {

namespace {

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    // libpng takes the buffer as full when this returns, so a short read has to end in png_error,
    // which reaches FailDecode and jumps out.
    if (static_cast<MemoryInput*>(png_get_io_ptr(png))->Read(out, length) != length)
        png_error(png, "read past the end");
}

// Without a handler libpng prints warnings to stderr; here they are dropped and the decode goes
// on.
void IgnoreWarning(png_structp, png_const_charp) { }

void FailDecode(png_structp png, png_const_charp)
{
    // An error handler must not return to libpng. The 1 becomes setjmp's second result in ReadPng,
    // which then answers false; the message is dropped.
    png_longjmp(png, 1);
}

// Owns the read and info structures.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngReader()
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailDecode, IgnoreWarning);
        if (png != nullptr)
            info = png_create_info_struct(png);
    }
    // Also frees the palette and transparency data that ReadPng reads through pointers, so the
    // reader has to outlive that call. Copying is deleted because two owners would free the same
    // structures.
    ~PngReader() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
};

// Everything that runs between setjmp and the end of the decode; it holds no
// object with a destructor, so a longjmp out of libpng skips none.
bool ReadPng(PngReader& reader, MemoryInput& input, PictureFrame& frame, std::vector<png_bytep>& rows)
{
    png_structp png = reader.png;
    png_infop info = reader.info;
    // Has to precede the libpng calls below, as their errors land here. The frame and the row list
    // belong to DecodePng, so they are destroyed normally after a jump.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &input, ReadFromMemory);
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    if (!PictureSizeAllowed(width, height))
        return false;

    png_bytep transAlpha = nullptr;
    int transCount = 0;
    png_color_16p transValue = nullptr;
    // Palette pictures use transAlpha, one alpha per entry for the first transCount entries; grey
    // and RGB pictures use transValue, a single transparent colour.
    const bool hasTrns = png_get_tRNS(png, info, &transAlpha, &transCount, &transValue) != 0;

    const bool indexed = type == PNG_COLOR_TYPE_PALETTE || (type == PNG_COLOR_TYPE_GRAY && depth <= 8);
    if (indexed) {
        // Unpacks to one index per byte without scaling the values, so a 2-bit pixel stays 0 to 3
        // and still fits the palette.
        if (depth < 8)
            png_set_packing(png);
        int entries = 0;
        if (type == PNG_COLOR_TYPE_PALETTE) {
            png_colorp colours = nullptr;
            if (png_get_PLTE(png, info, &colours, &entries) == 0 || entries <= 0 || entries > 256)
                return false;
            frame.Allocate(static_cast<int>(width), static_cast<int>(height), entries);
            for (int i = 0; i < entries; ++i)
                frame.palette[static_cast<std::size_t>(i)]
                    = RgbQuad { colours[i].blue, colours[i].green, colours[i].red, 0 };
        } else {
            entries = 1 << depth;
            frame.Allocate(static_cast<int>(width), static_cast<int>(height), entries);
            for (int i = 0; i < entries; ++i) {
                // Spreads the grey levels over 0 to 255: a depth of 2 gives 0, 85, 170 and 255.
                // Entry i stands for sample value i, so the transparent grey value below serves
                // directly as an index.
                const BYTE grey = static_cast<BYTE>(i * 255 / (entries - 1));
                frame.palette[static_cast<std::size_t>(i)] = RgbQuad { grey, grey, grey, 0 };
            }
        }
        if (hasTrns && type == PNG_COLOR_TYPE_GRAY && transValue != nullptr && transValue->gray < entries) {
            frame.transIndex = transValue->gray;
        } else if (hasTrns && type == PNG_COLOR_TYPE_PALETTE && transAlpha != nullptr) {
            // The first entry with alpha 0 becomes clear; any later alpha other than 255, a second
            // 0 included, counts as partial. Alphas 255, 0, 255 give transIndex 1, while 0, 0 need
            // an alpha plane.
            int clear = -1, partial = 0;
            for (int i = 0; i < transCount && i < entries; ++i) {
                if (transAlpha[i] == 0 && clear < 0)
                    clear = i;
                else if (transAlpha[i] != 255)
                    ++partial;
            }
            if (partial == 0 && clear >= 0)
                frame.transIndex = clear;
            else if (partial > 0 || clear >= 0)
                frame.alpha.assign(static_cast<std::size_t>(width) * height, 255);
        }
        png_set_interlace_handling(png);
        // Transformations have to be requested before this call, which fixes the layout of the
        // output rows.
        png_read_update_info(png, info);
        // png_read_image needs the whole list of rows, because an interlaced picture visits them
        // in several passes.
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = frame.indices.data() + static_cast<std::size_t>(y) * width;
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        if (!frame.alpha.empty()) {
            for (std::size_t i = 0; i < frame.indices.size(); ++i) {
                const BYTE index = frame.indices[i];
                // Entries past the end of the transparency list are opaque.
                frame.alpha[i] = index < transCount ? transAlpha[index] : 255;
            }
        }
        // A palette may have fewer entries than the depth allows: with 10 entries at 4 bits, a
        // pixel of 12 fails the decode.
        for (BYTE index : frame.indices) {
            if (index >= entries)
                return false;
        }
        return true;
    }

    frame.Allocate(static_cast<int>(width), static_cast<int>(height), 0);
    // Keeps the high byte of each sample; the shift applied to the transparent colour below must
    // match, so 0x1234 becomes 0x12 in both.
    if (depth == 16)
        png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // With the alpha or filler byte last, this gives the blue, green, red, alpha order that
    // colourBytes holds.
    png_set_bgr(png);
    frame.alphaValid = (type & PNG_COLOR_MASK_ALPHA) != 0;
    if (!frame.alphaValid)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // The transparent colour is only recorded; pixels of that colour keep alpha 255.
    if (hasTrns && transValue != nullptr && !frame.alphaValid) {
        const int shift = depth == 16 ? 8 : 0;
        if (type == PNG_COLOR_TYPE_GRAY) {
            const BYTE grey = static_cast<BYTE>(transValue->gray >> shift);
            frame.transColour = RgbQuad { grey, grey, grey, 0 };
        } else {
            frame.transColour = RgbQuad { static_cast<BYTE>(transValue->blue >> shift),
                static_cast<BYTE>(transValue->green >> shift), static_cast<BYTE>(transValue->red >> shift), 0 };
        }
        frame.hasTransColour = true;
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below are spaced 4 bytes a pixel, so any other row size would make libpng
    // write outside its row.
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4)
        return false;
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(frame.Colours() + static_cast<std::size_t>(y) * width);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool DecodePng(const BYTE* data, std::size_t size, Picture& picture)
{
    // The length is tested first because the signature check reads 8 bytes. It takes nothing from
    // the input, which starts at 0 so that libpng reads the signature itself.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    PngReader reader;
    if (reader.png == nullptr || reader.info == nullptr)
        return false;
    MemoryInput input { data, size, 0 };
    PictureFrame frame;
    std::vector<png_bytep> rows;
    if (!ReadPng(reader, input, frame, rows))
        return false;
    // Reached only after a complete decode, so a failure adds no frame.
    picture.Frames().push_back(std::move(frame));
    return true;
}

} // namespace platform
