// JPEG through libjpeg-turbo: colour pictures decode straight into the
// frame's blue, green, red, alpha words; grey ones stay indexed with a grey
// palette; CMYK ones are converted. libjpeg's errors come back by longjmp.
#include "platform/image/ImageReaders.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace platform {

namespace {

struct JumpingErrors {
    // Must stay the first member: FailDecode casts libjpeg's pointer to the manager into one to
    // the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so this jumps back to the setjmp in ReadJpeg,
// which then answers false.
void FailDecode(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JumpingErrors*>(info->err)->jump, 1);
}

void IgnoreMessage(j_common_ptr, int) { }

struct Decompressor {
    jpeg_decompress_struct info {};
    JumpingErrors errors {};
    Decompressor()
    {
        // jpeg_std_error fills the manager with defaults, so the two handlers have to be set after
        // it.
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = FailDecode;
        errors.manager.emit_message = IgnoreMessage;
        jpeg_create_decompress(&info);
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    // info.err points into this very object, so a copy would go on using the other one's manager.
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

// Between setjmp and the end: no local with a destructor.
bool ReadJpeg(Decompressor& d, const BYTE* data, std::size_t size, PictureFrame& frame, std::vector<BYTE>& cmykRow)
{
    jpeg_decompress_struct& info = d.info;
    if (setjmp(d.errors.jump))
        return false;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    // The header alone gives the size, so it is checked before memory is reserved for the decoding
    // and the frame.
    if (!PictureSizeAllowed(info.image_width, info.image_height))
        return false;
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // libjpeg converts YCCK to CMYK but not to RGB, so both kinds come out as CMYK and are
    // converted row by row below.
    info.out_color_space = grey ? JCS_GRAYSCALE : (cmyk ? JCS_CMYK : JCS_EXT_BGRA);
    jpeg_start_decompress(&info);
    const std::size_t width = info.output_width;
    const std::size_t height = info.output_height;
    if (!PictureSizeAllowed(width, height))
        return false;
    frame.Allocate(static_cast<int>(width), static_cast<int>(height), grey ? 256 : 0);
    if (grey) {
        for (int i = 0; i < 256; ++i)
            frame.palette[static_cast<std::size_t>(i)] = RgbQuad { BYTE(i), BYTE(i), BYTE(i), 0 };
    }
    if (cmyk)
        cmykRow.resize(width * 4);
    // jpeg_read_scanlines advances output_scanline, which is what ends the loop. Grey and colour
    // rows land directly in the frame; only CMYK passes through cmykRow.
    while (info.output_scanline < height) {
        const std::size_t y = info.output_scanline;
        JSAMPROW row;
        if (grey)
            row = frame.indices.data() + y * width;
        else if (cmyk)
            row = cmykRow.data();
        else
            row = reinterpret_cast<JSAMPROW>(frame.Colours() + y * width);
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
        if (cmyk) {
            // Adobe's files store the inks inverted, as nearly every writer does.
            DWORD* out = frame.Colours() + y * width;
            for (std::size_t x = 0; x < width; ++x) {
                // With inverted inks 255 means no ink, so a channel is its ink times black: 200
                // with k = 128 gives 25600 / 255 = 100. Cyan sets red, magenta green and yellow
                // blue.
                const unsigned k = cmykRow[4 * x + 3];
                const auto ink = [&](unsigned c) { return static_cast<DWORD>(c * k / 255u); };
                out[x] = ink(cmykRow[4 * x + 2]) | (ink(cmykRow[4 * x + 1]) << 8) | (ink(cmykRow[4 * x]) << 16)
                    | 0xFF000000u;
            }
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

bool DecodeJpeg(const BYTE* data, std::size_t size, Picture& picture)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    // The objects with destructors live here, outside the function that calls setjmp, so they are
    // destroyed normally even after a jump.
    Decompressor decompressor;
    PictureFrame frame;
    std::vector<BYTE> cmykRow;
    if (!ReadJpeg(decompressor, data, size, frame, cmykRow))
        return false;
    picture.Frames().push_back(std::move(frame));
    return true;
}

} // namespace platform
