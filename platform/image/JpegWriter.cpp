/*
 * Turns rows of 8-bit red, green and blue into a JPEG with libjpeg, in memory or as a file.
 * WriteRgbJpegFile opens the target, gets the bytes from EncodeRgbJpeg and removes the file if
 * encoding, writing or closing fails. EncodeRgbJpeg checks the picture and has Compress drive
 * libjpeg on a Compressor, which holds the library's state and the output. A libjpeg error leaves
 * its text in that object and jumps back into Compress, so the message is still there to report.
 */
#include "platform/image/JpegWriter.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <unistd.h>

namespace platform {

namespace {

struct JumpingErrors {
    // Must stay first, as FailEncode casts a pointer to it into one to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void FailEncode(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JumpingErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

struct Compressor {
    jpeg_compress_struct info {};
    JumpingErrors errors {};
    // Null tells jpeg_mem_dest to allocate the buffer itself; it does so with malloc and leaves
    // the freeing to its caller.
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    Compressor()
    {
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = FailEncode;
        jpeg_create_compress(&info);
    }
    ~Compressor()
    {
        jpeg_destroy_compress(&info);
        std::free(output);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
};

// Between setjmp and the end: no local with a destructor.
bool Compress(Compressor& c, const RgbRows& rows, int quality)
{
    jpeg_compress_struct& info = c.info;
    if (setjmp(c.errors.jump))
        return false;
    jpeg_mem_dest(&info, &c.output, &c.outputSize);
    // These four come before jpeg_set_defaults, which picks its settings from the input colour
    // space.
    info.image_width = static_cast<JDIMENSION>(rows.width);
    info.image_height = static_cast<JDIMENSION>(rows.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(rows.width) * 3;
    while (info.next_scanline < info.image_height) {
        const std::size_t fileRow = info.next_scanline;
        // JPEG rows go from the top, so with bottom-up rows and height 3, file row 0 comes from
        // memory row 2.
        const std::size_t memoryRow = rows.bottomUp ? static_cast<std::size_t>(rows.height) - 1 - fileRow : fileRow;
        JSAMPROW row = const_cast<JSAMPROW>(rows.rgb + memoryRow * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

std::string EncodeRgbJpeg(const RgbRows& rows, int quality, std::string* error)
{
    if (rows.rgb == nullptr || rows.width <= 0 || rows.height <= 0 || rows.width > 65500 || rows.height > 65500) {
        if (error != nullptr)
            *error = "no picture to write";
        return {};
    }
    Compressor compressor;
    if (!Compress(compressor, rows, quality)) {
        if (error != nullptr)
            *error = compressor.errors.message;
        return {};
    }
    // Copied out because the compressor frees its buffer on return.
    return std::string(reinterpret_cast<const char*>(compressor.output), compressor.outputSize);
}

JpegFileResult WriteRgbJpegFile(const std::string& diskPath, const RgbRows& rows, int quality, std::string& error)
{
    std::FILE* file = std::fopen(diskPath.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot open the file";
        return JpegFileResult::CannotOpen;
    }
    const std::string bytes = EncodeRgbJpeg(rows, quality, &error);
    const bool written = !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose flushes what is still buffered, so a write error may show only here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        ::unlink(diskPath.c_str());
        if (error.empty())
            error = "cannot write the file";
        return JpegFileResult::Failed;
    }
    return JpegFileResult::Written;
}

} // namespace platform
